// First-show set-up, the head-on view lock, the origin marker, native painting, resize
// and wheel zoom.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/pointer_rules_p.h>

#include <ormund/services/selection_service.h>
#include <ormund/services/sketch_service.h>
#include <ormund/services/view_service.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Trihedron.hxx>
#include <Geom_Axis2Placement.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Quantity_Color.hxx>
#include <TCollection_ExtendedString.hxx>
#include <V3d_Viewer.hxx>
#include <gp_Ax2.hxx>

#include <QCloseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

namespace tessaly {

// Prepares the 3D view for flat drawing on the work plane and connects the viewer to Qt's widget
// events. Set-up first turns the view to face the plane, then applies colours, display mode and
// picking, and fits the view last, once the origin marker is displayed. The marker takes its axes
// from the same sketch plane as the view lock, so the two agree. The event overrides hold little
// logic themselves and pass the work to the private object or the view service.
void PlaneCanvasPrivate::set_up_view()
{
    lock_view_to_plane();
    view_service->set_background_color(ormund::Color{0.96, 0.97, 0.98});
    view->ChangeRenderingParams().ShadingModel = Graphic3d_TOSM_UNLIT;
    view_service->set_display_mode(ormund::DisplayMode::BOTH);
    selection_service->configure_selection_colors();
    view_service->get_context()->SetPixelTolerance(8);
    display_origin();
    view_service->fit_all();
}

void PlaneCanvasPrivate::lock_view_to_plane()
{
    if (view.IsNull() || !view_service) {
        return;
    }
    const ormund::PlaneProperties &work_plane = sketch_plane();
    const double nx = work_plane.normal_x;
    const double ny = work_plane.normal_y;
    const double nz = work_plane.normal_z;
    const ormund::Vec3 up = sketch_service->up_vector_for_normal(nx, ny, nz);
    ormund::catching(
        [&] {
            // The projection direction is set before the up vector, which must not be parallel to
            // it: for normal (0, 0, 1) an up of (0, 0, 1) is unusable. The viewer library raises
            // an exception for unusable vectors, which is reported as a warning.
            view->SetProj(nx, ny, nz);
            view->SetUp(up.x, up.y, up.z);
        },
        [](const ormund::ErrorReport &report) {
            qCWarning(lcPlaneCanvas).noquote()
                << QStringLiteral("Could not lock view to plane normal: %1").arg(report.text);
        });
    // Stands outside the block above, so the projection is made orthographic even after a reported
    // failure.
    view_service->set_projection_type(ormund::ProjectionType::ORTHOGRAPHIC);
}

void PlaneCanvasPrivate::display_origin()
{
    if (!view_service || !selection_service) {
        return;
    }
    const ormund::PlaneProperties &work_plane = sketch_plane();
    // Used as the marker's X direction, so its X label follows the plane's U axis instead of a
    // model axis.
    const ormund::Vec3 u_axis = sketch_service->plane_local_axes(work_plane).first;
    const gp_Pnt origin(work_plane.origin_x, work_plane.origin_y, work_plane.origin_z);

    // The axes stand at the model origin; the zoom persistence anchor carries them to the
    // plane origin (an anchored placement away from the origin would be drawn offset).
    const gp_Ax2 axes(gp::Origin(), gp_Dir(work_plane.normal_x, work_plane.normal_y, work_plane.normal_z),
                      gp_Dir(u_axis.x, u_axis.y, u_axis.z));
    Handle(AIS_Trihedron) marker = new AIS_Trihedron(new Geom_Axis2Placement(axes));
    marker->SetSize(canvas::ORIGIN_AXIS_LENGTH);
    marker->SetLabel(Prs3d_DP_XAxis, TCollection_ExtendedString("X"));
    marker->SetLabel(Prs3d_DP_YAxis, TCollection_ExtendedString("Y"));
    marker->SetLabel(Prs3d_DP_ZAxis, TCollection_ExtendedString("Z"));
    marker->SetTextColor(Quantity_Color(0.15, 0.15, 0.15, Quantity_TOC_RGB));
    // Zoom persistence keeps the marker the same size on screen at each zoom level, while it stays
    // fixed to the plane origin.
    marker->SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_ZoomPers, origin));

    const Handle(AIS_InteractiveContext) context = view_service->get_context();
    // Display mode 0 with selection mode -1 shows the marker without making it pickable. The last
    // argument holds back the redraw, which the UpdateCurrentViewer call below performs once.
    context->Display(marker, 0, -1, Standard_False);
    origin_markers.append(marker);
    selection_service->exclude_from_selection(marker);
    context->UpdateCurrentViewer();
}

// A null engine tells Qt not to paint this widget through QPainter; paintEvent hands the drawing
// to the viewer instead.
QPaintEngine *PlaneCanvas::paintEngine() const
{
    return nullptr;
}

void PlaneCanvas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->show();
}

// The base handler is not called, so accepting or ignoring the event is left to the private
// object.
void PlaneCanvas::closeEvent(QCloseEvent *event)
{
    d->close(event);
}

void PlaneCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base class handles the event first; the old size is passed along because the widget
    // itself already has the new one.
    canvas::guarded("resizeEvent", [this, event] { d->resize(event->oldSize()); });
}

void PlaneCanvas::paintEvent(QPaintEvent *event)
{
    canvas::guarded("paintEvent", [this, event] { d->paint(event->region()); });
}

void PlaneCanvas::wheelEvent(QWheelEvent *event)
{
    canvas::guarded("wheelEvent", [this, event] {
        if (d->view_service) {
            // Only vertical wheel movement counts. Qt reports it in eighths of a degree, so a
            // common 15-degree notch arrives as 120, with the sign giving the direction.
            d->view_service->zoom(viewer_core::wheel_zoom_factor(event->angleDelta().y()));
            d->view_service->redraw();
        }
    });
}

} // namespace tessaly
