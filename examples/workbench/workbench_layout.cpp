// How the docks share the window once every area is built.
#include "workbench_window.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

void WorkbenchWindow::_arrange_docks()
{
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
    // Brings back a dock closed by its close button.
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("view_menu"));
    for (const char *name : {"outline_dock", "inspector_dock", "sketch_dock"}) {
        if (auto *dock = findChild<QDockWidget *>(QLatin1String(name)))
            view->addAction(dock->toggleViewAction());
    }
}
