#pragma once

#include <QMainWindow>

/// The example host: builds the library's widgets and wires them together.
class WorkbenchWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit WorkbenchWindow(QWidget *parent = nullptr);
};
