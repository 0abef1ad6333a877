// How the docks share the window once every area is built.
#include "workbench_window.h"

#include <QDockWidget>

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
