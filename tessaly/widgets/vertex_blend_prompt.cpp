/*
 * Supplies the vertex-specific part of a dialog that runs on BlendPromptPrivate: the wording, the
 * vertex pick mode and the record to build. The constructor passes these on and opens the prompt
 * in vertex picking. build_record() turns the radius and the current selection into the record
 * that get_properties() hands out. Both done() and the destructor go through
 * give_back_pick_mode().
 */
#include <tessaly/widgets/vertex_blend_prompt.h>

#include "blend_prompt_p.h"

#include <ormund/services/selection_service.h>

#include <QLoggingCategory>

namespace tessaly {

namespace {

Q_LOGGING_CATEGORY(lc, "tessaly.widgets.vertex_blend_prompt")

constexpr blend_prompt::Texts TEXTS{
    "Apply Corner Round",
    "Corner Radius:",
    "Vertex Selection",
    "0 vertices selected — click corners in the 3D viewer",
    "Tip: click a corner vertex to select it. Hold Ctrl/Shift to select multiple. Leave "
    "empty to round all corners.",
    "0 vertices selected — will round all corners",
    " vertex/vertices selected",
    "counting the selected vertices",
    "building the corner round record",
    "No corner round record built: the selection service is gone",
};

} // namespace

class VertexBlendPromptPrivate : public BlendPromptPrivate
{
public:
    using BlendPromptPrivate::BlendPromptPrivate;

    void build_record(const ormund::SelectionService &live) override
    {
        // Filled completely before it replaces the result, so if reading the selection throws, the
        // earlier record stays. Callers holding that earlier record keep it unchanged.
        auto record = std::make_shared<ormund::CornerRoundProperties>();
        record->corner_radius = radius_spin->value();
        record->vertex_indices = live.get_selected_vertex_indices(base_shape);
        result = std::move(record);
    }

    std::shared_ptr<const ormund::CornerRoundProperties> result;
};

VertexBlendPrompt::VertexBlendPrompt(const TopoDS_Shape &base_shape,
                                     std::weak_ptr<ormund::SelectionService> selection_service,
                                     ormund::SelectionMode previous_mode, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<VertexBlendPromptPrivate>(*this, TEXTS, lc(), base_shape, std::move(selection_service),
                                                   previous_mode))
{
    d->open(ormund::SelectionMode::VERTEX);
}

VertexBlendPrompt::~VertexBlendPrompt()
{
    // The outcome is ignored here, since destruction cannot be held back, whereas done() stays
    // open on false.
    d->give_back_pick_mode();
}

std::shared_ptr<const ormund::CornerRoundProperties> VertexBlendPrompt::get_properties() const
{
    return d->result;
}

QDoubleSpinBox *VertexBlendPrompt::radius_spin() const
{
    return d->radius_spin;
}

QLabel *VertexBlendPrompt::vertex_status_label() const
{
    return d->status_label;
}

void VertexBlendPrompt::refresh_vertex_count()
{
    d->refresh_count();
}

void VertexBlendPrompt::done(int result)
{
    // The pick mode must be back before QDialog::done() closes the dialog and emits its finished
    // signals, so that slots connected to them find it restored.
    if (d->give_back_pick_mode())
        QDialog::done(result);
}

} // namespace tessaly
