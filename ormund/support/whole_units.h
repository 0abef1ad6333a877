#pragma once

#include <ormund/ormund_export.h>

namespace ormund {

/// @p value rounded to the nearest whole number, ties to the even one (2.5 gives 2, 3.5
/// gives 4); a result of zero is always +0.0, never -0.0.
ORMUND_EXPORT double round_whole(double value);

} // namespace ormund
