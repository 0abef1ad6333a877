// The sketch dock: a canvas on the XY plane below the 3D viewport, following a figure
// registry of the host's own.
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/plane_canvas.h>

#include <QDockWidget>

void WorkbenchWindow::_build_sketch_dock()
{
    const QString plane_id = QStringLiteral("sketch_xy");
    _sketch_plane = std::make_shared<ormund::PlaneProperties>();
    _figure_registry = std::make_unique<tessaly::FigureRegistry>(plane_id, _sketch_plane);

    auto *dock = new QDockWidget(tr("Sketch"), this);
    dock->setObjectName(QStringLiteral("sketch_dock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    _sketch_canvas = new tessaly::PlaneCanvas(plane_id, _sketch_plane, _figure_registry.get(), dock);
    dock->setWidget(_sketch_canvas);
    addDockWidget(Qt::BottomDockWidgetArea, dock);

    _figure_registry->create_rectangle(-40.0, -25.0, 80.0, 50.0);
    _figure_registry->create_circle(0.0, 0.0, 20.0);
    _figure_registry->create_line(QPointF(-40.0, -25.0), QPointF(40.0, 25.0));
}
