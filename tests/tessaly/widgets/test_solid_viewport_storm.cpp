// A seeded storm of pointer, wheel, key and resize events and registry changes over a
// viewport with a manipulator: nothing escapes, and afterwards the context holds only
// what the registry and the widgets own.

#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/triad_manipulator.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_ListOfInteractive.hxx>

#include <QApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

#include <limits>

using tessaly::ShapeRegistry;
using tessaly::SolidViewport;
using tessaly::TriadManipulator;

namespace {

// The trailing underscore keeps these names apart from the INT_MAX and INT_MIN macros, which would
// be expanded in place wherever climits is included.
constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();

// The storm draws from this table and the closing loop of storm() releases the same buttons, so a
// button added here is also let go at the end.
const Qt::MouseButton BUTTONS[] = {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};
const Qt::KeyboardModifiers MODIFIERS[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                           Qt::ShiftModifier | Qt::ControlModifier};
const int KEYS[] = {Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                    Qt::Key_Delete, Qt::Key_Space,     Qt::Key_A,      Qt::Key_Z};

/// Every presentation in @p context, shown or hidden.
QList<Handle(AIS_InteractiveObject)> context_objects(const Handle(AIS_InteractiveContext) & context)
{
    // The context lists displayed and erased objects separately. A presentation that was erased
    // but not removed would be missed by the first list alone.
    AIS_ListOfInteractive displayed;
    AIS_ListOfInteractive erased;
    context->DisplayedObjects(displayed);
    context->ErasedObjects(erased);
    QList<Handle(AIS_InteractiveObject)> objects;
    for (const Handle(AIS_InteractiveObject) & object : displayed)
        objects.append(object);
    for (const Handle(AIS_InteractiveObject) & object : erased)
        objects.append(object);
    return objects;
}

/// A pointer position: mostly inside the widget, sometimes far outside, now and then at the int limits.
QPoint storm_point(QRandomGenerator &random, const QSize &size)
{
    // Of the 20 values, 0 gives the int limits, 1 a point up to 100000 px away on either axis, and
    // the other 18 a point inside the widget.
    const int kind = random.bounded(20);
    if (kind == 0)
        return {random.bounded(2) ? INT_MAX_ : INT_MIN_, random.bounded(2) ? INT_MAX_ : INT_MIN_};
    if (kind == 1)
        return {random.bounded(-100000, 100000), random.bounded(-100000, 100000)};
    // bounded() needs a positive upper bound, so an empty size counts as one pixel and gives the
    // coordinate 0.
    return {random.bounded(std::max(1, size.width())), random.bounded(std::max(1, size.height()))};
}

// sendEvent() delivers before it returns, so the widget has handled the event when the next one is
// built. The caller passes the button state after the event: a press includes its button, a
// release leaves it out.
void send_mouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// The delta goes into the vertical angle delta, where 120 is one notch of a usual wheel; the pixel
// delta stays null.
void send_wheel(QWidget *target, const QPoint &pos, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(pos), target->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestSolidViewportStorm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storm_data();
    void storm();
};

void TestSolidViewportStorm::storm_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2026") << 2026u;
}

