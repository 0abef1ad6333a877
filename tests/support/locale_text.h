#pragma once

// Test support: numbers as the user types and reads them in a widget that follows the
// locale of the machine's settings (a spin box writes and reads its locale's decimal
// separator).

#include <QLatin1Char>
#include <QLocale>
#include <QString>
#include <QWidget>

namespace tessaly::testing {

/// @p text, numbers written with a full stop as the decimal separator, with the decimal
/// separator of @p widget's locale instead.
inline QString in_locale_of(const QWidget *widget, QString text)
{
    return text.replace(QLatin1Char('.'), widget->locale().decimalPoint());
}

} // namespace tessaly::testing
