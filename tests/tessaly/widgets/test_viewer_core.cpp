// The viewer core both viewers share: the native window binding, the pointer rules, the
// placement of the floating readouts and the hook on the frames OCCT's OpenGL driver renders.

#include <tessaly/widgets/native_window_p.h>
#include <tessaly/widgets/overlay_label_p.h>
#include <tessaly/widgets/pointer_rules_p.h>
#include <tessaly/widgets/viewer_frames_p.h>

#include <support/occt_viewer.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <limits>

namespace core = tessaly::viewer_core;

namespace {

// Both ends of the int range, for rows whose differences or sums do not fit into an int.
constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

} // namespace

// The binding and frame hook tests work on an OCCT viewer; the others pass plain values to free
// functions, and their tables hold the boundary cases.
class TestViewerCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bindingRefusesAForeignPlatform();
    void bindingMapsANativeWindow();
    void openGlFailureText_data();
    void openGlFailureText();
    void pixelDifference_data();
    void pixelDifference();
    void dragStep_data();
    void dragStep();
    void pixelDifferencesAtTheIntLimits_data();
    void pixelDifferencesAtTheIntLimits();
    void dragStartDistance_data();
    void dragStartDistance();
    void selectionReplacement_data();
    void selectionReplacement();
    void wheelZoomFactor_data();
    void wheelZoomFactor();
    void labelCorner_data();
    void labelCorner();
    void labelFontIsFixedWidth();
    void frameHookFollowsRedraws();
};

void TestViewerCore::bindingRefusesAForeignPlatform()
{
    // A window id of another windowing system must never reach the window class.
    Handle(V3d_View) view;
    // With a null view the call has to come back with an error text and must not touch the view.
    const auto error = core::bind_native_window(view, nullptr, 0, QStringLiteral("offscreen"), QSize(200, 150));
    QVERIFY(error.has_value());
    const ormund::testing::OcctTestViewer unbound(false);
    // This time the view exists but has no window, and the id is made up. The platform name alone
    // must stop the binding before the id is used.
    const auto foreign = core::bind_native_window(unbound.view, unbound.display, 12345, QStringLiteral("wayland"),
                                                  QSize(200, 150));
    QVERIFY(foreign.has_value());
    // The message names the refused platform in quotes, and the view is left without a window.
    QVERIFY(foreign->contains(QLatin1String("\"wayland\"")));
    QVERIFY(unbound.view->Window().IsNull());
}

void TestViewerCore::bindingMapsANativeWindow()
{
    // On another platform plugin winId() is not an id the native window class can use, so there is
    // nothing to bind.
    if (QGuiApplication::platformName() != core::native_platform_name()) {
        QSKIP("needs the native platform");
    }
    QWindow window;
    window.resize(200, 150);
    window.show();
    // The window has to be on the screen before it is bound, because the test goes on to expect a
    // mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ormund::testing::OcctTestViewer unbound(false);
    const auto error = core::bind_native_window(unbound.view, unbound.display, window.winId(),
                                                QGuiApplication::platformName(), QSize(200, 150));
    QVERIFY2(!error.has_value(), qPrintable(error.value_or(QString())));
    QVERIFY(!unbound.view->Window().IsNull());
    QVERIFY(unbound.view->Window()->IsMapped());
    // The view's window holds the size it was given, and takes a new one without the server.
    Standard_Integer w = 0;
    Standard_Integer h = 0;
    unbound.view->Window()->Size(w, h);
    QCOMPARE(QSize(w, h), QSize(200, 150));
    // The result tells whether the size changed: true for a new size, false for the same size
    // again and false for an empty one. The refused 0 x 160 leaves 240 x 160 in place.
    QVERIFY(core::set_window_size(unbound.view, QSize(240, 160)));
    QVERIFY(!core::set_window_size(unbound.view, QSize(240, 160)));
    QVERIFY(!core::set_window_size(unbound.view, QSize(0, 160)));
    unbound.view->Window()->Size(w, h);
    QCOMPARE(QSize(w, h), QSize(240, 160));
}

