// Corner rounds and the edits of a blend's picks: "Apply Corner Round..." and, on a
// polyline the registry can round, "Apply Polyline Round..." open the vertex blend prompt
// on the shape; the inspector's edge or vertex edit of a fillet, a corner round or a
// polyline round opens the matching prompt on the blend's source, shown for picking in
// place of the blend and starting from the blend's radius and picks, and gives the blend
// the changed record (one undoable step). Every prompt opens beside the viewer the user
// picks in for it (the sketch canvas's path prompt too), stays there while the window moves
// or is resized and, once closed, leaves the viewport with the selection the other widgets
// show. A prompt whose shape leaves the model meanwhile closes as cancelled and says so.
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QCloseEvent>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLoggingCategory>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcWorkbenchBlends, "workbench.blends")

namespace {

/// Selects, besides what @p context has selected, the sub-shapes of type @p type that
/// @p presentation offers for picking and whose 0-based indices within @p base_shape (in
/// the order of TopExp::MapShapes) are in @p indices. The presentation's pick mode of that
/// type must be active. Does not redraw.
void select_subshapes(const Handle(AIS_InteractiveContext) & context,
                      const Handle(AIS_InteractiveObject) & presentation, const TopoDS_Shape &base_shape,
                      TopAbs_ShapeEnum type, const QList<int> &indices)
{
    if (context.IsNull() || presentation.IsNull() || indices.isEmpty())
        return;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(base_shape, type, map);
    const Handle(SelectMgr_Selection) &selection = presentation->Selection(AIS_Shape::SelectionMode(type));
    for (const Handle(SelectMgr_SensitiveEntity) &entity : selection->Entities()) {
        const Handle(StdSelect_BRepOwner) owner =
            Handle(StdSelect_BRepOwner)::DownCast(entity->BaseSensitive()->OwnerId());
        // An owner covers several sensitive entities: select it once.
        if (!owner.IsNull() && owner->HasShape() && !owner->IsSelected()
            && indices.contains(map.FindIndex(owner->Shape()) - 1))
            context->AddOrRemoveSelected(owner, Standard_False);
    }
}

/// Where a prompt whose frame has the size @p frame opens, in screen coordinates: beside
/// the viewer @p view (over the docks at its left, else at its right) when it fits on
/// @p screen there, else at the view's left edge, as far left as @p screen allows; level
/// with the view's top, moved up as far as its height needs.
QPoint prompt_position(const QSize &frame, const QRect &view, const QRect &screen)
{
    const int top = std::max(screen.top(), std::min(view.top(), screen.bottom() + 1 - frame.height()));
    const int left_of_view = view.left() - frame.width();
    if (left_of_view >= screen.left())
        return {left_of_view, top};
    if (view.right() + frame.width() <= screen.right())
        return {view.right() + 1, top};
    return {std::max(screen.left(), std::min(left_of_view, screen.right() + 1 - frame.width())), top};
}

/// A copy of @p current with the radius and the picks of @p picked; null when either is
/// missing or @p current is no @p Record.
template<typename Record>
ormund::ShapePropertiesPtr with_picks(const ormund::ShapePropertiesPtr &current,
                                      const std::shared_ptr<const Record> &picked, double Record::*radius,
                                      QList<int> Record::*picks)
{
    const auto was = std::dynamic_pointer_cast<const Record>(current);
    if (!was || !picked)
        return nullptr;
    auto edited = std::make_shared<Record>(*was);
    (*edited).*radius = (*picked).*radius;
    (*edited).*picks = (*picked).*picks;
    return edited;
}

} // namespace

void WorkbenchWindow::_connect_blend_requests()
{
    connect(_inspector, &tessaly::ShapeInspectorWidget::fillet_edit_edges_requested, this,
            [this](const QString &shape_id) {
                ormund::guarded(lcWorkbenchBlends(), "edit_fillet_edges", [&] { _edit_blend(shape_id); });
            });
    connect(_inspector, &tessaly::ShapeInspectorWidget::corner_round_edit_vertices_requested, this,
            [this](const QString &shape_id) {
                ormund::guarded(lcWorkbenchBlends(), "edit_corner_vertices", [&] { _edit_blend(shape_id); });
            });
    connect(_inspector, &tessaly::ShapeInspectorWidget::polyline_round_edit_vertices_requested, this,
            [this](const QString &shape_id) {
                ormund::guarded(lcWorkbenchBlends(), "edit_polyline_round_vertices", [&] { _edit_blend(shape_id); });
            });
}

bool WorkbenchWindow::_prompt_open() const
{
    // A finished prompt waits for its deletion closed.
    return (_fillet_prompt && _fillet_prompt->isVisible()) || (_corner_prompt && _corner_prompt->isVisible());
}

void WorkbenchWindow::_show_prompt(QDialog *prompt)
{
    connect(prompt, &QDialog::finished, prompt, &QObject::deleteLater);
    _place_prompt(prompt, _viewport);
    prompt->show();
}

