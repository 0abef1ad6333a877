// Screen-constant scale and the presentations: trihedron, axis shafts, quarter rings and rotation sector.
// Every presentation is sized from the view, so each is marked infinite: a fit of the view
// leaves it out, or each fit would frame the size the previous view gave it.

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <ormund/support/error_guard.h>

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
#include <utility>

namespace tessaly {

using namespace triad;

namespace {

/// Runs @p build; a failure is logged at debug level as "<what> construction failed" and
/// reported as false, so that the presentation keeps its previous shape.
template<typename Build>
bool built(const char *what, Build &&build)
{
    return ormund::catching(std::forward<Build>(build), [what](const ormund::ErrorReport &report) {
        qCDebug(lcTriadManipulator).noquote() << ormund::with_trace(
            QStringLiteral("%1 construction failed: %2").arg(QLatin1String(what), report.text), report);
    });
}

/// Shows @p shape in @p field with the grip's look, creating the presentation on first use.
void show_grip(const Handle(AIS_InteractiveContext) & context, Handle(AIS_Shape) & field, const TopoDS_Shape &shape,
               const GripRow &look, bool hovered)
{
    // The look is applied on each call, so a grip rebuilt while hovered keeps its highlight.
    const Quantity_Color color = to_color(hovered ? look.hover_color : look.color);
    const double width = hovered ? look.hover_width : look.width;
    if (field.IsNull()) {
        const Handle(AIS_Shape) created = new AIS_Shape(shape);
        created->SetColor(color);
        created->SetWidth(width);
        created->SetInfiniteState(true);
        // The false argument holds back the viewer update; update_trihedron() does one for all
        // presentations at its end.
        context->Display(created, false);
        // Stored only after Display has returned, so if that throws the field stays null and the
        // next call creates the shape again.
        field = created;
    } else {
        field->Set(shape);
        field->SetColor(color);
        field->SetWidth(width);
        context->Redisplay(field, false);
    }
}

} // namespace

// Model units per pixel, used both to size the manipulator and to convert drags. It is 1.0 when
// there is no view or window, or when the measurement fails.
double TriadManipulatorPrivate::compute_view_scale() const
{
    if (view.IsNull())
        return 1.0;
    double scale = 1.0;
    ormund::catching(
        [&] {
            const Handle(Aspect_Window) &window = view->Window();
            if (window.IsNull())
                return;
            int width = 0;
            int height = 0;
            window->Size(width, height);
            // Measured at the depth of the origin, so that perspective views keep the size on screen too.
            scale = scale_at_depth(view->Camera(), width, gp_Pnt(origin)).value_or(1.0);
        },
        [](const ormund::ErrorReport &) {});
    return scale;
}

// Redraws the whole manipulator at a constant screen size. At 0.02 units per pixel the arrows
// become 110 * 0.02 = 2.2 units long. The length is stored before anything is built, because
// rings, shafts, picking and drags all read it.
void TriadManipulatorPrivate::update_trihedron()
{
    if (context.IsNull())
        return;

    const double length = TRIHEDRON_SCREEN_PX * compute_view_scale();
    trihedron_len_world = length;

    built("_update_trihedron: arrows", [&] {
        // gp_Ax2 takes z and x and derives y from them, so frame[1] plays no part in the arrows,
        // while the shafts and rings use it as stored. Parallel z and x make the construction
        // throw.
        const Handle(Geom_Axis2Placement) placement =
            new Geom_Axis2Placement(gp_Ax2(gp_Pnt(origin), gp_Dir(frame[2]), gp_Dir(frame[0])));

        if (trihedron.IsNull()) {
            const Handle(AIS_Trihedron) created = new AIS_Trihedron(placement);
            created->SetSize(length);
            created->SetDrawArrows(true);
            // Indexed by GripRow::a, so the rows must stay in the order x, y, z.
            const Prs3d_DatumParts parts[3][2] = {{Prs3d_DatumParts_XAxis, Prs3d_DatumParts_XArrow},
                                                  {Prs3d_DatumParts_YAxis, Prs3d_DatumParts_YArrow},
                                                  {Prs3d_DatumParts_ZAxis, Prs3d_DatumParts_ZArrow}};
            for (const Grip arrow : ARROWS) {
                const Quantity_Color color = to_color(row(arrow).color);
                const auto &[axis, tip] = parts[row(arrow).a];
                created->SetArrowColor(axis, color);
                created->SetTextColor(axis, color);
                created->SetArrowColor(tip, color);
            }
            created->SetInfiniteState(true);
            trihedron = created;
            context->Display(trihedron, false);
        } else {
            trihedron->SetComponent(placement);
            trihedron->SetSize(length);
            context->Redisplay(trihedron, false);
        }
    });

    // These run even if the arrows failed, since built() has contained that failure. Neither
    // updates the viewer itself, which leaves a single update for the lot.
    update_rings();
    update_axis_shafts();
    context->UpdateCurrentViewer();
}

// Changes colour and width only, not geometry. A grip that has not been drawn yet is skipped. The
// viewer update is left to the caller, so that apply_hover() can restyle two grips and refresh
// once.
void TriadManipulatorPrivate::restyle(Grip grip, bool hover)
{
    const Handle(AIS_Shape) &shape = grips[std::size_t(grip)];
    if (shape.IsNull())
        return;
    const GripRow &look = row(grip);
    shape->SetColor(to_color(hover ? look.hover_color : look.color));
    shape->SetWidth(hover ? look.hover_width : look.width);
    context->Redisplay(shape, false);
}

// Draws each shaft from the origin to the same tip() point that pick_axis_screen() tests. A shaft
// that cannot be built keeps its previous shape and the loop goes on with the next.
void TriadManipulatorPrivate::update_axis_shafts()
{
    if (context.IsNull())
        return;

    for (const Grip arrow : ARROWS) {
        TopoDS_Edge edge;
        if (!built("_update_axis_shafts: shaft", [&] {
                edge = BRepBuilderAPI_MakeEdge(gp_Pnt(origin), tip(row(arrow).a, trihedron_len_world)).Edge();
            }))
            continue;
        show_grip(context, grips[std::size_t(arrow)], edge, row(arrow), hovered == arrow);
    }
}

// Builds each quarter ring as an arc through three points: the ends on its two frame axes and a
// middle one on their bisector. With a length of 2.2 the radius is 1.32, and for unit x and y axes
// the middle point lies about 0.933 along each.
void TriadManipulatorPrivate::update_rings()
{
    if (context.IsNull())
        return;

    const double radius = trihedron_len_world * RING_RADIUS_RATIO;
    for (const Grip ring : RINGS) {
        const gp_XYZ &a = frame[std::size_t(row(ring).a)];
        const gp_XYZ &b = frame[std::size_t(row(ring).b)];
        const gp_Pnt p1(origin + a * radius);
        const gp_Pnt p2(origin + b * radius);
        const gp_XYZ m = a + b;
        const double m_len = m.Modulus();
        // Opposite directions cancel out and leave no bisector to normalise, so the ring keeps its
        // previous shape.
        if (m_len < 1e-10)
            continue;
        const gp_Pnt pmid(origin + (m / m_len) * radius);

        BRepBuilderAPI_MakeWire wire;
        if (!built("_update_rings: arc",
                   [&] {
                       // Value() throws when no circle fits the three points; built() then returns
                       // false and the ring is skipped.
                       const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(p1, pmid, p2).Value();
                       wire.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
                   })
            || !wire.IsDone())
            continue;
        show_grip(context, grips[std::size_t(ring)], wire.Wire(), row(ring), hovered == ring);
    }
}

// Draws the swept sector, measured from the frame of the press. drag() passes whole degrees, so
// for it the 0.5 limit means zero: turning back to the start removes the sector.
void TriadManipulatorPrivate::update_rotation_arc(double angle_deg)
{
    if (std::abs(angle_deg) < 0.5 || !ring_drag) {
        if (!rotation_arc.IsNull() && !context.IsNull()) {
            context->Remove(rotation_arc, false);
            rotation_arc.Nullify();
        }
        if (!context.IsNull())
            context->UpdateCurrentViewer();
        return;
    }
    if (context.IsNull())
        return;

    // The sector starts on the first frame direction of the press that is not the rotation axis.
    const gp_XYZ *start = nullptr;
    // Exact comparison is enough here, because press() copies the axis from the same frame it
    // stores as pre_frame. A turn about x therefore starts on y, and a turn about y or z starts on
    // x.
    for (const gp_XYZ &candidate : ring_drag->pre_frame) {
        if (!same(candidate, ring_drag->axis)) {
            start = &candidate;
            break;
        }
    }
    if (start == nullptr)
        return;
    const gp_XYZ s = *start;

    const gp_Ax1 axis(gp_Pnt(origin), gp_Dir(ring_drag->axis));
    gp_Trsf turn;
    turn.SetRotation(axis, angle_deg * PI / 180.0);
    const gp_Dir end = gp_Dir(s).Transformed(turn);

    const double radius = trihedron_len_world * RING_RADIUS_RATIO;
    const gp_Pnt p1(origin + s * radius);
    const gp_Pnt p2(origin + end.XYZ() * radius);

    // The point at half the angle settles which way round the arc runs. For 270 degrees the end
    // points alone would fit a 90 degree arc just as well; a middle point at 135 degrees selects
    // the long one, and a negative angle puts it on the other side.
    gp_Trsf half_turn;
    half_turn.SetRotation(axis, (angle_deg / 2.0) * PI / 180.0);
    const gp_Dir half = gp_Dir(s).Transformed(half_turn);
    const gp_Pnt pmid(origin + half.XYZ() * radius);

    BRepBuilderAPI_MakeWire wire;
    // Edges are added in path order, since each must touch the wire built so far. The second
    // radius still connects without the arc, because both radii share the origin.
    const bool radii = built("_update_rotation_arc: sector", [&] {
        wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(origin), p1).Edge());
        // Without its arc the sector is drawn from its two radii alone.
        ormund::catching(
            [&] {
                const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(p1, pmid, p2).Value();
                wire.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
            },
            [](const ormund::ErrorReport &) {});
        wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(origin), p2).Edge());
    });

    const Quantity_Color color = to_color(row(ring_drag->ring).color);
    // If a radius could not be built, the sector already on screen stays as it was.
    if (radii && wire.IsDone()) {
        if (rotation_arc.IsNull()) {
            rotation_arc = new AIS_Shape(wire.Wire());
            rotation_arc->SetColor(color);
            rotation_arc->SetInfiniteState(true);
            context->Display(rotation_arc, false);
        } else {
            rotation_arc->Set(wire.Wire());
            rotation_arc->SetColor(color);
            context->Redisplay(rotation_arc, false);
        }
    }
    context->UpdateCurrentViewer();
}

} // namespace tessaly
