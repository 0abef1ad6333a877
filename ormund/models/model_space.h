#pragma once

#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>

#include <optional>

namespace ormund {

/// The largest size, coordinate or angle (in model units or degrees) that the core
/// accepts: 1e7, ten kilometres in millimetres, far beyond any part a CAD user
/// models. Inside it OCCT's fixed tolerance of 1e-7 stays above the rounding of a
/// double; far beyond it OCCT's builders fail, abort or mesh for minutes. Sizes,
/// coordinates, translations and rotations whose magnitude exceeds it are refused,
/// as are values that are not finite.
inline constexpr double MODEL_LIMIT = 1e7;

/// Whether @p value is finite and its magnitude is at most MODEL_LIMIT.
ORMUND_EXPORT bool within_model_limit(double value);
/// Whether every component of @p v is within_model_limit().
ORMUND_EXPORT bool within_model_limit(const Vec3 &v);

/// The unit vector along @p v, or none when @p v is zero or has a component that is
/// not finite. Computed after scaling by the largest component, so that a vector
/// with huge components, such as (1e200, 0, 0), or tiny ones gives its direction
/// without overflow or underflow.
ORMUND_EXPORT std::optional<Vec3> unit_vector(const Vec3 &v);

} // namespace ormund
