#include <tessaly/widgets/vertex_blend_prompt.h>

#include <ormund/services/selection_service.h>

#include <Standard_Failure.hxx>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <exception>

namespace tessaly {

namespace {

Q_LOGGING_CATEGORY(lc, "tessaly.widgets.vertex_blend_prompt")

// Runs @p step; a failure is logged as a warning about @p what and reported as false.
template<typename Step>
bool guarded(const char *what, Step &&step)
{
    try {
        step();
        return true;
    } catch (const Standard_Failure &failure) {
        qCWarning(lc, "Error %s: %s", what, failure.GetMessageString());
    } catch (const std::exception &failure) {
        qCWarning(lc, "Error %s: %s", what, failure.what());
    }
    return false;
}

} // namespace

VertexBlendPrompt::VertexBlendPrompt(const TopoDS_Shape &base_shape,
                                 std::weak_ptr<ormund::SelectionService> selection_service,
                                 ormund::SelectionMode previous_mode, QWidget *parent)
    : QDialog(parent)
    , _base_shape(base_shape)
    , _sel_service(std::move(selection_service))
    , _previous_mode(previous_mode)
{
    setWindowTitle(QStringLiteral("Apply Corner Round"));
    setMinimumWidth(320);
    _setup_ui();

    if (const auto service = _sel_service.lock()) {
        service->set_mode(ormund::SelectionMode::VERTEX);
        service->clear();
        _holds_selection = true;
    }
}

VertexBlendPrompt::~VertexBlendPrompt()
{
    guarded("giving the pick mode back", [this] { _restore_selection_mode(); });
}

void VertexBlendPrompt::_setup_ui()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    _radius_spin = new QDoubleSpinBox;
    _radius_spin->setRange(0.01, 10000.0);
    _radius_spin->setDecimals(2);
    _radius_spin->setValue(1.0);
    form->addRow(QStringLiteral("Corner Radius:"), _radius_spin);
    layout->addLayout(form);

    auto *vertex_group = new QGroupBox(QStringLiteral("Vertex Selection"));
    auto *vertex_layout = new QVBoxLayout(vertex_group);
    _vertex_status_label =
        new QLabel(QStringLiteral("0 vertices selected — click corners in the 3D viewer"));
    _vertex_status_label->setWordWrap(true);
    vertex_layout->addWidget(_vertex_status_label);
    layout->addWidget(vertex_group);

    auto *info = new QLabel(QStringLiteral("Tip: click a corner vertex to select it. Hold "
                                           "Ctrl/Shift to select multiple. Leave empty to round "
                                           "all corners."));
    info->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    info->setWordWrap(true);
    layout->addWidget(info);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &VertexBlendPrompt::_on_accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VertexBlendPrompt::reject);
    layout->addWidget(buttons);
}

std::shared_ptr<const ormund::CornerRoundProperties> VertexBlendPrompt::get_properties() const
{
    return _result;
}

void VertexBlendPrompt::refresh_vertex_count()
{
    const auto service = _sel_service.lock();
    if (!service)
        return;
    guarded("counting the selected vertices", [&] {
        const qsizetype count = service->get_selected_subshapes().size();
        const QString text = count == 0
            ? QStringLiteral("0 vertices selected — will round all corners")
            : QString::number(count) + QStringLiteral(" vertex/vertices selected");
        _vertex_status_label->setText(text);
    });
}

void VertexBlendPrompt::_on_accept()
{
    const auto service = _sel_service.lock();
    if (!service) {
        qCWarning(lc, "No corner round record built: the selection service is gone");
        return;
    }
    const bool done = guarded("building the corner round record", [&] {
        auto record = std::make_shared<ormund::CornerRoundProperties>();
        record->corner_radius = _radius_spin->value();
        record->vertex_indices = service->get_selected_vertex_indices(_base_shape);
        _result = std::move(record);
        _restore_selection_mode();
    });
    if (done)
        QDialog::accept();
}

void VertexBlendPrompt::reject()
{
    if (guarded("giving the pick mode back", [this] { _restore_selection_mode(); }))
        QDialog::reject();
}

void VertexBlendPrompt::_restore_selection_mode()
{
    if (!_holds_selection)
        return;
    if (const auto service = _sel_service.lock()) {
        service->clear();
        service->set_mode(_previous_mode);
    }
    _holds_selection = false;
}

} // namespace tessaly