void TestViewerCore::openGlFailureText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opengl");
    // A failure is put down to OpenGL by what its message contains, and the match is
    // case-sensitive: glXCreateContext counts, the same word in lower case does not.
    QTest::newRow("glx") << "OpenGl_Window: glXCreateContext failed" << true;
    QTest::newRow("device") << "Aspect_GraphicDeviceDefinitionError: no visual" << true;
    // A window error is not an OpenGL failure, although its name also starts with Aspect_.
    QTest::newRow("other") << "Aspect_WindowDefinitionError: bad window" << false;
    QTest::newRow("case differs") << "glxcreatecontext failed" << false;
}

void TestViewerCore::openGlFailureText()
{
    QFETCH(QString, text);
    QFETCH(bool, opengl);
    QCOMPARE(core::is_opengl_failure(text), opengl);
}

void TestViewerCore::pixelDifference_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<qint64>("difference");
    QTest::newRow("forward") << 10 << 13 << qint64(3);
    QTest::newRow("backward") << 13 << 10 << qint64(-3);
    // MAX - MIN is 4294967295, twice the int range, so the difference has to be taken in 64 bits.
    // Adding it to MIN leads back to MAX exactly.
    QTest::newRow("highest from lowest") << MIN << MAX << qint64(MAX) - qint64(MIN);
    QTest::newRow("lowest from highest") << MAX << MIN << qint64(MIN) - qint64(MAX);
    QTest::newRow("lowest from 1") << 1 << MIN << qint64(MIN) - 1;
}

void TestViewerCore::pixelDifference()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(qint64, difference);
    QCOMPARE(core::pixel_difference(from, to), difference);
    // Offsetting by the difference leads back, within the int range.
    QCOMPARE(core::offset_clamped(from, difference), to);
}

void TestViewerCore::dragStep_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("drag");
    QTest::newRow("still") << QPoint(50, 60) << QPoint(50, 60) << false;
    // The axes are judged separately and each must exceed 2 px. This step is 2.83 px long, yet it
    // is no drag because neither axis passes 2.
    QTest::newRow("2 px both ways") << QPoint(50, 60) << QPoint(52, 62) << false;
    QTest::newRow("-2 px both ways") << QPoint(50, 60) << QPoint(48, 58) << false;
    QTest::newRow("3 px right") << QPoint(50, 60) << QPoint(53, 60) << true;
    QTest::newRow("3 px up") << QPoint(50, 60) << QPoint(50, 57) << true;
    // One axis at 3 px is enough, whatever the other one does.
    QTest::newRow("3 px left, 1 down") << QPoint(50, 60) << QPoint(47, 61) << true;
}

void TestViewerCore::dragStep()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, drag);
    QCOMPARE(core::is_drag_step(from, to), drag);
    // Within the int range the step is the plain difference; clamping shows only in the rows at
    // the limits further down.
    QCOMPARE(core::pixel_step(from, to), to - from);
}

void TestViewerCore::pixelDifferencesAtTheIntLimits_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("step");
    // MIN - MAX is -4294967295, which is clamped to MIN. The step keeps its direction but not its
    // full length.
    QTest::newRow("right edge to left edge") << QPoint(MAX, 0) << QPoint(MIN, 0) << QPoint(MIN, 0);
    QTest::newRow("left edge to right edge") << QPoint(MIN, 0) << QPoint(MAX, 0) << QPoint(MAX, 0);
    QTest::newRow("top to bottom") << QPoint(0, MIN) << QPoint(0, MAX) << QPoint(0, MAX);
    // MIN - 1 is just one beyond the range and is clamped on both axes.
    QTest::newRow("beyond the lowest") << QPoint(1, 1) << QPoint(MIN, MIN) << QPoint(MIN, MIN);
}

void TestViewerCore::pixelDifferencesAtTheIntLimits()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPoint, step);
    // Both thresholds must be checked on the wide difference. In 32 bits MIN - MAX could wrap
    // round to 1, and the longest possible motion would pass for no drag.
    QVERIFY(core::is_drag_step(from, to));
    QVERIFY(core::is_beyond_drag_start(from.x(), from.y(), to.x(), to.y()));
    QCOMPARE(core::pixel_step(from, to), step);
}

