// Helpers shared by the example host's tests: the viewers bound, what the viewport shows,
// manipulator drags, menu bar entries chosen by real clicks, and a comparable picture of a
// registry.
#pragma once

#include <ormund/managers/registry_core.h>
#include <ormund/models/shape_properties.h>
#include <ormund/services/view_service.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <support/pixels.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QVariantMap>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <cmath>
#include <utility>

#include "workbench_window.h"

namespace workbench_test {

/// Whether both viewers of @p window are bound to their native windows.
inline bool viewers_bound(WorkbenchWindow &window)
{
    return tessaly::testing::has_window(window.viewport()->get_view())
        && tessaly::testing::has_window(tessaly::PlaneCanvasPrivate::get(window.sketch_canvas())->view);
}

/// Shows @p window and waits until it is exposed with both viewers bound and, with
/// @p activate, until it is the active window; a wait that ends unmet fails the test.
/// Returns false when this display gives the window no viewers (the caller skips).
inline bool show_ready(WorkbenchWindow &window, bool activate = true)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        QTest::qFail("the host's window was not exposed", __FILE__, __LINE__);
        return true;
    }
    if (!window.viewport() || !window.sketch_canvas())
        return false;
    if (!QTest::qWaitFor([&window] { return viewers_bound(window); })) {
        QTest::qFail("the viewers were not bound to their windows", __FILE__, __LINE__);
        return true;
    }
    if (activate) {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            QTest::qFail("the host's window did not become active", __FILE__, __LINE__);
    }
    return true;
}

/// Size along x of what @p view_service shows for @p shape_id, or -1 when nothing is shown.
inline double shown_width(const ormund::ViewService &view_service, const QString &shape_id)
{
    const std::optional<ormund::ShapeInfo> info = view_service.get_shape_info(shape_id);
    if (!info || info->ais_shape.IsNull())
        return -1.0;
    Bnd_Box bounds;
    BRepBndLib::Add(info->ais_shape->Shape(), bounds);
    Standard_Real xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    return xmax - xmin - 2 * bounds.GetGap();
}

/// The viewport manipulator's origin on screen and the unit screen direction of @p axis there.
inline std::pair<QPoint, QPointF> arrow_on_screen(tessaly::SolidViewport *viewport, const ormund::Vec3 &axis)
{
    const ormund::Vec3 o = viewport->findChild<tessaly::TriadManipulator *>()->origin();
    const QPoint from = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(o.x, o.y, o.z));
    const QPoint to = tessaly::testing::pixel_of(viewport->get_view(),
                                                 gp_Pnt(o.x + axis.x * 100, o.y + axis.y * 100, o.z + axis.z * 100));
    return {from, QPointF(to - from) / std::hypot(to.x() - from.x(), to.y() - from.y())};
}

/// Drags the viewport manipulator's arrow @p tag along @p axis by @p shift pixels on screen,
/// from its tip: the arrow is found by hovering along its screen direction from the
/// manipulator's origin.
inline void drag_arrow_by(tessaly::SolidViewport *viewport, const QString &tag, const ormund::Vec3 &axis,
                          const QPoint &shift)
{
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo && gizmo->is_visible());
    const auto [from, dir] = arrow_on_screen(viewport, axis);
    QPoint tip;
    for (int t = 60; t < 250 && tip.isNull(); ++t) {
        const QPoint p = from + (dir * t).toPoint();
        if (gizmo->handle_hover(p.x(), p.y()) == tag)
            tip = from + (dir * (t + 8)).toPoint();
    }
    QVERIFY(!tip.isNull());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, tip);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(viewport, tip + (QPointF(shift) * i / 5).toPoint());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, tip + shift);
}

/// Drags the viewport manipulator's arrow @p tag 60 px outward along @p axis.
inline void drag_arrow(tessaly::SolidViewport *viewport, const QString &tag, const ormund::Vec3 &axis)
{
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo && gizmo->is_visible());
    drag_arrow_by(viewport, tag, axis, (arrow_on_screen(viewport, axis).second * 60).toPoint());
}

