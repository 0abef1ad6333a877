// The figure inspector in the Sketch dock: it shows the one figure selected on the
// sketch canvas, follows the figure registry and applies its edits to it (each an
// undoable registry step).
#include "workbench_properties.h"
#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/plane_canvas.h>

#include <QDockWidget>
#include <QEvent>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWorkbenchFigures, "workbench.figure_inspector")

namespace {

/// A scroll area never narrower than its form with a vertical scroll bar beside it: the
/// form scrolls up and down, and the splitter it is in gives it the width of every field.
class FormScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (const QWidget *form = widget()) {
            const int bar = verticalScrollBar()->sizeHint().width();
            least.setWidth(std::max(least.width(), form->minimumSizeHint().width() + bar + 2 * frameWidth()));
        }
        return least;
    }

protected:
    bool viewportEvent(QEvent *event) override
    {
        // The form asks for a new layout: its least width may have changed.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::viewportEvent(event);
    }
};

} // namespace

void WorkbenchWindow::_build_figure_inspector()
{
    auto *dock = findChild<QDockWidget *>(QStringLiteral("sketch_dock"));
    if (!dock)
        return;
    // Right of the canvas, under the dock's tool bar, which spans the whole dock.
    auto *splitter = dock->findChild<QSplitter *>(QStringLiteral("sketch_splitter"));
    if (!splitter)
        return;
    // Scrolled when the dock is lower than the form; never cut at the side.
    auto *scroll = new FormScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("figure_inspector_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _figure_inspector = new tessaly::FigureInspectorWidget(scroll);
    scroll->setWidget(_figure_inspector);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(splitter->indexOf(scroll), 0);
    splitter->setSizes({220, 660, 300});

    tessaly::FigureRegistry *figures = _figure_registry.get();
    connect(figures, &tessaly::FigureRegistry::shape_updated, _figure_inspector,
            &tessaly::FigureInspectorWidget::on_shape_updated);
    connect(figures, &tessaly::FigureRegistry::shape_removed, _figure_inspector,
            &tessaly::FigureInspectorWidget::on_shape_removed);
    connect(figures, &tessaly::FigureRegistry::all_cleared, _figure_inspector,
            &tessaly::FigureInspectorWidget::on_all_cleared);
    // A selection made on the canvas or in the figure outline shows in the form.
    if (_sketch_canvas) {
        connect(_sketch_canvas, &tessaly::PlaneCanvas::shape_selection_changed, this,
                &WorkbenchWindow::_show_figure_selection);
    }
    if (_figure_outline) {
        connect(_figure_outline, &tessaly::FigureOutlineWidget::shapes_selected, this,
                &WorkbenchWindow::_show_figure_selection);
    }

    connect(_figure_inspector, &tessaly::FigureInspectorWidget::properties_changed, this,
            &WorkbenchWindow::_apply_figure_properties);
    connect(_figure_inspector, &tessaly::FigureInspectorWidget::name_changed, this,
            [this](const QString &shape_id, const QString &name) {
                ormund::guarded(lcWorkbenchFigures(), "renaming a figure", [&] {
                    // On success the registry's shape_updated reloads the form.
                    if (!_figure_registry->rename_shape(shape_id, name))
                        _show_figure(shape_id);
                });
            });
}

void WorkbenchWindow::_show_figure_selection(const QStringList &shape_ids)
{
    if (shape_ids.size() == 1)
        _show_figure(shape_ids.first());
    else
        _figure_inspector->clear();
}

void WorkbenchWindow::_select_figures(const QStringList &shape_ids)
{
    // Neither widget echoes a programmatic selection.
    _figure_selection = shape_ids;
    _show_selection_text();
    _sketch_canvas->select_shapes(shape_ids);
    if (_figure_outline)
        _figure_outline->select_shapes(shape_ids);
    if (_figure_inspector)
        _show_figure_selection(shape_ids);
}

void WorkbenchWindow::_show_figure(const QString &shape_id)
{
    const ormund::ManagedShapePtr figure = _figure_registry->get_shape(shape_id);
    if (!figure) {
        _figure_inspector->clear();
        return;
    }
    const QVariantMap properties = figure->properties ? figure->properties->to_dict() : QVariantMap();
    // A record the form cannot show is logged and leaves the form empty.
    const bool shown = ormund::guarded(lcWorkbenchFigures(), "showing a figure", [&] {
        _figure_inspector->set_shape(shape_id, figure->shape_type, figure->name, properties);
    });
    if (!shown)
        _figure_inspector->clear();
}

void WorkbenchWindow::_apply_figure_properties(const QString &shape_id, const QVariantMap &edited)
{
    const bool applied = ormund::guarded(lcWorkbenchFigures(), "applying figure properties", [&] {
        const ormund::ManagedShapePtr figure = _figure_registry->get_shape(shape_id);
        if (!figure || !figure->shape_type || !figure->properties) {
            _figure_inspector->revert_properties();
            return;
        }
        QVariantMap merged = merged_properties(*figure, edited);
        const QVariant plane_id = merged.value(QStringLiteral("plane_id"));
        if (plane_id.isNull() || plane_id.toString().isEmpty())
            merged.insert(QStringLiteral("plane_id"), _figure_registry->plane_id());
        const ormund::PropertiesReading reading = ormund::properties_from_dict(*figure->shape_type, merged);
        if (!reading) {
            statusBar()->showMessage(reading.error, MESSAGE_TIME_MS);
            _figure_inspector->revert_properties();
            return;
        }
        // A field left after Return finishes the same edit again: no second undo step.
        if (reading.record->to_dict() == figure->properties->to_dict())
            return;
        // On success the registry's shape_updated reloads the form and redraws the canvas.
        if (!_figure_registry->update_shape(shape_id, reading.record)) {
            statusBar()->showMessage(tr("The figure cannot be built with these values."), MESSAGE_TIME_MS);
            _figure_inspector->revert_properties();
        }
    });
    if (!applied)
        _figure_inspector->revert_properties();
}
