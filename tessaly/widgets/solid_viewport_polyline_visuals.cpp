// The presentations of the polyline modes: committed wire, drag previews and vertex
// markers, displayed straight into the viewport's interactive context. Each is created
// once with its look and afterwards refreshed in place.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <Graphic3d_ArrayOfPoints.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_PointAspect.hxx>
#include <Quantity_Color.hxx>

namespace tessaly {

namespace {

/// How a presentation looks; applied once, when it is created.
struct Look {
    Quantity_Color color;
    /// Line width of a wire, or none for point markers.
    std::optional<double> width;
    /// Scale of the point markers.
    double marker_scale = 1.0;
    Graphic3d_ZLayerId layer = Graphic3d_ZLayerId_Default;
};

const Look COMMITTED_WIRE{Quantity_Color(1.0, 1.0, 1.0, Quantity_TOC_RGB), 3.0, 1.0, Graphic3d_ZLayerId_Top};
const Look DRAG_PREVIEW{Quantity_Color(1.0, 0.85, 0.0, Quantity_TOC_RGB), 5.0, 1.0, Graphic3d_ZLayerId_Topmost};
const Look VERTEX_MARKERS{Quantity_Color(1.0, 1.0, 1.0, Quantity_TOC_RGB), std::nullopt, 9.0,
                          Graphic3d_ZLayerId_Topmost};
const Look SELECTED_MARKER{Quantity_Color(0.0, 1.0, 1.0, Quantity_TOC_RGB), std::nullopt, 12.0,
                           Graphic3d_ZLayerId_Topmost};

/// Shows @p shape in @p presentation, creating it with @p look on first use. Does not
/// update the viewer.
void show_or_refresh(const Handle(AIS_InteractiveContext) & context, Handle(AIS_Shape) & presentation,
                     const TopoDS_Shape &shape, const Look &look)
{
    if (presentation.IsNull()) {
        const Handle(AIS_Shape) created = new AIS_Shape(shape);
        created->SetColor(look.color);
        if (look.width) {
            created->SetWidth(*look.width);
        }
        created->SetZLayer(look.layer);
        // Straight edges and points: drawn from their geometry, with no mesh to build at
        // each refresh.
        created->Attributes()->SetAutoTriangulation(false);
        // Drawn only: vertex picks are made on screen, and a presentation known to the
        // selector would make the next detection rebuild its tree over the whole scene.
        const int display_mode = created->AcceptDisplayMode(context->DisplayMode()) ? context->DisplayMode() : 0;
        context->Display(created, display_mode, -1, false);
        presentation = created;
    } else {
        presentation->Set(shape);
        context->Redisplay(presentation, false);
    }
}

/// Shows a marker at each of @p points in @p presentation, creating it with @p look on first
/// use. The markers are the points alone, drawn as OCCT draws a shape's vertices, with no
/// vertex made for them. Does not update the viewer.
void show_or_refresh_markers(const Handle(AIS_InteractiveContext) & context, Handle(AIS_PointCloud) & presentation,
                             const QList<ormund::Vec3> &points, const Look &look)
{
    const Handle(Graphic3d_ArrayOfPoints) array = new Graphic3d_ArrayOfPoints(int(points.size()));
    for (const ormund::Vec3 &p : points) {
        array->AddVertex(p.x, p.y, p.z);
    }
    if (presentation.IsNull()) {
        const Handle(AIS_PointCloud) created = new AIS_PointCloud();
        created->SetPoints(array);
        created->SetColor(look.color);
        created->Attributes()->SetPointAspect(new Prs3d_PointAspect(Aspect_TOM_POINT, look.color, look.marker_scale));
        // Markers are drawn at a screen size: a fit of the view leaves them out.
        created->SetInfiniteState(true);
        created->SetZLayer(look.layer);
        // Drawn only, as the wires.
        context->Display(created, AIS_PointCloud::DM_Points, -1, false);
        presentation = created;
    } else {
        presentation->SetPoints(array);
        context->Redisplay(presentation, false);
    }
}

} // namespace

void SolidViewportPrivate::update_committed_wire()
{
    if (polyline.points.size() < 2) {
        return;
    }
    if (const auto wire = viewport::polyline_wire(polyline.points)) {
        show_or_refresh(context, polyline.committed, *wire, COMMITTED_WIRE);
        context->UpdateCurrentViewer();
    }
}

void SolidViewportPrivate::update_drag_preview(const ormund::Vec3 &preview_pt)
{
    if (polyline.points.isEmpty()) {
        return;
    }
    if (const auto wire = viewport::polyline_wire(QList<ormund::Vec3>(polyline.points) << preview_pt)) {
        show_or_refresh(context, polyline.preview, *wire, DRAG_PREVIEW);
        context->UpdateCurrentViewer();
    }
}

void SolidViewportPrivate::update_vertex_markers()
{
    if (polyline.points.isEmpty()) {
        return;
    }
    show_or_refresh_markers(context, polyline.vertices, polyline.points, VERTEX_MARKERS);
}

void SolidViewportPrivate::update_edit_drag_preview(const ormund::Vec3 &preview_pt)
{
    if (!polyline.selected_vertex || polyline.points.size() < 2) {
        return;
    }
    QList<ormund::Vec3> moved = polyline.points;
    moved[*polyline.selected_vertex] = preview_pt;
    if (const auto wire = viewport::polyline_wire(moved)) {
        show_or_refresh(context, polyline.preview, *wire, DRAG_PREVIEW);
        context->UpdateCurrentViewer();
    }
}

void SolidViewportPrivate::update_selected_vertex_marker()
{
    if (!polyline.selected_vertex) {
        return;
    }
    show_or_refresh_markers(context, polyline.selected_marker, {polyline.points.at(*polyline.selected_vertex)},
                            SELECTED_MARKER);
    context->UpdateCurrentViewer();
}

} // namespace tessaly
