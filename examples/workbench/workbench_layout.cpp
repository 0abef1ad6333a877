// How the docks share the window once every area is built.
#include "workbench_window.h"

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr QSize VIEWER_MINIMUM(320, 200);
constexpr QSize CANVAS_MINIMUM(200, 120);

} // namespace

void WorkbenchWindow::_arrange_docks()
{
    // Small enough minimums for a 1024x700 screen: the viewers shrink below their own, the
    // inspectors' forms scroll.
    if (_viewport)
        _viewport->setMinimumSize(VIEWER_MINIMUM);
    if (_sketch_canvas) {
        _sketch_canvas->setMinimumSize(CANVAS_MINIMUM);
        // Without a minimum of its own, the canvas's splitter counts as taller until the
        // window is first laid out, and the window opened taller than a small screen.
        if (QWidget *area = _sketch_canvas->parentWidget())
            area->setMinimumHeight(CANVAS_MINIMUM.height());
    }

    auto *outline = findChild<QDockWidget *>(QStringLiteral("outline_dock"));
    auto *inspector = findChild<QDockWidget *>(QStringLiteral("inspector_dock"));
    if (!outline || !inspector)
        return;
    // The outline over the inspector, in one column wide enough for the inspector's form
    // down the whole left side; the sketch dock takes the width below the viewport.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    splitDockWidget(outline, inspector, Qt::Vertical);
    resizeDocks({outline}, {420}, Qt::Horizontal);
    resizeDocks({outline, inspector}, {260, 600}, Qt::Vertical);
}

void WorkbenchWindow::_build_view_menu()
{
    // Brings back a dock closed by its close button; fits the sketch canvas.
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("view_menu"));
    for (const char *name : {"outline_dock", "inspector_dock", "sketch_dock"}) {
        if (auto *dock = findChild<QDockWidget *>(QLatin1String(name)))
            view->addAction(dock->toggleViewAction());
    }
    if (auto *fit_sketch = findChild<QAction *>(QStringLiteral("fit_sketch"))) {
        view->addSeparator();
        view->addAction(fit_sketch);
    }
}
