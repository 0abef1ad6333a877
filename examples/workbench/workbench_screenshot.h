#pragma once

#include <QImage>

class QWidget;

/// The window as the screen shows it, natively painted (OpenGL) content included; falls
/// back to the widgets' own painting when the screen cannot be read.
QImage workbench_screenshot(QWidget *window);
