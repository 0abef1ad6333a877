#include <ormund/support/whole_units.h>

#include <cmath>

namespace ormund {

double round_whole(double value)
{
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    return rounded == 0.0 ? 0.0 : rounded;
}

} // namespace ormund
