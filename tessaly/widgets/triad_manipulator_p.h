#pragma once

// Private to the triad_manipulator module: shared by its source files, not installed.

#include <tessaly/widgets/triad_manipulator.h>
#include <tessaly/widgets/triad_manipulator_maths_p.h>

#include <AIS_Shape.hxx>
#include <AIS_Trihedron.hxx>
#include <Quantity_Color.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcTriadManipulator)

namespace tessaly {

namespace triad {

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

/// The six parts of the manipulator the pointer can take: an arrow (drawn with a shaft along
/// it) or a quarter ring, named after the two frame axes of its plane.
enum class Grip { X, Y, Z, RingXY, RingYZ, RingXZ };

inline constexpr std::array<Grip, 3> ARROWS{Grip::X, Grip::Y, Grip::Z};
inline constexpr std::array<Grip, 3> RINGS{Grip::RingXY, Grip::RingYZ, Grip::RingXZ};

/// How a grip looks and which frame axes make it. A ring takes the colours of the axis it
/// turns about.
struct GripRow {
    const char *tag; ///< hover tag
    Rgb color; ///< normal colour
    Rgb hover_color; ///< colour while hovered
    double width; ///< normal line width
    double hover_width; ///< line width while hovered
    int a; ///< the arrow's axis, or the ring's first axis (0 x, 1 y, 2 z)
    int b; ///< the ring's second axis; -1 for an arrow
    const char *letter; ///< the ring's rotation axis letter; null for an arrow
};

inline constexpr std::array<GripRow, 6> GRIP_TABLE{{
    {"x", PLANE_U_COLOR, PLANE_U_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER, 0, -1, nullptr},
    {"y", PLANE_V_COLOR, PLANE_V_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER, 1, -1, nullptr},
    {"z", PLANE_N_COLOR, PLANE_N_HOVER, AXIS_WIDTH_NORMAL, AXIS_WIDTH_HOVER, 2, -1, nullptr},
    {"ring_xy", PLANE_N_COLOR, PLANE_N_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER, 0, 1, "Z"},
    {"ring_yz", PLANE_U_COLOR, PLANE_U_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER, 1, 2, "X"},
    {"ring_xz", PLANE_V_COLOR, PLANE_V_HOVER, RING_WIDTH_NORMAL, RING_WIDTH_HOVER, 0, 2, "Y"},
}};

inline const GripRow &row(Grip grip)
{
    return GRIP_TABLE[std::size_t(grip)];
}

/// The frame axis a ring turns about: the one of its plane's normal.
inline int rotation_axis(Grip ring)
{
    return 3 - row(ring).a - row(ring).b;
}

inline QString tag_of(Grip grip)
{
    return QString::fromLatin1(row(grip).tag);
}

inline Quantity_Color to_color(const Rgb &rgb)
{
    return Quantity_Color(rgb.r, rgb.g, rgb.b, Quantity_TOC_RGB);
}

/// Converts model points to window pixels as V3d_View::Convert does, reading the window size once
/// rather than at every point (each read is a round trip to the window system).
class PixelProjector
{
public:
    /// Throws V3d_UnMapped when the view has no window, as V3d_View::Convert does.
    explicit PixelProjector(const Handle(V3d_View) & view);
    std::pair<int, int> operator()(const gp_XYZ &p) const;

private:
    Handle(Graphic3d_Camera) _camera;
    int _width = 0;
    int _height = 0;
};

} // namespace triad

class TriadManipulatorPrivate
{
public:
    using Grip = triad::Grip;
    using Frame = std::array<gp_XYZ, 3>;

    /// A running axis drag: the dragged arrow's direction and the latest offset.
    struct AxisDrag {
        gp_XYZ axis;
        double offset = 0.0;
    };

    /// A running ring drag: the ring, its rotation axis at the press and the frame of the press.
    struct RingDrag {
        Grip ring;
        gp_XYZ axis;
        Frame pre_frame;
    };

    TriadManipulatorPrivate(TriadManipulator *manipulator, const Handle(AIS_InteractiveContext) & ctx,
                            const Handle(V3d_View) & v);

    // Validation and redraw (triad_manipulator.cpp)
    /// Whether @p candidate can be stored; logs a refusal naming @p where.
    bool accepts_origin(const gp_XYZ &candidate, const char *where) const;
    /// Whether the manipulator can be drawn in @p candidate; logs a refusal naming @p where.
    bool accepts_frame(const Frame &candidate, const char *where) const;
    /// Redraws when visible; a failure is logged under @p where and goes no further.
    void redraw_if_visible(const char *where);

    // Drawing (triad_manipulator_geometry.cpp)
    double compute_view_scale() const;
    void update_trihedron();
    void update_axis_shafts();
    void update_rings();
    void update_rotation_arc(double angle_deg);
    void clear_rings();
    void clear_axis_shafts();
    /// Gives a shaft or ring its look for the hover state and redisplays it.
    void restyle(Grip grip, bool hovered);

    // Picking (triad_manipulator_pick.cpp)
    std::optional<Grip> pick_axis_screen(int sx, int sy) const;
    std::optional<Grip> pick_ring_screen(int sx, int sy) const;
    std::optional<Grip> hover_grip(int sx, int sy) const;
    void apply_hover(const std::optional<Grip> &new_hover);

    // Drags (triad_manipulator_drag.cpp)
    bool press(int sx, int sy);
    void drag(int sx, int sy);
    void release();
    void cancel();
    double project_drag_onto_axis(double mouse_dx, double mouse_dy) const;
    double project_drag_onto_ring(double mouse_dx, double mouse_dy) const;
    void apply_triad_rotation(double angle_deg);

    gp_Pnt tip(int axis, double length) const { return gp_Pnt(origin + frame[std::size_t(axis)] * length); }

    TriadManipulator *const q;
    Handle(AIS_InteractiveContext) context;
    Handle(V3d_View) view;
    gp_XYZ origin;
    Frame frame{gp_XYZ(1.0, 0.0, 0.0), gp_XYZ(0.0, 1.0, 0.0), gp_XYZ(0.0, 0.0, 1.0)};
    Handle(AIS_Trihedron) trihedron;
    double trihedron_len_world = 1.5;
    /// The shafts and rings, by grip.
    std::array<Handle(AIS_Shape), 6> grips;
    Handle(AIS_Shape) rotation_arc;
    std::optional<Grip> hovered;
    std::optional<AxisDrag> axis_drag;
    std::optional<RingDrag> ring_drag;
    int drag_start_x = 0;
    int drag_start_y = 0;
    bool is_visible = false;
};

} // namespace tessaly
