#include "workbench_screenshot.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage workbench_screenshot(QWidget *window)
{
    QScreen *screen = window->screen();
    const QPixmap shot = screen ? screen->grabWindow(window->winId()) : window->grab();
    return shot.toImage();
}
