#include "workbench_window.h"

#include <QLabel>

WorkbenchWindow::WorkbenchWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Tessaly Workbench"));
    auto *placeholder = new QLabel(tr("Tessaly Workbench"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(1100, 760);
}
