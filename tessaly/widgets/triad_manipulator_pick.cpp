// Screen-space picking of arrow tips and rings, and the hover highlight.

#include <tessaly/widgets/triad_manipulator.h>

#include "triad_manipulator_p.h"

#include <ormund/support/error_guard.h>

#include <limits>

namespace tessaly {

using namespace triad;

namespace {

// Gives 25 samples per quarter ring. At the nominal size the radius is 110 * 0.6 = 66 px and the
// quarter about 104 px long, so samples average some 4 px apart, well within the 18 px pick
// distance.
constexpr int RING_SAMPLE_INTERVALS = 24;

/// Runs a pick; a failed screen conversion is logged at debug level under @p where and picks nothing.
template<typename Pick>
std::optional<Grip> logged_pick(const char *where, Pick &&pick)
{
    std::optional<Grip> found;
    ormund::catching([&] { found = pick(); },
                     [where](const ormund::ErrorReport &report) {
                         qCDebug(lcTriadManipulator).noquote() << ormund::with_trace(
                             QStringLiteral("%1: view conversion failed: %2").arg(QLatin1String(where), report.text),
                             report);
                     });
    return found;
}

} // namespace

// Returns the first arrow whose tip is within 18 px, the limit included, not the nearest: where
// tips overlap on screen, x goes before y and y before z. Tips are placed with the length of the
// last redraw, so nothing can be picked before the trihedron exists.
std::optional<Grip> TriadManipulatorPrivate::pick_axis_screen(int sx, int sy) const
{
    if (view.IsNull() || trihedron.IsNull())
        return std::nullopt;
    return logged_pick("_pick_axis_screen", [&]() -> std::optional<Grip> {
        // Built inside the pick, so that the exception for a view without a window is logged and
        // counts as no hit.
        const PixelProjector to_pixel(view);
        for (const Grip arrow : ARROWS) {
            const auto [tip_sx, tip_sy] = to_pixel(tip(row(arrow).a, trihedron_len_world).XYZ());
            if (pixel_distance(sx, sy, tip_sx, tip_sy) <= TRIHEDRON_PICK_PX)
                return arrow;
        }
        return std::nullopt;
    });
}

// Takes the distance to a ring as that of its nearest sample. Here too the first ring in range
// wins over a closer one later in RINGS.
std::optional<Grip> TriadManipulatorPrivate::pick_ring_screen(int sx, int sy) const
{
    if (view.IsNull() || trihedron.IsNull())
        return std::nullopt;
    return logged_pick("_pick_ring_screen", [&]() -> std::optional<Grip> {
        const PixelProjector to_pixel(view);
        const double radius = trihedron_len_world * RING_RADIUS_RATIO;
        for (const Grip ring : RINGS) {
            const gp_XYZ &a = frame[std::size_t(row(ring).a)];
            const gp_XYZ &b = frame[std::size_t(row(ring).b)];
            double min_dist = std::numeric_limits<double>::infinity();
            for (int i = 0; i <= RING_SAMPLE_INTERVALS; ++i) {
                const auto [psx, psy] = to_pixel(ring_sample(origin, radius, a, b, i, RING_SAMPLE_INTERVALS));
                const double d = pixel_distance(sx, sy, psx, psy);
                if (d < min_dist)
                    min_dist = d;
            }
            if (min_dist <= TRIHEDRON_PICK_PX)
                return ring;
        }
        return std::nullopt;
    });
}

// Keeps the precedence of press(), so the highlighted grip is the one a press at that pixel would
// take.
std::optional<Grip> TriadManipulatorPrivate::hover_grip(int sx, int sy) const
{
    if (const std::optional<Grip> arrow = pick_axis_screen(sx, sy))
        return arrow;
    return pick_ring_screen(sx, sy);
}

// Moves the highlight from the old grip to the new one with a single viewer update. An unchanged
// grip returns early, which spares a redraw on each pointer move.
void TriadManipulatorPrivate::apply_hover(const std::optional<Grip> &new_hover)
{
    if (new_hover == hovered || context.IsNull())
        return;
    if (hovered)
        restyle(*hovered, false);
    // Kept current because update_rings() and update_axis_shafts() read it to choose the look when
    // they rebuild.
    hovered = new_hover;
    if (new_hover)
        restyle(*new_hover, true);
    context->UpdateCurrentViewer();
}

std::optional<QString> TriadManipulator::handle_hover(int sx, int sy)
{
    std::optional<QString> tag;
    ormund::guarded(lcTriadManipulator(), "handle_hover", [&] {
        const std::optional<Grip> grip = d->hover_grip(sx, sy);
        // Read before apply_hover() overwrites it; otherwise the change could not be detected. The
        // tag is returned on each call, but the signal is sent only when the grip differs.
        const std::optional<Grip> old_hover = d->hovered;
        d->apply_hover(grip);
        tag = grip ? std::optional<QString>(tag_of(*grip)) : std::nullopt;
        if (grip != old_hover)
            Q_EMIT hover_changed(tag);
    });
    return tag;
}

} // namespace tessaly
