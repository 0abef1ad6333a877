// The sketch dock: a canvas on the XY plane below the 3D viewport, with a tool bar (tools,
// undo and redo, fit) and the grid and snap bar on a row of its own, following a figure
// registry of the host's own. Figures are moved and reshaped on the canvas itself;
// each drag is one step of the registry's undo history. A figure drawn or moved on the
// canvas becomes the selection.
#include "workbench_window.h"
#include "workbench_sketch_canvas.h"

#include <ormund/enums.h>
#include <ormund/models/shape_properties.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/raster_bar.h>

#include <QActionGroup>
#include <QDialog>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcWorkbenchSketch, "workbench.sketch")

struct ToolEntry {
    ormund::DrawingTool tool;
    const char *label;
};

const ToolEntry SKETCH_TOOLS[] = {
    {ormund::DrawingTool::SELECT, QT_TRANSLATE_NOOP("WorkbenchWindow", "Select")},
    {ormund::DrawingTool::MOVE, QT_TRANSLATE_NOOP("WorkbenchWindow", "Move")},
    {ormund::DrawingTool::LINE, QT_TRANSLATE_NOOP("WorkbenchWindow", "Line")},
    {ormund::DrawingTool::RECTANGLE, QT_TRANSLATE_NOOP("WorkbenchWindow", "Rectangle")},
    {ormund::DrawingTool::CIRCLE, QT_TRANSLATE_NOOP("WorkbenchWindow", "Circle")},
    {ormund::DrawingTool::ARC, QT_TRANSLATE_NOOP("WorkbenchWindow", "Arc")},
    {ormund::DrawingTool::POLYLINE, QT_TRANSLATE_NOOP("WorkbenchWindow", "Polyline")},
};

/// Whether @p tool places new figures.
bool draws_figures(ormund::DrawingTool tool)
{
    return tool != ormund::DrawingTool::SELECT && tool != ormund::DrawingTool::MOVE;
}

} // namespace

void WorkbenchWindow::_build_sketch_dock()
{
    const QString plane_id = QStringLiteral("sketch_xy");
    _sketch_plane = std::make_shared<ormund::PlaneProperties>();
    _figure_registry = std::make_unique<tessaly::FigureRegistry>(plane_id, _sketch_plane);

    auto *dock = new QDockWidget(tr("Sketch"), this);
    dock->setObjectName(QStringLiteral("sketch_dock"));
    auto *panel = new QWidget(dock);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(tr("Sketch tools"), panel);
    auto *raster_row = new QHBoxLayout;
    raster_row->setContentsMargins(tools->contentsMargins());
    auto *area = new QSplitter(Qt::Horizontal, panel);
    area->setObjectName(QStringLiteral("sketch_splitter"));
    _sketch_canvas = new SketchCanvas(plane_id, _sketch_plane, _figure_registry.get(), area);
    area->addWidget(_sketch_canvas);
    _build_figure_outline(area);
    layout->addWidget(tools);
    layout->addLayout(raster_row);
    layout->addWidget(area, 1);
    dock->setWidget(panel);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // A sketch the user no longer sees takes no polyline: closing the dock cancels the prompt.
    // The dock also reports itself unseen while the window is hidden, which is no close.
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool visible) {
        if (!visible && dock->isHidden() && _path_prompt && _path_prompt->isVisible())
            _path_prompt->reject();
    });

    // One checkable action per tool. The checked one is the tool the canvas has in force
    // after every change: choosing a tool while the polyline prompt is shown announces the
    // canvas's return to the select tool before the chosen tool takes over.
    auto *group = new QActionGroup(tools);
    SketchCanvas *canvas = _sketch_canvas;
    const auto show_active_tool = [canvas, group] {
        for (QAction *action : group->actions()) {
            if (action->data().value<ormund::DrawingTool>() == canvas->active_tool())
                action->setChecked(true);
        }
    };
    for (const ToolEntry &entry : SKETCH_TOOLS) {
        QAction *action = tools->addAction(tr(entry.label));
        action->setObjectName(QStringLiteral("sketch_tool_") + ormund::to_value(entry.tool));
        action->setData(QVariant::fromValue(entry.tool));
        action->setCheckable(true);
        group->addAction(action);
        const ormund::DrawingTool tool = entry.tool;
        connect(action, &QAction::triggered, canvas, [canvas, tool, show_active_tool] {
            canvas->set_drawing_tool(tool);
            show_active_tool();
        });
    }
    show_active_tool();
    connect(canvas, &tessaly::PlaneCanvas::tool_auto_switched, group, show_active_tool);

    tools->addSeparator();
    tessaly::FigureRegistry *figures = _figure_registry.get();
    QAction *undo = tools->addAction(tr("Undo"), this, [figures] { figures->undo(); });
    QAction *redo = tools->addAction(tr("Redo"), this, [figures] { figures->redo(); });
    undo->setObjectName(QStringLiteral("sketch_undo"));
    redo->setObjectName(QStringLiteral("sketch_redo"));
    connect(figures, &tessaly::FigureRegistry::undo_redo_changed, this, [undo, redo](bool can_undo, bool can_redo) {
        undo->setEnabled(can_undo);
        redo->setEnabled(can_redo);
    });

    // The canvas's own fit, also in the View menu, with the key that frames everything in
    // many 2D editors; it acts while the focus is anywhere in this dock.
    tools->addSeparator();
    QAction *fit = tools->addAction(tr("&Fit Sketch"), this, [canvas] {
        ormund::guarded(lcWorkbenchSketch(), "fit_sketch", [canvas] { canvas->fit_all(); });
    });
    fit->setObjectName(QStringLiteral("fit_sketch"));
    fit->setIconText(tr("Fit"));
    fit->setToolTip(tr("Show every figure of the sketch"));
    fit->setShortcut(QKeySequence(Qt::Key_Home));
    fit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dock->addAction(fit);
    // A tool bar hides what does not fit behind an extension button, which does nothing in a
    // dock: the row keeps the width of every tool.
    tools->setSizePolicy(QSizePolicy::Minimum, tools->sizePolicy().verticalPolicy());

    // The grid and snap bar, paired with the canvas, on a row of its own; the canvas takes the
    // bar's starting state.
    auto *raster = new tessaly::RasterBar(panel);
    raster_row->addWidget(raster);
    raster_row->addStretch(1);
    connect(raster, &tessaly::RasterBar::show_grid_changed, canvas, &tessaly::PlaneCanvas::set_grid_visible);
    connect(raster, &tessaly::RasterBar::snap_to_grid_changed, canvas, &tessaly::PlaneCanvas::set_snap_enabled);
    connect(raster, &tessaly::RasterBar::grid_spacing_changed, canvas, &tessaly::PlaneCanvas::set_grid_spacing);
    canvas->set_grid_spacing(raster->get_spacing());
    canvas->set_snap_enabled(raster->is_snap_to_grid());
    canvas->set_grid_visible(raster->is_show_grid());

    _figure_registry->create_rectangle(-40.0, -25.0, 80.0, 50.0);
    _figure_registry->create_circle(0.0, 0.0, 20.0);
    _figure_registry->create_line(QPointF(-40.0, -25.0), QPointF(40.0, 25.0));
    _follow_figure_work();
}

