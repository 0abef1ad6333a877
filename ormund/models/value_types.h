#pragma once

#include <ormund/ormund_export.h>

#include <QMetaType>

namespace ormund {

/// A colour triple: red, green and blue components in 0.0 .. 1.0.
struct ORMUND_EXPORT Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    friend bool operator==(const Color &a, const Color &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    friend bool operator!=(const Color &a, const Color &b) { return !(a == b); }
};

/// A 3D point or direction triple in model units.
struct ORMUND_EXPORT Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const Vec3 &a, const Vec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vec3 &a, const Vec3 &b) { return !(a == b); }
};

} // namespace ormund

Q_DECLARE_METATYPE(ormund::Color)
Q_DECLARE_METATYPE(ormund::Vec3)