void TestViewerCore::dragStartDistance_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("beyond");
    QTest::newRow("2 px right") << QPoint(2, 0) << false;
    QTest::newRow("1 px diagonal") << QPoint(1, 1) << false;
    // Here the axes count together, unlike in is_drag_step: 2 px on both is beyond the start
    // distance, while 2 px on one axis is not.
    QTest::newRow("2 px diagonal") << QPoint(2, 2) << true;
    QTest::newRow("3 px down") << QPoint(0, 3) << true;
}

void TestViewerCore::dragStartDistance()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, beyond);
    // The start point is not the origin, so only the offset between the two points may decide.
    QCOMPARE(core::is_beyond_drag_start(10, 20, 10 + offset.x(), 20 + offset.y()), beyond);
}

void TestViewerCore::selectionReplacement_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("replace");
    QTest::newRow("none") << Qt::KeyboardModifiers(Qt::NoModifier) << true;
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl+shift") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false;
    // Only Ctrl and Shift keep the existing selection. Alt has no say: alone it still replaces,
    // and with Ctrl it does not undo the effect of Ctrl.
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("alt+ctrl") << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier) << false;
}

void TestViewerCore::selectionReplacement()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, replace);
    QCOMPARE(core::replaces_selection(modifiers), replace);
}

void TestViewerCore::wheelZoomFactor_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("up") << 120 << 1.2;
    // The size of the delta does not matter, only its sign: 1, 120 and 720 all zoom by 1.2. A step
    // up and a step down do not cancel out, as 1.2 * 0.8 = 0.96.
    QTest::newRow("fast up") << 720 << 1.2;
    QTest::newRow("smallest up") << 1 << 1.2;
    QTest::newRow("down") << -120 << 0.8;
    QTest::newRow("horizontal only") << 0 << 0.8;
}

void TestViewerCore::wheelZoomFactor()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    QCOMPARE(core::wheel_zoom_factor(delta), factor);
}

void TestViewerCore::labelCorner_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("corner");

    // An 80 x 30 readout in a 400 x 300 viewer, kept 2 px inside.
    const QSize box(80, 30);
    const QSize area(400, 300);
    // The wanted corner is anchor plus offset, (134 + 16, 130 - 30) = (150, 100), and it is kept
    // as it lies inside the margins.
    QTest::newRow("inside") << QPoint(134, 130) << QPoint(16, -30) << box << area << QPoint(150, 100);
    // 334 + 16 = 350 is too far right. The largest corner x is 400 - 80 - 2 = 318.
    QTest::newRow("past the right edge") << QPoint(334, 130) << QPoint(16, -30) << box << area << QPoint(318, 100);
    QTest::newRow("exactly at the right margin") << QPoint(318, 100) << QPoint() << box << area << QPoint(318, 100);
    // The lowest corner y is 300 - 30 - 2 = 268.
    QTest::newRow("past the bottom edge") << QPoint(150, 290) << QPoint() << box << area << QPoint(150, 268);
    QTest::newRow("above the top edge") << QPoint(150, 10) << QPoint(0, -30) << box << area << QPoint(150, 2);
    QTest::newRow("left of the left edge") << QPoint(-80, 100) << QPoint() << box << area << QPoint(2, 100);
    // The upper limit, 400 - 500 - 2 = -102, falls below the lower limit of 2. The lower one must
    // win, so that the top left of the readout stays visible; std::clamp is undefined for limits
    // in this order.
    QTest::newRow("larger than the area") << QPoint(200, 100) << QPoint() << QSize(500, 400) << area << QPoint(2, 2);

    // Pointer positions and projected points at the int limits, offsets that would
    // overflow an int sum, and an area as large as an int allows.
    QTest::newRow("anchor at the maxima, offset outward")
        << QPoint(MAX, MAX) << QPoint(16, 12) << box << area << QPoint(318, 268);
    QTest::newRow("anchor at the maxima, offset inward")
        << QPoint(MAX, MAX) << QPoint(-40, -38) << box << area << QPoint(318, 268);
    QTest::newRow("anchor at the minima, offset outward")
        << QPoint(MIN, MIN) << QPoint(-40, -38) << box << area << QPoint(2, 2);
    QTest::newRow("anchor at the minima, offset inward") << QPoint(MIN, MIN) << QPoint(16, 12) << box << area
                                                         << QPoint(2, 2);
    // MAX + MAX and MIN + MIN both leave the int range. Summed in an int they could wrap to the
    // opposite edge.
    QTest::newRow("opposite limits") << QPoint(MAX, MIN) << QPoint(MAX, MIN) << box << area << QPoint(318, 2);
    // 10 + MIN still fits into an int, but 10 + MAX does not and must end at the bottom margin.
    QTest::newRow("offset at the limits") << QPoint(10, 10) << QPoint(MIN, MAX) << box << area << QPoint(2, 268);
    // The corner x is MAX - 80 - 2, so the limits too must be worked out without overflow.
    QTest::newRow("area at the int maximum")
        << QPoint(MAX, MIN) << QPoint(16, -38) << box << QSize(MAX, MAX) << QPoint(MAX - 82, 2);
}

