#pragma once

// Test support: an OCCT viewer stack for tests of code that draws or picks, with a
// real X window bound to its view where the Qt platform allows one.
//
// Link tessaly_test_support. A test using it needs an X server (run under Xvfb); the
// window is bound only when the Qt platform is "xcb", so the same test also runs,
// unbound, on the offscreen platform.

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>
#include <gp_Pnt.hxx>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <support/pixels.h>

#include <cstdlib>

/// Skips the calling test function unless @p viewer has a window bound (pixel picks,
/// camera drags and image dumps need one). Use it in the test function itself: QSKIP
/// only leaves the function it is written in.
#define ORMUND_REQUIRE_WINDOW(viewer)                                                                                  \
    do {                                                                                                               \
        if (!(viewer).has_window()) {                                                                                  \
            QSKIP("needs a window bound to the view (xcb platform)");                                                  \
        }                                                                                                              \
    } while (false)

namespace ormund::testing {

/// Display connection, OpenGL driver, viewer, one view and an interactive context, like
/// a viewer widget builds them. With @p bind_window true (and on the xcb platform) the
/// view is bound to a mapped X window of @p width x @p height pixels created by OCCT.
class OcctTestViewer
{
public:
    explicit OcctTestViewer(bool bind_window = true, int width = 400, int height = 300)
    {
        display = shared_display();
        driver = new OpenGl_GraphicDriver(display, Standard_False);
        viewer = new V3d_Viewer(driver);
        viewer->SetDefaultLights();
        viewer->SetLightOn();
        view = viewer->CreateView();
        context = new AIS_InteractiveContext(viewer);
        if (bind_window && QGuiApplication::platformName() == QLatin1String("xcb")) {
            window = new Xw_Window(display, "ormund test", 0, 0, width, height);
            view->SetWindow(window);
            if (!window->IsMapped()) {
                window->Map();
            }
            view->MustBeResized();
        }
    }

    ~OcctTestViewer()
    {
        context->RemoveAll(Standard_False);
        view->Remove();
    }

    OcctTestViewer(const OcctTestViewer &) = delete;
    OcctTestViewer &operator=(const OcctTestViewer &) = delete;

    /// One X connection for the whole test process. Closing the last client connection
    /// makes an X server without -noreset (Xvfb under xvfb-run) reset, and connections
    /// opened meanwhile fail; on the offscreen platform Qt holds none.
    static Handle(Aspect_DisplayConnection) shared_display()
    {
        static const Handle(Aspect_DisplayConnection) connection = new Aspect_DisplayConnection();
        return connection;
    }

    /// Whether the view has a window (picking and camera drags need one).
    bool has_window() const { return !window.IsNull(); }

    /// The window pixel (x right, y down) where @p point is drawn.
    QPoint project(const gp_Pnt &point) const { return tessaly::testing::pixel_of(view, point); }

    /// The view rendered through V3d_View::Dump; a null image when the dump fails.
    QImage dump() const
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("view.ppm"));
        if (!view->Dump(path.toLocal8Bit().constData())) {
            return {};
        }
        return QImage(path);
    }

    Handle(Aspect_DisplayConnection) display;
    Handle(OpenGl_GraphicDriver) driver;
    Handle(V3d_Viewer) viewer;
    Handle(V3d_View) view;
    Handle(AIS_InteractiveContext) context;
    Handle(Xw_Window) window;
};

using tessaly::testing::colors_differ;

} // namespace ormund::testing
