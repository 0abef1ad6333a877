#pragma once

// A viewport in a window following a shape registry, and helpers that drive its
// manipulator and read its overlays and own presentations, for the tests of the
// interaction modes.

#include "viewport_test_support.h"

#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <ormund/services/view_service.h>

#include <AIS_ListOfInteractive.hxx>
#include <AIS_PointCloud.hxx>
#include <AIS_Shape.hxx>
#include <TopAbs_ShapeEnum.hxx>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace viewport_test {

/// Readable QCOMPARE output for triples.
inline QString text_of(const ormund::Vec3 &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v.x, 0, 'g', 17).arg(v.y, 0, 'g', 17).arg(v.z, 0, 'g', 17);
}

inline gp_Pnt pnt(const ormund::Vec3 &v)
{
    return gp_Pnt(v.x, v.y, v.z);
}

/// Sends one mouse event straight to @p widget.
inline void send_mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                       Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// A pointer motion with no button held, delivered at once (QTest moves the system
/// cursor for that, which reaches the widget only when the cursor really moves).
inline void hover(QWidget *widget, const QPoint &pos)
{
    send_mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

/// One viewport in a window, its manipulator and a registry connected to its four slots.
class ModeScene
{
public:
    ModeScene()
    {
        window.resize(900, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        viewport = new tessaly::SolidViewport(&window);
        layout->addWidget(viewport);
        gizmo = viewport->findChild<tessaly::TriadManipulator *>();
        QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, viewport,
                         &tessaly::SolidViewport::on_shape_created);
        QObject::connect(&registry, &tessaly::ShapeRegistry::shape_updated, viewport,
                         &tessaly::SolidViewport::on_shape_updated);
        QObject::connect(&registry, &tessaly::ShapeRegistry::shape_removed, viewport,
                         &tessaly::SolidViewport::on_shape_removed);
        QObject::connect(&registry, &tessaly::ShapeRegistry::all_cleared, viewport,
                         &tessaly::SolidViewport::on_all_cleared);
    }

    /// Shows the window, waits until the view is bound and sized, then fits the scene.
    bool ready()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([this] { return has_window(view()); })) {
            return false;
        }
        const bool sized = QTest::qWaitFor([this] {
            Standard_Integer w = 0;
            Standard_Integer h = 0;
            view()->Window()->Size(w, h);
            return QSize(w, h) == viewport->size() * viewport->devicePixelRatio();
        });
        viewport->fit_all();
        return sized;
    }

    Handle(V3d_View) view() const { return viewport->get_view(); }
    QPoint pixel(const ormund::Vec3 &p) const { return pixel_of(view(), pnt(p)); }

    QLabel *rotation_label() const { return overlay(0); }
    QLabel *info_label() const { return overlay(1); }
    QLabel *segment_label() const { return overlay(2); }
    QLabel *hints_label() const { return overlay(3); }
    /// The overlay label @p index: 0 rotation, 1 coordinate, 2 segment readout, 3 hints.
    QLabel *overlay_label(int index) const { return overlay(index); }

    /// The window pixel nearest the middle of the stretch of the arrow @p tag ("x", "y",
    /// "z") that the manipulator picks; null when none is found.
    QPoint arrow_tip(const QString &tag, const ormund::Vec3 &axis) const
    {
        const QPoint from = pixel(gizmo->origin());
        QList<QPoint> hits;
        for (int t = 30; t < 250; ++t) {
            const QPoint p = from + along_screen(axis, t);
            if (gizmo->handle_hover(p.x(), p.y()) == tag) {
                hits.append(p);
            }
        }
        gizmo->handle_hover(-1000, -1000);
        return hits.isEmpty() ? QPoint() : hits.at(hits.size() / 2);
    }

    /// @p pixels along the screen direction of @p axis at the manipulator's origin.
    QPoint along_screen(const ormund::Vec3 &axis, int pixels) const
    {
        const ormund::Vec3 o = gizmo->origin();
        const QPoint from = pixel(o);
        const QPoint to = pixel({o.x + axis.x * 100.0, o.y + axis.y * 100.0, o.z + axis.z * 100.0});
        const double length = std::hypot(double(to.x() - from.x()), double(to.y() - from.y()));
        if (length < 1e-9) {
            return {};
        }
        return QPointF((to.x() - from.x()) * pixels / length, (to.y() - from.y()) * pixels / length).toPoint();
    }

    /// Presses the ring that turns about the frame's z direction, where it crosses the
    /// bisector of x and y, and moves @p pixels along the screen direction of y.
    QPoint press_and_turn(int pixels)
    {
        const ormund::Vec3 x = gizmo->x_dir();
        const ormund::Vec3 y = gizmo->y_dir();
        const ormund::Vec3 bisector{(x.x + y.x) / std::sqrt(2.0), (x.y + y.y) / std::sqrt(2.0),
                                    (x.z + y.z) / std::sqrt(2.0)};
        const QPoint from = pixel(gizmo->origin());
        QPoint ring;
        for (int t = 20; t < 200 && ring.isNull(); ++t) {
            const QPoint p = from + along_screen(bisector, t);
            if (gizmo->handle_hover(p.x(), p.y()) == QLatin1String("ring_xy")) {
                ring = from + along_screen(bisector, t + 2);
            }
        }
        if (ring.isNull()) {
            return {};
        }
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ring);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(viewport, ring + along_screen(y, pixels * i / 4));
        }
        return ring + along_screen(y, pixels);
    }

    /// Presses at @p start, moves by @p offset in five steps with the left button held and
    /// releases there.
    void left_drag(const QPoint &start, const QPoint &offset) const
    {
        hover(viewport, start);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= 5; ++i) {
            QTest::mouseMove(viewport, start + offset * i / 5);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + offset);
    }

    /// The viewport's own wires of line width @p width shown in the context (the service's
    /// shapes aside).
    int own_wires(double width) const
    {
        int count = 0;
        for (const Handle(AIS_Shape) & shape : own_shapes()) {
            if (shape->Shape().ShapeType() == TopAbs_WIRE && shape->Width() == width) {
                ++count;
            }
        }
        return count;
    }

    /// Number of marker presentations (point sets) of the viewport's own shown.
    int own_markers() const
    {
        return int(own_presentations<AIS_PointCloud>().size());
    }

    QWidget window;
    tessaly::SolidViewport *viewport = nullptr;
    tessaly::TriadManipulator *gizmo = nullptr;
    tessaly::ShapeRegistry registry;

private:
    QLabel *overlay(int index) const
    {
        return viewport->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).value(index);
    }

    QList<Handle(AIS_Shape)> own_shapes() const { return own_presentations<AIS_Shape>(); }

    /// The presentations of type @p Presentation shown that are not the view service's.
    template <typename Presentation>
    QList<Handle(Presentation)> own_presentations() const
    {
        QList<Handle(Presentation)> found;
        const auto service = viewport->get_view_service();
        AIS_ListOfInteractive displayed;
        viewport->get_context()->DisplayedObjects(displayed);
        for (const Handle(AIS_InteractiveObject) & object : displayed) {
            const Handle(Presentation) presentation = Handle(Presentation)::DownCast(object);
            if (!presentation.IsNull() && !service->get_shape_id_for_ais_shape(object)) {
                found.append(presentation);
            }
        }
        return found;
    }
};

} // namespace viewport_test