void TestViewerCore::labelCorner()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, offset);
    QFETCH(QSize, box);
    QFETCH(QSize, area);
    QFETCH(QPoint, corner);
    // The last argument is the margin in pixels that all the expected corners are based on.
    QCOMPARE(tessaly::overlay_label::corner(anchor, offset, box, area, 2), corner);
}

void TestViewerCore::labelFontIsFixedWidth()
{
    // Columns of figures line up: every glyph advances alike, whichever face the machine
    // resolves the fixed-width font to.
    const QFont font = tessaly::overlay_label::font();
    QCOMPARE(font.pointSize(), 9);
    const QFontMetrics metrics(font);
    // The narrow i and the wide W would differ in a proportional font; equal widths for these
    // texts show a fixed advance.
    const int advance = metrics.horizontalAdvance(QStringLiteral("iiii"));
    // Without this check a font that measures every text as 0 wide would pass the comparisons
    // below.
    QVERIFY(advance > 0);
    for (const QString &text : {QStringLiteral("WWWW"), QStringLiteral("1.00"), QStringLiteral("-8.5")}) {
        QCOMPARE(metrics.horizontalAdvance(text), advance);
    }
}

void TestViewerCore::frameHookFollowsRedraws()
{
    const ormund::testing::OcctTestViewer unbound(false);
    // A view without a window has no OpenGL window to hook or measure, so the hook is null and the
    // size empty.
    QVERIFY(core::hook_frames(unbound.view, {}, {}).IsNull());
    QVERIFY(!core::gl_window_size(unbound.view));

    const ormund::testing::OcctTestViewer bound(true, 320, 240);
    ORMUND_REQUIRE_WINDOW(bound);
    // This frame is drawn before the hook is installed and must not appear in the lists.
    bound.view->Redraw();
    QCOMPARE(core::gl_window_size(bound.view), std::optional<QSize>(QSize(320, 240)));

    QList<bool> started;
    QList<bool> presented;
    // The callbacks hold references to both lists, so the lists must stay alive for as long as a
    // frame can call them.
    const Handle(Standard_Transient) hook = core::hook_frames(
        bound.view, [&started](bool immediate) { started.append(immediate); },
        [&presented](bool immediate) { presented.append(immediate); });
    QVERIFY(!hook.IsNull());

    // Each redraw must call each callback exactly once. The flag is false for a full Redraw and
    // true for RedrawImmediate, which redraws only the immediate layers.
    bound.view->Redraw();
    QCOMPARE(started, QList<bool>{false});
    QCOMPARE(presented, QList<bool>{false});
    bound.view->RedrawImmediate();
    QCOMPARE(started, (QList<bool>{false, true}));
    QCOMPARE(presented, (QList<bool>{false, true}));
}

// Unlike a guiless main, this one creates the GUI application that QWindow and the font metrics
// need.
QTEST_MAIN(TestViewerCore)
#include "test_viewer_core.moc"