/// Drags the viewport manipulator's arrow @p tag along the unit @p axis until its origin
/// reaches @p target on that axis: an arrow drag moves by the pointer's travel along the
/// arrow on screen at the scale of the view's plane (not of the foreshortened arrow).
inline void drag_arrow_to(tessaly::SolidViewport *viewport, const QString &tag, const ormund::Vec3 &axis,
                          const ormund::Vec3 &target)
{
    auto *gizmo = viewport->findChild<tessaly::TriadManipulator *>();
    QVERIFY(gizmo && gizmo->is_visible());
    const Handle(V3d_View) view = viewport->get_view();
    const ormund::Vec3 o = gizmo->origin();
    Standard_Real ux = 0, uy = 0, uz = 0;
    view->Up(ux, uy, uz);
    const QPoint from = tessaly::testing::pixel_of(view, gp_Pnt(o.x, o.y, o.z));
    const QPoint up = tessaly::testing::pixel_of(view, gp_Pnt(o.x + ux * 100, o.y + uy * 100, o.z + uz * 100));
    const double px_per_unit = std::hypot(up.x() - from.x(), up.y() - from.y()) / 100;
    const double distance = (target.x - o.x) * axis.x + (target.y - o.y) * axis.y + (target.z - o.z) * axis.z;
    drag_arrow_by(viewport, tag, axis, (arrow_on_screen(viewport, axis).second * distance * px_per_unit).toPoint());
}

/// Opens the menu bar's menu @p title with a click and clicks its entry @p entry.
inline void choose_from_menu_bar(QMainWindow *window, const QString &title, const QString &entry)
{
    QMenuBar *bar = window->menuBar();
    QMenu *menu = nullptr;
    QAction *menu_action = nullptr;
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title) {
            menu = action->menu();
            menu_action = action;
        }
    }
    QVERIFY2(menu, qPrintable(title));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu_action).center());
    QTRY_VERIFY(menu->isVisible());
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) == entry)
            chosen = action;
    }
    QVERIFY2(chosen, qPrintable(entry));
    QVERIFY2(chosen->isEnabled(), qPrintable(entry));
    const QPoint at = menu->actionGeometry(chosen).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!menu->isVisible());
}

/// Chooses the sketch tool @p tool ("line", "move", ...) with a click on its tool bar button.
inline void choose_sketch_tool(QMainWindow *window, const QString &tool)
{
    auto *action = window->findChild<QAction *>(QStringLiteral("sketch_tool_") + tool);
    QVERIFY2(action, qPrintable(tool));
    QWidget *button = nullptr;
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (QWidget *widget = bar->widgetForAction(action))
            button = widget;
    }
    QVERIFY2(button, qPrintable(tool));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(action->isChecked(), qPrintable(tool));
}

/// The text that @p window's status bar shows: its message while one is shown, else the
/// texts of its labels that are shown.
inline QString status_text(const QMainWindow &window)
{
    const QStatusBar *bar = window.statusBar();
    if (!bar->currentMessage().isEmpty())
        return bar->currentMessage();
    QStringList texts;
    for (const QLabel *label : bar->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts.join(QLatin1Char(' '));
}

/// The id of the first top-level record of @p registry named @p name, else an empty text.
inline QString id_named(const ormund::RegistryCore &registry, const QString &name)
{
    for (const ormund::ManagedShapePtr &shape : registry.get_all_shapes()) {
        if (shape->name == name)
            return shape->shape_id;
    }
    return {};
}

/// Every record of @p registry (id, kind, name, properties, components), in order.
inline QVariantList snapshot(const ormund::RegistryCore &registry)
{
    QVariantList records;
    for (const ormund::ManagedShapePtr &shape : registry.get_all_shapes()) {
        QStringList components;
        for (const ormund::ManagedShapePtr &component : shape->components)
            components.append(component->shape_id);
        records.append(QVariantMap{
            {QStringLiteral("id"), shape->shape_id},
            {QStringLiteral("type"), shape->shape_type ? ormund::to_value(*shape->shape_type) : QString()},
            {QStringLiteral("name"), shape->name},
            {QStringLiteral("properties"), shape->properties ? shape->properties->to_dict() : QVariantMap()},
            {QStringLiteral("components"), components},
        });
    }
    return records;
}

} // namespace workbench_test
