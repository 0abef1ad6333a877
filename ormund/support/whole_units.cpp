#include <ormund/support/whole_units.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ormund {

namespace {

constexpr int MAX_DECIMALS = 17;

} // namespace

double round_whole(double value)
{
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    return rounded == 0.0 ? 0.0 : rounded;
}

QString fixed_point(double value, int decimals)
{
    // to_chars writes what printf writes in the C locale; printf itself would follow the
    // locale that QCoreApplication installs from the environment (a decimal comma).
    // The largest double has 309 integer digits.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, MAX_DECIMALS));
    if (result.ec != std::errc()) {
        return {};
    }
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

} // namespace ormund
