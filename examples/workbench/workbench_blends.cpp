// Corner rounds and the edits of a blend's picks: "Apply Corner Round..." opens the vertex
// blend prompt on the shape; the inspector's edge or vertex edit of a fillet or a corner
// round opens the matching prompt on the blend's source, shown for picking in place of the
// blend, and gives the blend the new record (one undoable step).
#include "workbench_window.h"

#include <ormund/models/shape_properties.h>
#include <ormund/support/error_guard.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWorkbenchBlends, "workbench.blends")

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
}

bool WorkbenchWindow::_prompt_open() const
{
    // A finished prompt waits for its deletion closed.
    return (_fillet_prompt && _fillet_prompt->isVisible()) || (_corner_prompt && _corner_prompt->isVisible());
}

void WorkbenchWindow::_open_corner_round_prompt(const QString &shape_id)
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
    connect(_corner_prompt.data(), &QDialog::accepted, this, [this, shape_id] {
        ormund::guarded(lcWorkbenchBlends(), "corner_round", [&] {
            if (const auto props = _corner_prompt ? _corner_prompt->get_properties() : nullptr)
                _select_new_shape(_registry->corner_round_shape(shape_id, *props));
        });
    });
    connect(_corner_prompt.data(), &QDialog::finished, _corner_prompt.data(), &QObject::deleteLater);
    _corner_prompt->show();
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
    const bool fillet = *blend->shape_type == ormund::ShapeType::FILLET;
    if (!fillet && *blend->shape_type != ormund::ShapeType::CORNER_ROUND)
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
        prompt = _fillet_prompt;
    } else {
        _corner_prompt = new tessaly::VertexBlendPrompt(source->shape, _viewport->get_selection_service(),
                                                         _viewport->get_selection_mode(), this);
        connect(_viewport, &tessaly::SolidViewport::shape_selection_changed, _corner_prompt.data(),
                &tessaly::VertexBlendPrompt::refresh_vertex_count);
        prompt = _corner_prompt;
    }
    prompt->setWindowTitle(fillet ? tr("Edit Fillet") : tr("Edit Corner Round"));
    const QString source_id = source->shape_id;
    connect(prompt, &QDialog::finished, this, [this, blend_id, source_id, fillet, prompt](int result) {
        ormund::guarded(lcWorkbenchBlends(), "edit_blend", [&] {
            _viewport->erase_shape(source_id);
            if (_registry->get_shape(blend_id))
                _viewport->set_shape_visibility(blend_id, true);
            if (result != QDialog::Accepted)
                return;
            ormund::ShapePropertiesPtr record;
            if (fillet) {
                if (const auto props = static_cast<tessaly::EdgeBlendPrompt *>(prompt)->get_properties())
                    record = props;
            } else if (const auto props = static_cast<tessaly::VertexBlendPrompt *>(prompt)->get_properties()) {
                record = props;
            }
            // On success the registry's shape_updated shows the blend anew and reloads the form.
            if (record && _registry->update_properties(blend_id, record))
                _select_shapes({blend_id});
        });
    });
    connect(prompt, &QDialog::finished, prompt, &QObject::deleteLater);
    prompt->show();
}
