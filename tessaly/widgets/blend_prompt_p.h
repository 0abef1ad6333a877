#pragma once

// Internal to the library, not installed: the form and the pick-mode bookkeeping that the
// edge and the vertex blend prompts share. Header-only, so that each prompt's library
// links nothing but ormund and Qt; each prompt passes its own words and logging category.

#include <ormund/enums.h>
#include <ormund/services/selection_service.h>

#include <Standard_Failure.hxx>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QString>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

namespace tessaly::blend_prompt {

/// The words of one blend prompt, in UTF-8.
struct Texts
{
    const char *title;          ///< the window title
    const char *radius_label;   ///< the label of the radius row
    const char *group_title;    ///< the title of the selection group
    const char *status_initial; ///< the count label before the first refresh
    const char *tip;            ///< the grey tip under the selection group
    const char *status_none;    ///< the count label when nothing is selected
    const char *status_counted; ///< follows the number in the count label
    const char *counting;       ///< what a failed count was doing ("counting the ...")
    const char *building;       ///< what a failed OK was doing ("building the ... record")
    const char *no_service;     ///< the warning of an OK once the service is gone
};

/// The widgets of the form that the prompt keeps or connects.
struct Form
{
    QDoubleSpinBox *radius_spin;
    QLabel *status_label;
    QDialogButtonBox *buttons;
};

/// Titles @p dialog and lays out its form: the radius row, the selection group with the
/// count label, the tip and OK/Cancel. Connects nothing.
inline Form build_form(QDialog &dialog, const Texts &texts)
{
    dialog.setWindowTitle(QString::fromUtf8(texts.title));
    dialog.setMinimumWidth(320);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setSpacing(10);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto *radius_spin = new QDoubleSpinBox;
    radius_spin->setRange(0.01, 10000.0);
    radius_spin->setDecimals(2);
    radius_spin->setValue(1.0);
    form->addRow(QString::fromUtf8(texts.radius_label), radius_spin);
    layout->addLayout(form);

    auto *group = new QGroupBox(QString::fromUtf8(texts.group_title));
    auto *group_layout = new QVBoxLayout(group);
    auto *status_label = new QLabel(QString::fromUtf8(texts.status_initial));
    status_label->setWordWrap(true);
    group_layout->addWidget(status_label);
    layout->addWidget(group);

    auto *info = new QLabel(QString::fromUtf8(texts.tip));
    info->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    info->setWordWrap(true);
    layout->addWidget(info);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    return {radius_spin, status_label, buttons};
}

/// The count label's text for @p count selected sub-shapes.
inline QString count_text(qsizetype count, const Texts &texts)
{
    return count == 0 ? QString::fromUtf8(texts.status_none)
                      : QString::number(count) + QString::fromUtf8(texts.status_counted);
}

/// Runs @p step; a failure is logged to @p category as a warning about @p what and
/// reported as false.
template<typename Step>
bool guarded(const QLoggingCategory &category, const char *what, Step &&step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const Standard_Failure &failure) {
        qCWarning(category, "Error %s: %s", what, failure.GetMessageString());
    } catch (const std::exception &failure) {
        qCWarning(category, "Error %s: %s", what, failure.what());
    }
    return false;
}

/// Switches @p service to @p mode and empties its selection. False, touching nothing,
/// when the service is gone. Throws what the service throws.
inline bool take_pick_mode(const std::weak_ptr<ormund::SelectionService> &service,
                           ormund::SelectionMode mode)
{
    const auto live = service.lock();
    if (!live)
        return false;
    live->set_mode(mode);
    live->clear();
    return true;
}

/// While @p holds, empties the selection of @p service (when it is still there), sets
/// @p previous_mode back and clears @p holds, so that the mode is given back once. Throws
/// what the service throws, leaving @p holds set.
inline void give_back_pick_mode(const std::weak_ptr<ormund::SelectionService> &service,
                                ormund::SelectionMode previous_mode, bool &holds)
{
    if (!holds)
        return;
    if (const auto live = service.lock()) {
        live->clear();
        live->set_mode(previous_mode);
    }
    holds = false;
}

/// give_back_pick_mode() with a failure logged to @p category; false when it failed.
inline bool give_back_pick_mode_logged(const QLoggingCategory &category,
                                       const std::weak_ptr<ormund::SelectionService> &service,
                                       ormund::SelectionMode previous_mode, bool &holds)
{
    return guarded(category, "giving the pick mode back",
                   [&] { give_back_pick_mode(service, previous_mode, holds); });
}

/// Shows on @p label how many sub-shapes @p service has selected; does nothing once the
/// service is gone. A failure is logged to @p category.
inline void refresh_count(const QLoggingCategory &category, const Texts &texts,
                          const std::weak_ptr<ormund::SelectionService> &service, QLabel &label)
{
    const auto live = service.lock();
    if (!live)
        return;
    guarded(category, texts.counting, [&] {
        label.setText(count_text(live->get_selected_subshapes().size(), texts));
    });
}

/// Runs @p build with the live @p service to make the prompt's record. False, with a
/// warning to @p category, when the service is gone or @p build fails.
template<typename Build>
bool build_record(const QLoggingCategory &category, const Texts &texts,
                  const std::weak_ptr<ormund::SelectionService> &service, Build &&build)
{
    const auto live = service.lock();
    if (!live) {
        qCWarning(category, "%s", texts.no_service);
        return false;
    }
    return guarded(category, texts.building, [&] { std::forward<Build>(build)(*live); });
}

} // namespace tessaly::blend_prompt