void WorkbenchWindow::_close_prompt_when_gone(QDialog *prompt, const QString &shape_id)
{
    tessaly::ShapeRegistry *registry = _registry.get();
    // Its name as the registry gives it last.
    const ormund::ManagedShapePtr shape = registry->get_shape(shape_id);
    auto name = std::make_shared<QString>(shape ? shape->name : shape_id);
    connect(registry, &tessaly::ShapeRegistry::shape_updated, prompt,
            [shape_id, name](const QString &updated_id, const ormund::ManagedShapePtr &updated) {
                if (updated_id == shape_id && updated)
                    *name = updated->name;
            });
    // Cancelling gives the pick mode back and takes the picks away; the prompt's finished
    // handler finds the shape gone and changes nothing.
    const auto close = [this, prompt, name] {
        if (!prompt->isVisible())
            return;
        const QString title = prompt->windowTitle();
        prompt->reject();
        statusBar()->showMessage(tr("%1 closed without a change: %2 was removed.").arg(title, *name),
                                 MESSAGE_TIME_MS);
    };
    connect(registry, &tessaly::ShapeRegistry::shape_removed, prompt, [shape_id, close](const QString &removed_id) {
        if (removed_id == shape_id)
            ormund::guarded(lcWorkbenchBlends(), "close_prompt_of_removed_shape", close);
    });
    connect(registry, &tessaly::ShapeRegistry::all_cleared, prompt,
            [close] { ormund::guarded(lcWorkbenchBlends(), "close_prompt_of_removed_shape", close); });
}

void WorkbenchWindow::_place_prompt(QDialog *prompt, const QWidget *viewer)
{
    // The dialog's frame is taken to be as thick as the window's.
    prompt->adjustSize();
    _move_prompt(prompt, viewer, prompt->size() + frameGeometry().size() - geometry().size());
}

void WorkbenchWindow::_move_prompt(QDialog *prompt, const QWidget *viewer, const QSize &frame)
{
    // A viewer in a dock works with the dock's bars and lists: the prompt opens beside them all.
    const QWidget *area = viewer;
    for (const QWidget *outer = viewer; outer && outer != this; outer = outer->parentWidget()) {
        if (qobject_cast<const QDockWidget *>(outer->parentWidget()))
            area = outer;
    }
    const QRect view(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QRect screen_area = screen() ? screen()->availableGeometry() : view;
    prompt->move(prompt_position(frame, view, screen_area));
}

void WorkbenchWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    _keep_prompts_beside();
}

void WorkbenchWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    _keep_prompts_beside();
}

void WorkbenchWindow::_keep_prompts_beside()
{
    // Once for a move and a resize together, after the docks have been laid out anew.
    if (_placing_prompts)
        return;
    _placing_prompts = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _placing_prompts = false;
            ormund::guarded(lcWorkbenchBlends(), "keep_prompts_beside", [this] {
                if (!isVisible())
                    return;
                const std::pair<QDialog *, const QWidget *> prompts[] = {
                    {_fillet_prompt, _viewport}, {_corner_prompt, _viewport}, {_path_prompt, _sketch_canvas}};
                for (const auto &[prompt, viewer] : prompts) {
                    // A shown prompt keeps the size the user sees.
                    if (prompt && prompt->isVisible() && viewer)
                        _move_prompt(prompt, viewer, prompt->frameGeometry().size());
                }
            });
        },
        Qt::QueuedConnection);
}

void WorkbenchWindow::closeEvent(QCloseEvent *event)
{
    // A prompt does not outlive the window it picks in: it closes with it, as cancelled.
    for (QDialog *prompt : {static_cast<QDialog *>(_fillet_prompt.data()), static_cast<QDialog *>(_corner_prompt.data())}) {
        if (prompt && prompt->isVisible())
            prompt->reject();
    }
    QMainWindow::closeEvent(event);
}

bool WorkbenchWindow::_pass_close_to_window(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget->isWindow() || widget->window() != this)
        return false;
    event->ignore();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
}

void WorkbenchWindow::_select_after_prompt(const std::optional<QString> &made)
{
    if (made)
        _select_new_shape(made);
    else
        _select_shapes(_selected_ids);
}

void WorkbenchWindow::_open_polyline_round_prompt(const QString &shape_id)
{
    // The registry's own rule, in its own words when it refuses.
    if (const std::optional<QString> refusal = _registry->polyline_round_refusal(shape_id)) {
        const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
        statusBar()->showMessage(tr("%1 cannot be rounded: %2").arg(shape ? shape->name : shape_id, *refusal),
                                 MESSAGE_TIME_MS);
        return;
    }
    _open_corner_round_prompt(shape_id, ormund::ShapeType::POLYLINE_ROUND);
}

