#pragma once

// Internal to the library, not installed: the form pieces that the shape and the figure
// inspectors build alike. Header-only, so that neither inspector's library links the other.

#include <tessaly/widgets/number_field_p.h>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace tessaly {

namespace inspector_form {

/// Adds to @p layout the bold header @p title, then a "Name:" row; returns the row's line edit.
inline QLineEdit *add_header_and_name_row(QVBoxLayout *layout, const QString &title)
{
    auto *header = new QLabel(title);
    header->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; padding: 5px;"));
    layout->addWidget(header);

    auto *name_row = new QHBoxLayout;
    name_row->setContentsMargins(5, 0, 5, 5);
    auto *name_label = new QLabel(QStringLiteral("Name:"));
    name_label->setFixedWidth(45);
    auto *name_edit = new QLineEdit;
    name_edit->setPlaceholderText(QStringLiteral("Shape name"));
    name_row->addWidget(name_label);
    name_row->addWidget(name_edit);
    layout->addLayout(name_row);
    return name_edit;
}

/// A parentless spin box with the given range, decimals, step and minimum width; its value
/// is the one Qt clamps into the range.
inline QDoubleSpinBox *make_spin(double minimum, double maximum, int decimals, double step, int minimum_width)
{
    auto *spin = new number_field::DoubleSpinBox;
    spin->setRange(minimum, maximum);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setMinimumWidth(minimum_width);
    return spin;
}

/// Adds to @p layout each axis's label ("X:") and spin box, @p gap pixels between axes.
inline void add_axis_fields(QHBoxLayout *layout, std::initializer_list<std::pair<QString, QDoubleSpinBox *>> axes,
                            int gap)
{
    bool first = true;
    for (const auto &[label, spin] : axes) {
        if (!first)
            layout->addSpacing(gap);
        first = false;
        layout->addWidget(new QLabel(label));
        layout->addWidget(spin);
    }
}

} // namespace inspector_form

} // namespace tessaly
