#pragma once

// Private to the triad_manipulator module: shared by its source files, not installed.

#include <tessaly/widgets/triad_manipulator.h>

#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcTriadManipulator)

namespace tessaly::triad {

struct Rgb {
    double r;
    double g;
    double b;
};

inline constexpr double PI = 3.14159265358979323846;

inline constexpr int TRIHEDRON_SCREEN_PX = 110;
inline constexpr int TRIHEDRON_PICK_PX = 18;
inline constexpr double RING_RADIUS_RATIO = 0.6;
inline constexpr double ROTATION_DEG_PER_PX = 0.5;

inline constexpr Rgb PLANE_U_COLOR{1.0, 0.55, 0.0};
inline constexpr Rgb PLANE_V_COLOR{0.0, 0.75, 0.75};
inline constexpr Rgb PLANE_N_COLOR{0.65, 0.65, 0.65};
inline constexpr Rgb PLANE_U_HOVER{1.0, 0.9, 0.0};
inline constexpr Rgb PLANE_V_HOVER{0.0, 1.0, 1.0};
inline constexpr Rgb PLANE_N_HOVER{1.0, 1.0, 1.0};

inline constexpr double AXIS_WIDTH_NORMAL = 3.0;
inline constexpr double AXIS_WIDTH_HOVER = 5.0;
inline constexpr double RING_WIDTH_NORMAL = 2.0;
inline constexpr double RING_WIDTH_HOVER = 4.0;

inline Quantity_Color to_color(const Rgb &rgb)
{
    return Quantity_Color(rgb.r, rgb.g, rgb.b, Quantity_TOC_RGB);
}

inline gp_Pnt to_pnt(const TriadVector &v)
{
    return gp_Pnt(v.x, v.y, v.z);
}

inline gp_Dir to_dir(const TriadVector &v)
{
    return gp_Dir(v.x, v.y, v.z);
}

/// origin + direction * length, coordinate by coordinate.
inline TriadVector along(const TriadVector &origin, const TriadVector &direction, double length)
{
    return {origin.x + direction.x * length, origin.y + direction.y * length, origin.z + direction.z * length};
}

/// The exception's type and message, for the debug log.
inline QString describe(const Standard_Failure &failure)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(failure.DynamicType()->Name()),
                                        QString::fromUtf8(failure.GetMessageString()));
}

/// Converts model points to window pixels as V3d_View::Convert does, reading the window size once
/// rather than at every point (each read is a round trip to the window system).
class PixelProjector
{
public:
    /// Throws V3d_UnMapped when the view has no window, as V3d_View::Convert does.
    explicit PixelProjector(const Handle(V3d_View) &view);
    std::pair<int, int> operator()(const TriadVector &p) const;

private:
    Handle(Graphic3d_Camera) _camera;
    int _width = 0;
    int _height = 0;
};

} // namespace tessaly::triad
