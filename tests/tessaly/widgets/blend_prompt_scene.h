#pragma once

// Test support for the blend prompts: a real viewer stack with its view and selection
// services, as a 3D viewport holds them, and pixel picks of sub-shapes by model point.

#include <support/occt_viewer.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/view_service.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <V3d_TypeOfOrientation.hxx>
#include <gp_Pnt.hxx>

#include <QList>

#include <memory>

namespace blend_test {

/// A viewer with a bound window (on xcb), its services held through std::shared_ptr.
struct PickScene {
    PickScene()
        : view_service(std::make_shared<ormund::ViewService>(viewer.view, viewer.viewer, viewer.context))
        , selection_service(std::make_shared<ormund::SelectionService>(viewer.context))
    {
        viewer.view->SetProj(V3d_XposYnegZpos);
    }

    /// Shows @p shape under @p id and frames everything shown.
    void show(const TopoDS_Shape &shape, const QString &id)
    {
        view_service->display_shape(shape, id);
        view_service->fit_all();
    }

    /// Click selection at the pixel where @p point is drawn; @p replace as in
    /// SelectionService::select.
    void pick(const gp_Pnt &point, bool replace)
    {
        const QPoint pixel = viewer.project(point);
        selection_service->select(pixel.x(), pixel.y(), viewer.view, replace);
    }

    ormund::testing::OcctTestViewer viewer;
    std::shared_ptr<ormund::ViewService> view_service;
    std::shared_ptr<ormund::SelectionService> selection_service;
};

/// Index of the edge of @p shape whose midpoint is @p point, in the order of
/// TopExp::MapShapes; -1 when no edge of @p shape has that midpoint.
inline int edge_index_at(const TopoDS_Shape &shape, const gp_Pnt &point)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
        const gp_Pnt mid = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        if (mid.Distance(point) < 1e-6)
            return i - 1;
    }
    return -1;
}

/// Index of the vertex of @p shape at @p point, in the order of TopExp::MapShapes; -1
/// when no vertex of @p shape lies there.
inline int vertex_index_at(const TopoDS_Shape &shape, const gp_Pnt &point)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        if (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(point) < 1e-6)
            return i - 1;
    }
    return -1;
}

} // namespace blend_test
