/*
 * Implements the fillet dialog as a thin shell over a private object that holds the controls, the
 * status label and the finished record. The constructor starts edge picking, OK leads to a record
 * built from the radius and the picked edges, and closing passes through done(), which gives the
 * pick mode back first.
 */
#include <tessaly/widgets/edge_blend_prompt.h>

#include "blend_prompt_p.h"

#include <ormund/services/selection_service.h>

#include <QLoggingCategory>

namespace tessaly {

namespace {

Q_LOGGING_CATEGORY(lc, "tessaly.widgets.edge_blend_prompt")

constexpr blend_prompt::Texts TEXTS{
    "Apply Fillet",
    "Fillet Radius:",
    "Edge Selection",
    "0 edges selected — click edges in the 3D viewer",
    "Tip: click an edge to select it. Hold Ctrl/Shift to select multiple. Leave empty to "
    "fillet all edges.",
    "0 edges selected — will fillet all edges",
    " edge(s) selected",
    "counting the selected edges",
    "building the fillet record",
    "No fillet record built: the selection service is gone",
};

} // namespace

class EdgeBlendPromptPrivate : public BlendPromptPrivate
{
public:
    using BlendPromptPrivate::BlendPromptPrivate;

    void build_record(const ormund::SelectionService &live) override
    {
        auto record = std::make_shared<ormund::FilletProperties>();
        record->fillet_radius = radius_spin->value();
        record->edge_indices = live.get_selected_edge_indices(base_shape);
        // Published only once both fields are filled, so if reading the edge indices throws, the
        // earlier result stays in place. An empty index list stands for all edges, as the dialog's
        // texts tell the user.
        result = std::move(record);
    }

    std::shared_ptr<const ormund::FilletProperties> result;
};

EdgeBlendPrompt::EdgeBlendPrompt(const TopoDS_Shape &base_shape,
                                 std::weak_ptr<ormund::SelectionService> selection_service,
                                 ormund::SelectionMode previous_mode, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<EdgeBlendPromptPrivate>(*this, TEXTS, lc(), base_shape, std::move(selection_service),
                                                 previous_mode))
{
    d->open(ormund::SelectionMode::EDGE);
}

EdgeBlendPrompt::~EdgeBlendPrompt()
{
    // Covers a prompt destroyed while still open. The outcome is ignored because the dialog can no
    // longer stay open.
    d->give_back_pick_mode();
}

std::shared_ptr<const ormund::FilletProperties> EdgeBlendPrompt::get_properties() const
{
    return d->result;
}

QDoubleSpinBox *EdgeBlendPrompt::radius_spin() const
{
    return d->radius_spin;
}

QLabel *EdgeBlendPrompt::edge_status_label() const
{
    return d->status_label;
}

void EdgeBlendPrompt::refresh_edge_count()
{
    d->refresh_count();
}

void EdgeBlendPrompt::done(int result)
{
    // A false return skips QDialog::done(), so the dialog remains open and no finished signal is
    // sent.
    if (d->give_back_pick_mode())
        QDialog::done(result);
}

} // namespace tessaly
