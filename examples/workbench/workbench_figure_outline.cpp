// The figure outline beside the sketch canvas: rows follow the figure registry, selection
// and visibility travel between the outline and the canvas, deletions reach the registry.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/plane_canvas.h>

#include <QAction>
#include <QSet>
#include <QSplitter>

#include <memory>
#include <optional>

namespace {

/// The canvas tool that draws a figure of @p shape_type, or none for a type no tool draws.
std::optional<ormund::DrawingTool> drawing_tool_for(ormund::ShapeType shape_type)
{
    switch (shape_type) {
    case ormund::ShapeType::LINE:
        return ormund::DrawingTool::LINE;
    case ormund::ShapeType::RECTANGLE:
        return ormund::DrawingTool::RECTANGLE;
    case ormund::ShapeType::CIRCLE:
        return ormund::DrawingTool::CIRCLE;
    case ormund::ShapeType::ARC:
        return ormund::DrawingTool::ARC;
    case ormund::ShapeType::SKETCH_POLYLINE:
        return ormund::DrawingTool::POLYLINE;
    default:
        return std::nullopt;
    }
}

} // namespace

void WorkbenchWindow::_build_figure_outline(QSplitter *sketch_area)
{
    _figure_outline = new tessaly::FigureOutlineWidget(sketch_area);
    _figure_outline->setObjectName(QStringLiteral("figure_outline"));
    // On the canvas's left, as the model outline is on the viewport's; the canvas takes
    // what the window gains.
    sketch_area->insertWidget(0, _figure_outline);
    sketch_area->setStretchFactor(0, 0);
    sketch_area->setStretchFactor(1, 1);
    sketch_area->setSizes({220, 880});
    _connect_figure_outline();
}

void WorkbenchWindow::_connect_figure_outline()
{
    using Outline = tessaly::FigureOutlineWidget;
    using Registry = tessaly::FigureRegistry;
    using Canvas = tessaly::PlaneCanvas;
    Registry *figures = _figure_registry.get();
    Outline *outline = _figure_outline;
    Canvas *canvas = _sketch_canvas;
    connect(figures, &Registry::shape_created, outline, &Outline::on_shape_created);
    connect(figures, &Registry::shape_updated, outline, &Outline::on_shape_updated);
    connect(figures, &Registry::shape_removed, outline, &Outline::on_shape_removed);
    connect(figures, &Registry::all_cleared, outline, &Outline::on_all_cleared);
    connect(outline, &Outline::shape_deleted, figures,
            [figures](const QString &shape_id) { figures->remove_shape(shape_id); });

    // Neither side echoes a programmatic selection, so both directions can be connected.
    connect(outline, &Outline::shapes_selected, canvas, &Canvas::select_shapes);
    connect(canvas, &Canvas::shape_selection_changed, outline, &Outline::select_shapes);
    // The canvas shows no menu of its own: the outline's menu answers its requests.
    connect(canvas, &Canvas::context_menu_requested, outline, &Outline::show_context_for_shape_ids);

    // The canvas draws an updated figure afresh, shown: one hidden here is hidden again
    // (the canvas follows the registry through connections made before these).
    auto hidden = std::make_shared<QSet<QString>>();
    connect(outline, &Outline::shape_visibility_changed, canvas,
            [canvas, hidden](const QString &shape_id, bool visible) {
                if (visible)
                    hidden->remove(shape_id);
                else
                    hidden->insert(shape_id);
                canvas->set_shape_visibility(shape_id, visible);
            });
    connect(figures, &Registry::shape_updated, canvas, [canvas, hidden](const QString &shape_id) {
        if (hidden->contains(shape_id))
            canvas->set_shape_visibility(shape_id, false);
    });
    connect(figures, &Registry::shape_removed, canvas, [hidden](const QString &shape_id) { hidden->remove(shape_id); });
    connect(figures, &Registry::all_cleared, canvas, [hidden] { hidden->clear(); });

    // A new figure is drawn on the canvas: the request picks its tool through the tool bar.
    connect(outline, &Outline::create_shape_requested, this, [this](ormund::ShapeType shape_type) {
        const std::optional<ormund::DrawingTool> tool = drawing_tool_for(shape_type);
        const QString entry_name = tool ? QStringLiteral("sketch_tool_") + ormund::to_value(*tool) : QString();
        if (auto *entry = tool ? findChild<QAction *>(entry_name) : nullptr)
            entry->trigger();
        else
            _report_unavailable(tr("Drawing a %1").arg(ormund::to_value(shape_type)));
    });
    // Requests this workbench has no operation for.
    connect(outline, &Outline::shapes_union_requested, this, [this] { _report_unavailable(tr("Sketch union")); });
    connect(outline, &Outline::shapes_subtract_requested, this,
            [this] { _report_unavailable(tr("Sketch subtraction")); });
    connect(outline, &Outline::shape_decompose_requested, this,
            [this] { _report_unavailable(tr("Sketch decomposition")); });
}
