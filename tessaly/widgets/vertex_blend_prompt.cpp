#include <tessaly/widgets/vertex_blend_prompt.h>

#include "blend_prompt_p.h"

#include <ormund/services/selection_service.h>

#include <QDialogButtonBox>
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

VertexBlendPrompt::VertexBlendPrompt(const TopoDS_Shape &base_shape,
                                     std::weak_ptr<ormund::SelectionService> selection_service,
                                     ormund::SelectionMode previous_mode, QWidget *parent)
    : QDialog(parent)
    , _base_shape(base_shape)
    , _sel_service(std::move(selection_service))
    , _previous_mode(previous_mode)
{
    _setup_ui();
    _holds_selection = blend_prompt::take_pick_mode(_sel_service, ormund::SelectionMode::VERTEX);
}

VertexBlendPrompt::~VertexBlendPrompt()
{
    blend_prompt::give_back_pick_mode_logged(lc(), _sel_service, _previous_mode, _holds_selection);
}

void VertexBlendPrompt::_setup_ui()
{
    const blend_prompt::Form form = blend_prompt::build_form(*this, TEXTS);
    _radius_spin = form.radius_spin;
    _vertex_status_label = form.status_label;
    connect(form.buttons, &QDialogButtonBox::accepted, this, &VertexBlendPrompt::_on_accept);
    connect(form.buttons, &QDialogButtonBox::rejected, this, &VertexBlendPrompt::reject);
}

std::shared_ptr<const ormund::CornerRoundProperties> VertexBlendPrompt::get_properties() const
{
    return _result;
}

void VertexBlendPrompt::refresh_vertex_count()
{
    blend_prompt::refresh_count(lc(), TEXTS, _sel_service, *_vertex_status_label);
}

void VertexBlendPrompt::_on_accept()
{
    const bool done = blend_prompt::build_record(
        lc(), TEXTS, _sel_service, [this](const ormund::SelectionService &service) {
            auto record = std::make_shared<ormund::CornerRoundProperties>();
            record->corner_radius = _radius_spin->value();
            record->vertex_indices = service.get_selected_vertex_indices(_base_shape);
            _result = std::move(record);
            _restore_selection_mode();
        });
    if (done)
        QDialog::accept();
}

void VertexBlendPrompt::reject()
{
    if (blend_prompt::give_back_pick_mode_logged(lc(), _sel_service, _previous_mode,
                                                 _holds_selection))
        QDialog::reject();
}

void VertexBlendPrompt::_restore_selection_mode()
{
    blend_prompt::give_back_pick_mode(_sel_service, _previous_mode, _holds_selection);
}

} // namespace tessaly
