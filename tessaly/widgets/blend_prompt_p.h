#pragma once

// Internal to the library, not installed: the private base of the edge and the vertex
// blend prompts, with their form and their pick-mode bookkeeping. Header-only, so that
// each prompt's library links nothing but ormund and Qt; each prompt passes its own words
// and logging category and builds its own record.

#include <ormund/enums.h>
#include <ormund/services/selection_service.h>
#include <ormund/support/error_guard.h>

#include <tessaly/widgets/number_field_p.h>

#include <TopoDS_Shape.hxx>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QString>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace tessaly {

namespace blend_prompt {

/// The words of one blend prompt, in UTF-8.
struct Texts {
    const char *title; ///< the window title
    const char *radius_label; ///< the label of the radius row
    const char *group_title; ///< the title of the selection group
    const char *status_initial; ///< the count label before the first refresh
    const char *tip; ///< the grey tip under the selection group
    const char *status_none; ///< the count label when nothing is selected
    const char *status_counted; ///< follows the number in the count label
    const char *counting; ///< what a failed count was doing ("counting the ...")
    const char *building; ///< what a failed OK was doing ("building the ... record")
    const char *no_service; ///< the warning of an OK once the service is gone
};

/// The count label's text for @p count selected sub-shapes.
inline QString count_text(qsizetype count, const Texts &texts)
{
    return count == 0 ? QString::fromUtf8(texts.status_none)
                      : QString::number(count) + QString::fromUtf8(texts.status_counted);
}

} // namespace blend_prompt

/**
 * What a blend prompt is made of besides its record: the form, the selection service it
 * borrows, the pick mode it takes when it opens and gives back, once, when it closes.
 * A prompt's private class derives from it and builds the prompt's record.
 */
class BlendPromptPrivate
{
public:
    BlendPromptPrivate(QDialog &dialog, const blend_prompt::Texts &texts, const QLoggingCategory &category,
                       const TopoDS_Shape &base_shape, std::weak_ptr<ormund::SelectionService> service,
                       ormund::SelectionMode previous_mode)
        : dialog(dialog)
        , texts(texts)
        , category(category)
        , base_shape(base_shape)
        , service(std::move(service))
        , previous_mode(previous_mode)
    {
    }
    virtual ~BlendPromptPrivate() = default;
    BlendPromptPrivate(const BlendPromptPrivate &) = delete;
    BlendPromptPrivate &operator=(const BlendPromptPrivate &) = delete;

    /// Builds the prompt's record from the radius and the selection of @p live and keeps it.
    /// Throws what the service throws.
    virtual void build_record(const ormund::SelectionService &live) = 0;

    /// Lays out the form, connects OK and Cancel, switches the service to @p pick_mode and
    /// empties its selection. A previous mode that names no pick mode is refused: the mode
    /// in force now is given back instead. Throws what the service throws.
    void open(ormund::SelectionMode pick_mode)
    {
        build_form();
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this] { on_accept(); });
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        const auto live = service.lock();
        if (!live)
            return;
        if (ormund::to_value(previous_mode).isEmpty()) {
            qCWarning(category).noquote() << QStringLiteral("Refused previous pick mode %1: not a pick mode; the "
                                                            "mode in force is given back")
                                                 .arg(int(previous_mode));
            previous_mode = live->get_mode();
        }
        live->set_mode(pick_mode);
        live->clear();
        holds_selection = true;
    }

    /// Shows how many sub-shapes the service has selected; does nothing once it is gone.
    void refresh_count()
    {
        const auto live = service.lock();
        if (!live)
            return;
        logged(texts.counting,
               [&] { status_label->setText(blend_prompt::count_text(live->get_selected_subshapes().size(), texts)); });
    }

    /// While the prompt holds the service: empties its selection (when it is still there)
    /// and sets the previous mode back, once. A failure is logged and reported as false,
    /// and the prompt still holds the service.
    bool give_back_pick_mode()
    {
        return logged("giving the pick mode back", [this] { give_back_or_throw(); });
    }

    QDialog &dialog;
    const blend_prompt::Texts &texts;
    const QLoggingCategory &category;
    const TopoDS_Shape base_shape;
    const std::weak_ptr<ormund::SelectionService> service;
    ormund::SelectionMode previous_mode;
    bool holds_selection = false;
    QDoubleSpinBox *radius_spin = nullptr;
    QLabel *status_label = nullptr;
    QDialogButtonBox *buttons = nullptr;

private:
    void build_form()
    {
        dialog.setWindowTitle(QString::fromUtf8(texts.title));
        dialog.setMinimumWidth(320);

        auto *layout = new QVBoxLayout(&dialog);
        layout->setSpacing(10);

        auto *form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        radius_spin = new number_field::DoubleSpinBox;
        radius_spin->setRange(0.01, 10000.0);
        radius_spin->setDecimals(2);
        radius_spin->setValue(1.0);
        form->addRow(QString::fromUtf8(texts.radius_label), radius_spin);
        layout->addLayout(form);

        auto *group = new QGroupBox(QString::fromUtf8(texts.group_title));
        auto *group_layout = new QVBoxLayout(group);
        status_label = new QLabel(QString::fromUtf8(texts.status_initial));
        status_label->setWordWrap(true);
        group_layout->addWidget(status_label);
        layout->addWidget(group);

        auto *info = new QLabel(QString::fromUtf8(texts.tip));
        info->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
        info->setWordWrap(true);
        layout->addWidget(info);

        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
    }

    /// OK: builds the record while the picked sub-shapes are still selected, gives the
    /// mode back and closes as accepted. Once the service is gone, or when a step fails,
    /// the prompt stays open.
    void on_accept()
    {
        const auto live = service.lock();
        if (!live) {
            qCWarning(category, "%s", texts.no_service);
            return;
        }
        if (logged(texts.building, [&] {
                build_record(*live);
                give_back_or_throw();
            })) {
            dialog.accept();
        }
    }

    void give_back_or_throw()
    {
        if (!holds_selection)
            return;
        if (const auto live = service.lock()) {
            live->clear();
            live->set_mode(previous_mode);
        }
        holds_selection = false;
    }

    /// Runs @p step; a failure is logged as a warning about @p what and reported as false.
    template<typename Step>
    bool logged(const char *what, Step &&step)
    {
        return ormund::catching(std::forward<Step>(step), [this, what](const ormund::ErrorReport &report) {
            qCWarning(category).noquote() << QStringLiteral("Error %1: %2").arg(QLatin1String(what), report.text);
        });
    }
};

} // namespace tessaly
