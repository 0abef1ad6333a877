#pragma once

// Rounding and formatting of the numbers shown to people.

#include <ormund/ormund_export.h>

#include <QString>

namespace ormund {

/// @p value rounded to the nearest whole number, ties to the even one (2.5 gives 2, 3.5
/// gives 4); a result of zero is always +0.0, never -0.0.
ORMUND_EXPORT double round_whole(double value);

/// @p value in fixed-point notation with @p decimals decimals (0 to 17; others are clamped
/// to that range), as printf's "%.<decimals>f" writes it in the C locale: rounded from the
/// exact binary value, ties to even (0.125 gives "0.12", 2.5 with no decimals "2"), the
/// minus sign kept for a negative value shown as zero ("-0.00"), every digit of a large
/// value written out, "nan", "inf" and "-inf" for values that are not finite (a NaN
/// whose sign bit is set gives "-nan"). The decimal point is always '.', whatever locale
/// the application runs in.
ORMUND_EXPORT QString fixed_point(double value, int decimals);

} // namespace ormund