void WorkbenchWindow::_open_corner_round_prompt(const QString &shape_id, ormund::ShapeType round)
{
    if (!_viewport || _prompt_open())
        return;
    const ormund::ManagedShapePtr shape = _registry->get_shape(shape_id);
    if (!shape || shape->shape.IsNull())
        return;
    _leave_move_mode();
    _corner_prompt = new tessaly::VertexBlendPrompt(shape->shape, _viewport->get_selection_service(),
                                                     _viewport->get_selection_mode(), this);
    connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, _corner_prompt.data(),
            &tessaly::VertexBlendPrompt::refresh_vertex_count);
    connect(_corner_prompt.data(), &QDialog::finished, this, [this, shape_id, round](int result) {
        ormund::guarded(lcWorkbenchBlends(), "corner_round", [&] {
            std::optional<QString> made;
            if (const auto props = result == QDialog::Accepted && _corner_prompt ? _corner_prompt->get_properties()
                                                                                  : nullptr)
                made = round == ormund::ShapeType::POLYLINE_ROUND ? _registry->polyline_round_shape(shape_id, *props)
                                                                  : _registry->corner_round_shape(shape_id, *props);
            _select_after_prompt(made);
        });
    });
    _close_prompt_when_gone(_corner_prompt, shape_id);
    _show_prompt(_corner_prompt);
}

void WorkbenchWindow::_edit_blend(const QString &blend_id)
{
    if (!_viewport || _prompt_open())
        return;
    const ormund::ManagedShapePtr blend = _registry->get_shape(blend_id);
    if (!blend || !blend->shape_type || blend->components.isEmpty())
        return;
    const ormund::ManagedShapePtr source = blend->components.first();
    if (!source || source->shape.IsNull())
        return;
    const auto fillet = std::dynamic_pointer_cast<const ormund::FilletProperties>(blend->properties);
    const auto round = std::dynamic_pointer_cast<const ormund::CornerRoundProperties>(blend->properties);
    if (!fillet && !round)
        return;

    // The picks count within the source: it is shown for them in place of the blend.
    _leave_move_mode();
    _viewport->set_shape_visibility(blend_id, false);
    _viewport->display_shape(source->shape, source->shape_id, source->color);
    QDialog *prompt = nullptr;
    if (fillet) {
        _fillet_prompt = new tessaly::EdgeBlendPrompt(source->shape, _viewport->get_selection_service(),
                                                      _viewport->get_selection_mode(), this);
        connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, _fillet_prompt.data(),
                &tessaly::EdgeBlendPrompt::refresh_edge_count);
        _fillet_prompt->radius_spin()->setValue(fillet->fillet_radius);
        prompt = _fillet_prompt;
    } else {
        _corner_prompt = new tessaly::VertexBlendPrompt(source->shape, _viewport->get_selection_service(),
                                                         _viewport->get_selection_mode(), this);
        connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, _corner_prompt.data(),
                &tessaly::VertexBlendPrompt::refresh_vertex_count);
        _corner_prompt->radius_spin()->setValue(round->corner_radius);
        prompt = _corner_prompt;
    }
    // Named by the blend it edits.
    switch (*blend->shape_type) {
    case ormund::ShapeType::FILLET:
        prompt->setWindowTitle(tr("Edit Fillet"));
        break;
    case ormund::ShapeType::POLYLINE_ROUND:
        prompt->setWindowTitle(tr("Edit Polyline Round"));
        break;
    default:
        prompt->setWindowTitle(tr("Edit Corner Round"));
        break;
    }

    // The prompt starts from the blend's own picks.
    if (const auto shown = _viewport->get_shape_info(source->shape_id)) {
        select_subshapes(_viewport->get_context(), shown->ais_shape, source->shape,
                         fillet ? TopAbs_EDGE : TopAbs_VERTEX, fillet ? fillet->edge_indices : round->vertex_indices);
        _viewport->update_display();
    }
    if (fillet)
        _fillet_prompt->refresh_edge_count();
    else
        _corner_prompt->refresh_vertex_count();

    const QString source_id = source->shape_id;
    connect(prompt, &QDialog::finished, this, [this, blend_id, source_id, prompt](int result) {
        ormund::guarded(lcWorkbenchBlends(), "edit_blend", [&] {
            _viewport->erase_shape(source_id);
            const ormund::ManagedShapePtr current = _registry->get_shape(blend_id);
            if (current)
                _viewport->set_shape_visibility(blend_id, true);
            // The blend's record with the prompt's radius and picks: an unchanged one is no step.
            ormund::ShapePropertiesPtr record;
            if (result == QDialog::Accepted && current) {
                if (const auto *edges = qobject_cast<tessaly::EdgeBlendPrompt *>(prompt))
                    record = with_picks(current->properties, edges->get_properties(),
                                        &ormund::FilletProperties::fillet_radius,
                                        &ormund::FilletProperties::edge_indices);
                else if (const auto *vertices = qobject_cast<tessaly::VertexBlendPrompt *>(prompt))
                    record = with_picks(current->properties, vertices->get_properties(),
                                        &ormund::CornerRoundProperties::corner_radius,
                                        &ormund::CornerRoundProperties::vertex_indices);
            }
            // On success the registry's shape_updated shows the blend anew and reloads the form.
            std::optional<QString> changed;
            if (record && record->to_dict() != current->properties->to_dict()
                && _registry->update_properties(blend_id, record))
                changed = blend_id;
            _select_after_prompt(changed);
        });
    });
    _close_prompt_when_gone(prompt, blend_id);
    _show_prompt(prompt);
}