void WorkbenchWindow::_follow_figure_work()
{
    using Registry = tessaly::FigureRegistry;
    Registry *figures = _figure_registry.get();
    const SketchCanvas *canvas = _sketch_canvas;
    // The canvas draws and changes its figures through connections of its own, made
    // before these.
    connect(figures, &Registry::shape_created, this,
            [this, canvas](const QString &shape_id, const ormund::ManagedShapePtr &ms) {
                // A placement creates its figure while its drawing tool is still in force.
                if (ms && !ms->parent_id && draws_figures(canvas->active_tool()))
                    ormund::guarded(lcWorkbenchSketch(), "select_drawn_figure", [&] { _select_figures({shape_id}); });
            });
    connect(figures, &Registry::shape_updated, this,
            [this, canvas](const QString &shape_id, const ormund::ManagedShapePtr &ms) {
                if (!ms || ms->parent_id)
                    return;
                ormund::guarded(lcWorkbenchSketch(), "select_changed_figure", [&] {
                    // A move or reshape is committed by the release that ends its drag.
                    if (canvas->is_releasing())
                        _select_figures({shape_id});
                    // A figure drawn anew has left the canvas's selection.
                    else if (_figure_selection.contains(shape_id))
                        _sketch_canvas->select_shapes(_figure_selection);
                    // A rename, or its undo, names it anew.
                    if (_figure_selection.contains(shape_id))
                        _show_selection_text();
                });
            });
    connect(figures, &Registry::shape_removed, this, [this](const QString &shape_id) {
        if (_figure_selection.removeAll(shape_id))
            _show_selection_text();
    });
    connect(figures, &Registry::all_cleared, this, [this] {
        _figure_selection.clear();
        _show_selection_text();
    });
    const auto follow = [this](const QStringList &shape_ids) {
        _figure_selection = shape_ids;
        _show_selection_text();
    };
    connect(_sketch_canvas, &tessaly::PlaneCanvas::shape_selection_changed, this, follow);
    connect(_figure_outline, &tessaly::FigureOutlineWidget::shapes_selected, this, follow);
}
