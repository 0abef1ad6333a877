// Screen-constant scale and the presentations: trihedron, axis shafts, quarter rings and rotation sector.

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <Aspect_Window.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Axis2Placement.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Graphic3d_Camera.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace tessaly {

using namespace triad;

namespace {

struct ShaftRow {
    const char *tag;
    TriadVector direction;
    Handle(AIS_Shape) *field;
    Rgb color;
    Rgb hover_color;
};

struct RingRow {
    const char *tag;
    TriadVector a;
    TriadVector b;
    Handle(AIS_Shape) *field;
    Rgb color;
    Rgb hover_color;
};

} // namespace

double TriadManipulator::_compute_view_scale() const
{
    if (_view.IsNull())
        return 1.0;
    try {
        const Handle(Aspect_Window) &window = _view->Window();
        if (window.IsNull())
            return 1.0;
        int width = 0;
        int height = 0;
        window->Size(width, height);
        // Measured at the depth of the origin, so that perspective views keep the size on screen too.
        return scale_at_depth(_view->Camera(), width, to_pnt(_origin)).value_or(1.0);
    } catch (const Standard_Failure &) {
        return 1.0;
    }
}

void TriadManipulator::_update_trihedron()
{
    if (_context.IsNull())
        return;

    const double length = TRIHEDRON_SCREEN_PX * _compute_view_scale();
    _trihedron_len_world = length;

    const Handle(Geom_Axis2Placement) placement =
        new Geom_Axis2Placement(gp_Ax2(to_pnt(_origin), to_dir(_z_dir), to_dir(_x_dir)));

    if (_trihedron.IsNull()) {
        const Handle(AIS_Trihedron) trihedron = new AIS_Trihedron(placement);
        trihedron->SetSize(length);
        trihedron->SetDrawArrows(true);
        const Quantity_Color u = to_color(PLANE_U_COLOR);
        const Quantity_Color v = to_color(PLANE_V_COLOR);
        const Quantity_Color n = to_color(PLANE_N_COLOR);
        trihedron->SetArrowColor(Prs3d_DatumParts_XAxis, u);
        trihedron->SetTextColor(Prs3d_DatumParts_XAxis, u);
        trihedron->SetArrowColor(Prs3d_DatumParts_XArrow, u);
        trihedron->SetArrowColor(Prs3d_DatumParts_YAxis, v);
        trihedron->SetTextColor(Prs3d_DatumParts_YAxis, v);
        trihedron->SetArrowColor(Prs3d_DatumParts_YArrow, v);
        trihedron->SetArrowColor(Prs3d_DatumParts_ZAxis, n);
        trihedron->SetTextColor(Prs3d_DatumParts_ZAxis, n);
        trihedron->SetArrowColor(Prs3d_DatumParts_ZArrow, n);
        _trihedron = trihedron;
        _context->Display(_trihedron, false);
    } else {
        _trihedron->SetComponent(placement);
        _trihedron->SetSize(length);
        _context->Redisplay(_trihedron, false);
    }

    _update_rings();
    _update_axis_shafts();
    _context->UpdateCurrentViewer();
}

void TriadManipulator::_update_axis_shafts()
{
    if (_context.IsNull())
        return;

    const TriadVector origin = _origin;
    const double length = _trihedron_len_world;
    const ShaftRow rows[] = {
        {"x", _x_dir, &_ax_x_ais, PLANE_U_COLOR, PLANE_U_HOVER},
        {"y", _y_dir, &_ax_y_ais, PLANE_V_COLOR, PLANE_V_HOVER},
        {"z", _z_dir, &_ax_z_ais, PLANE_N_COLOR, PLANE_N_HOVER},
    };
    for (const ShaftRow &row : rows) {
        const TriadVector tip = along(origin, row.direction, length);
        const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(to_pnt(origin), to_pnt(tip)).Edge();
        const bool highlighted = _hovered == QLatin1String(row.tag);
        const Quantity_Color color = to_color(highlighted ? row.hover_color : row.color);
        const double width = highlighted ? AXIS_WIDTH_HOVER : AXIS_WIDTH_NORMAL;
        Handle(AIS_Shape) &shaft = *row.field;
        if (shaft.IsNull()) {
            const Handle(AIS_Shape) created = new AIS_Shape(edge);
            created->SetColor(color);
            created->SetWidth(width);
            _context->Display(created, false);
            shaft = created;
        } else {
            shaft->Set(edge);
            shaft->SetColor(color);
            shaft->SetWidth(width);
            _context->Redisplay(shaft, false);
        }
    }
}

void TriadManipulator::_update_rings()
{
    if (_context.IsNull())
        return;

    const TriadVector o = _origin;
    const double radius = _trihedron_len_world * RING_RADIUS_RATIO;
    const RingRow rows[] = {
        {"ring_xy", _x_dir, _y_dir, &_ring_xy_ais, PLANE_N_COLOR, PLANE_N_HOVER},
        {"ring_yz", _y_dir, _z_dir, &_ring_yz_ais, PLANE_U_COLOR, PLANE_U_HOVER},
        {"ring_xz", _x_dir, _z_dir, &_ring_xz_ais, PLANE_V_COLOR, PLANE_V_HOVER},
    };
    for (const RingRow &row : rows) {
        const gp_Pnt p1 = to_pnt(along(o, row.a, radius));
        const gp_Pnt p2 = to_pnt(along(o, row.b, radius));
        const TriadVector m{row.a.x + row.b.x, row.a.y + row.b.y, row.a.z + row.b.z};
        const double m_len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
        if (m_len < 1e-10)
            continue;
        const gp_Pnt pmid = to_pnt(along(o, {m.x / m_len, m.y / m_len, m.z / m_len}, radius));

        BRepBuilderAPI_MakeWire wire;
        try {
            const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(p1, pmid, p2).Value();
            wire.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
            if (!wire.IsDone())
                continue;
        } catch (const Standard_Failure &failure) {
            qCDebug(lcTriadManipulator).noquote()
                << "_update_rings: arc construction failed" << describe(failure);
            continue;
        }

        const bool hovered = _hovered == QLatin1String(row.tag);
        const Quantity_Color color = to_color(hovered ? row.hover_color : row.color);
        const double width = hovered ? RING_WIDTH_HOVER : RING_WIDTH_NORMAL;
        Handle(AIS_Shape) &ring = *row.field;
        if (ring.IsNull()) {
            const Handle(AIS_Shape) created = new AIS_Shape(wire.Wire());
            created->SetColor(color);
            created->SetWidth(width);
            _context->Display(created, false);
            ring = created;
        } else {
            ring->Set(wire.Wire());
            ring->SetColor(color);
            ring->SetWidth(width);
            _context->Redisplay(ring, false);
        }
    }
}

void TriadManipulator::_update_rotation_arc(double angle_deg)
{
    if (std::abs(angle_deg) < 0.5 || !_pre_drag_x || !_drag_ring_axis) {
        if (!_rotation_arc_ais.IsNull() && !_context.IsNull()) {
            _context->Remove(_rotation_arc_ais, false);
            _rotation_arc_ais.Nullify();
        }
        if (!_context.IsNull())
            _context->UpdateCurrentViewer();
        return;
    }
    if (_context.IsNull())
        return;

    const TriadVector axis_dir = *_drag_ring_axis;
    const std::optional<TriadVector> *start = nullptr;
    for (const std::optional<TriadVector> *candidate : {&_pre_drag_x, &_pre_drag_y, &_pre_drag_z}) {
        if (*candidate != axis_dir) {
            start = candidate;
            break;
        }
    }
    if (start == nullptr || !start->has_value())
        return;
    const TriadVector s = **start;

    const TriadVector o = _origin;
    const gp_Ax1 axis(to_pnt(o), to_dir(axis_dir));
    gp_Trsf turn;
    turn.SetRotation(axis, angle_deg * PI / 180.0);
    const gp_Dir end = to_dir(s).Transformed(turn);

    const double radius = _trihedron_len_world * RING_RADIUS_RATIO;
    const gp_Pnt p1 = to_pnt(along(o, s, radius));
    const gp_Pnt p2 = to_pnt(along(o, {end.X(), end.Y(), end.Z()}, radius));

    gp_Trsf half_turn;
    half_turn.SetRotation(axis, (angle_deg / 2.0) * PI / 180.0);
    const gp_Dir half = to_dir(s).Transformed(half_turn);
    const gp_Pnt pmid = to_pnt(along(o, {half.X(), half.Y(), half.Z()}, radius));

    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(to_pnt(o), p1).Edge());
    try {
        const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(p1, pmid, p2).Value();
        wire.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
    } catch (const Standard_Failure &) {
        // The sector is drawn from its two radii alone.
    }
    wire.Add(BRepBuilderAPI_MakeEdge(to_pnt(o), p2).Edge());

    const Rgb rgb = _drag_ring_name == QLatin1String("Z")   ? PLANE_N_COLOR
                    : _drag_ring_name == QLatin1String("X") ? PLANE_U_COLOR
                                                            : PLANE_V_COLOR;
    const Quantity_Color color = to_color(rgb);
    if (wire.IsDone()) {
        if (_rotation_arc_ais.IsNull()) {
            _rotation_arc_ais = new AIS_Shape(wire.Wire());
            _rotation_arc_ais->SetColor(color);
            _context->Display(_rotation_arc_ais, false);
        } else {
            _rotation_arc_ais->Set(wire.Wire());
            _rotation_arc_ais->SetColor(color);
            _context->Redisplay(_rotation_arc_ais, false);
        }
    }
    _context->UpdateCurrentViewer();
}

} // namespace tessaly
