#pragma once

// Internal to the library, not installed: the spin boxes of every library's forms.
// Header-only, so that the libraries that make spin boxes link none of each other.

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QStringView>
#include <QValidator>
#include <QWidget>

#include <utility>

namespace tessaly::number_field {

/// A @p Base spin box (QSpinBox or QDoubleSpinBox) that refuses a group separator in a
/// typed number. Qt's own spin boxes drop every group separator, so that "1,5" typed in
/// the C locale, or "1.5" in a German one, becomes 15 without a sign (Qt 6.4 does so
/// also with QLocale::RejectGroupSeparator on the spin box's locale). Here such a text
/// stays on screen while it is typed, and ending the edit (Return, focus out) gives the
/// field back the value it held before the edit; the digits typed before the separator
/// count while typing, as any typed digits do.
template<typename Base>
class StrictSpinBox : public Base
{
public:
    explicit StrictSpinBox(QWidget *parent = nullptr)
        : Base(parent)
        , _held(this->value())
    {
        // Held: a value set by the program or a step, and every value an edit ends on.
        QObject::connect(this, &Base::valueChanged, this, [this] {
            if (!this->lineEdit()->isModified())
                _held = this->value();
        });
        QObject::connect(this, &QAbstractSpinBox::editingFinished, this, [this] { _held = this->value(); });
    }

    QValidator::State validate(QString &text, int &pos) const override
    {
        if (has_group_separator(text))
            return QValidator::Intermediate;
        return Base::validate(text, pos);
    }

    void fixup(QString &text) const override
    {
        if (has_group_separator(text))
            text = this->prefix() + this->textFromValue(_held) + this->suffix();
        else
            Base::fixup(text);
    }

private:
    bool has_group_separator(const QString &text) const
    {
        QStringView number(text);
        if (number.startsWith(this->prefix()))
            number = number.mid(this->prefix().size());
        if (number.endsWith(this->suffix()))
            number.chop(this->suffix().size());
        const QString separator = this->locale().groupSeparator();
        return !separator.isEmpty() && number.contains(separator);
    }

    decltype(std::declval<const Base &>().value()) _held;
};

using DoubleSpinBox = StrictSpinBox<QDoubleSpinBox>;
using SpinBox = StrictSpinBox<QSpinBox>;

} // namespace tessaly::number_field
