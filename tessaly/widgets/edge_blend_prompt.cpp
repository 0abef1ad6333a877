#include <tessaly/widgets/edge_blend_prompt.h>

#include "blend_prompt_p.h"

#include <ormund/services/selection_service.h>

#include <QDialogButtonBox>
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

EdgeBlendPrompt::EdgeBlendPrompt(const TopoDS_Shape &base_shape,
                                 std::weak_ptr<ormund::SelectionService> selection_service,
                                 ormund::SelectionMode previous_mode, QWidget *parent)
    : QDialog(parent)
    , _base_shape(base_shape)
    , _sel_service(std::move(selection_service))
    , _previous_mode(previous_mode)
{
    _setup_ui();
    _holds_selection = blend_prompt::take_pick_mode(_sel_service, ormund::SelectionMode::EDGE);
}

EdgeBlendPrompt::~EdgeBlendPrompt()
{
    blend_prompt::give_back_pick_mode_logged(lc(), _sel_service, _previous_mode, _holds_selection);
}

void EdgeBlendPrompt::_setup_ui()
{
    const blend_prompt::Form form = blend_prompt::build_form(*this, TEXTS);
    _radius_spin = form.radius_spin;
    _edge_status_label = form.status_label;
    connect(form.buttons, &QDialogButtonBox::accepted, this, &EdgeBlendPrompt::_on_accept);
    connect(form.buttons, &QDialogButtonBox::rejected, this, &EdgeBlendPrompt::reject);
}

std::shared_ptr<const ormund::FilletProperties> EdgeBlendPrompt::get_properties() const
{
    return _result;
}

void EdgeBlendPrompt::refresh_edge_count()
{
    blend_prompt::refresh_count(lc(), TEXTS, _sel_service, *_edge_status_label);
}

void EdgeBlendPrompt::_on_accept()
{
    const bool done = blend_prompt::build_record(
        lc(), TEXTS, _sel_service, [this](const ormund::SelectionService &service) {
            auto record = std::make_shared<ormund::FilletProperties>();
            record->fillet_radius = _radius_spin->value();
            record->edge_indices = service.get_selected_edge_indices(_base_shape);
            _result = std::move(record);
            _restore_selection_mode();
        });
    if (done)
        QDialog::accept();
}

void EdgeBlendPrompt::reject()
{
    if (blend_prompt::give_back_pick_mode_logged(lc(), _sel_service, _previous_mode,
                                                 _holds_selection))
        QDialog::reject();
}

void EdgeBlendPrompt::_restore_selection_mode()
{
    blend_prompt::give_back_pick_mode(_sel_service, _previous_mode, _holds_selection);
}

} // namespace tessaly
