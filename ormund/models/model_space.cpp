/*
 * Tests values against the inclusive model limit and turns any finite non-zero vector into its
 * direction, scaling before it squares.
 */
#include <ormund/models/model_space.h>

#include <algorithm>
#include <cmath>

namespace ormund {

bool within_model_limit(double value)
{
    return std::isfinite(value) && std::abs(value) <= MODEL_LIMIT;
}

bool within_model_limit(const Vec3 &v)
{
    return within_model_limit(v.x) && within_model_limit(v.y) && within_model_limit(v.z);
}

std::optional<Vec3> unit_vector(const Vec3 &v)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return std::nullopt;
    const double largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    if (largest == 0.0)
        return std::nullopt;
    // Each scaled component lies in [-1, 1], so the length lies in [1, sqrt(3)].
    const Vec3 scaled{v.x / largest, v.y / largest, v.z / largest};
    // For (0, 3, 4) the largest is 4, the scaled vector (0, 0.75, 1), the length 1.25 and the
    // result (0, 0.6, 0.8).
    const double length = std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z);
    return Vec3{scaled.x / length, scaled.y / length, scaled.z / length};
}

} // namespace ormund