void TestSolidViewportStorm::storm()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);

    // Declared before the window and so destroyed after it: the viewport and the manipulator, both
    // children of the window, go while the registry still exists.
    ShapeRegistry registry;
    QWidget window;
    auto *viewport = new SolidViewport(&window);
    // resize() is held to the minimum size, so this lets the 1 and 2 px sizes of the storm take
    // effect.
    viewport->setMinimumSize(1, 1);
    connect(&registry, &ShapeRegistry::shape_created, viewport, &SolidViewport::on_shape_created);
    connect(&registry, &ShapeRegistry::shape_updated, viewport, &SolidViewport::on_shape_updated);
    connect(&registry, &ShapeRegistry::shape_removed, viewport, &SolidViewport::on_shape_removed);
    connect(&registry, &ShapeRegistry::all_cleared, viewport, &SolidViewport::on_all_cleared);
    window.resize(320, 240);
    viewport->resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    registry.create_box();
    registry.create_sphere();
    registry.create_polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}});
    // It shares the viewport's context, so a presentation it leaves behind shows up in the final
    // count.
    auto *manipulator = new TriadManipulator(viewport->get_context(), viewport->get_view(), &window);
    manipulator->show({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

    // Failures inside the widgets are logged and swallowed: the storm checks that nothing
    // escapes, not that every hostile event is quiet.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // Carried from one event to the next, so that moves after a press arrive as drags. Presses and
    // releases are drawn independently: a button may go down twice or come up without having been
    // pressed.
    Qt::MouseButtons held;
    for (int i = 0; i < 2500; ++i) {
        const QPoint pos = storm_point(random, viewport->size());
        const Qt::KeyboardModifiers modifiers = MODIFIERS[random.bounded(int(std::size(MODIFIERS)))];
        const Qt::MouseButton button = BUTTONS[random.bounded(int(std::size(BUTTONS)))];
        // Of the 16 values, two press, two release, one each goes to double click, wheel, key,
        // resize and registry changes, and the remaining seven (9 to 15) move the pointer.
        switch (random.bounded(16)) {
        case 0:
        case 1:
            held |= button;
            send_mouse(viewport, QEvent::MouseButtonPress, pos, button, held, modifiers);
            break;
        case 2:
        case 3:
            held &= ~Qt::MouseButtons(button);
            send_mouse(viewport, QEvent::MouseButtonRelease, pos, button, held, modifiers);
            break;
        case 4:
            // The button is added for this event only and not to the held state, so later moves do
            // not carry it.
            send_mouse(viewport, QEvent::MouseButtonDblClick, pos, button, held | button, modifiers);
            break;
        case 5: {
            const int deltas[] = {120, -120, 1, -1, 0, INT_MAX_, INT_MIN_, random.bounded(-100000, 100000)};
            send_wheel(viewport, pos, deltas[random.bounded(int(std::size(deltas)))], modifiers);
            break;
        }
        case 6:
            QTest::keyClick(viewport, Qt::Key(KEYS[random.bounded(int(std::size(KEYS)))]), modifiers);
            break;
        case 7:
            // One in 8 of one case in 16 makes about 20 resizes in 2500 steps. Width and height
            // are drawn apart, so 1 by 320 can occur.
            if (random.bounded(8) == 0) {
                const int sizes[] = {1, 2, 17, 320};
                viewport->resize(sizes[random.bounded(4)], sizes[random.bounded(4)]);
            }
            break;
        case 8:
            // These changes may fall in the middle of a drag, since buttons can still be held
            // here. Clearing needs one more draw in 4, about 5 times in 2500 steps, so that the
            // scene is not emptied all the time.
            switch (random.bounded(8)) {
            case 0:
                registry.create_box();
                break;
            case 1:
                registry.create_polyline({{0, 0, 0}, {double(random.bounded(50)), 5, 0}, {3, 3, 3}});
                break;
            case 2:
                if (!registry.shape_ids().isEmpty())
                    registry.remove_shape(registry.shape_ids().first());
                break;
            case 3:
                registry.undo();
                break;
            case 4:
                registry.redo();
                break;
            case 5:
                if (random.bounded(4) == 0)
                    registry.clear();
                break;
            case 6:
                manipulator->hide();
                break;
            default:
                manipulator->show({double(random.bounded(20)), 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
                break;
            }
            break;
        default:
            send_mouse(viewport, QEvent::MouseMove, pos, Qt::NoButton, held, modifiers);
            break;
        }
        // Sent events are handled at once, but posted ones wait for this call, so up to 100 steps
        // pile up before they run.
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    // Every button is released whatever the held state says, so that no drag is left open when the
    // checks begin.
    for (const Qt::MouseButton button : BUTTONS)
        send_mouse(viewport, QEvent::MouseButtonRelease, QPoint(5, 5), button, Qt::NoButton, Qt::NoModifier);
    QTest::keyClick(viewport, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Put back before the checks, so that messages logged from here on are seen again.
    qInstallMessageHandler(previous);

    // Still usable: the camera fits and a new shape is drawn.
    viewport->resize(320, 240);
    viewport->fit_all();
    const std::optional<QString> last = registry.create_box();
    QVERIFY(last);
    QVERIFY(viewport->get_shape_info(*last).has_value());

    // Once the manipulator is hidden and every mode ended, only registry shapes remain.
    manipulator->hide();
    viewport->hide_shape_gizmo();
    QSet<const AIS_InteractiveObject *> owned;
    for (const QString &id : registry.shape_ids()) {
        const std::optional<ormund::ShapeInfo> info = viewport->get_shape_info(id);
        QVERIFY2(info.has_value(), qPrintable(id));
        owned.insert(info->ais_shape.get());
    }
    const QList<Handle(AIS_InteractiveObject)> objects = context_objects(viewport->get_context());
    for (const Handle(AIS_InteractiveObject) & object : objects)
        QVERIFY2(owned.contains(object.get()), object->DynamicType()->Name());
    // The loop above finds no stranger in the context; equal sizes add that no registry shape is
    // missing from it.
    QCOMPARE(objects.size(), owned.size());
}

QTEST_MAIN(TestSolidViewportStorm)
#include "test_solid_viewport_storm.moc"
