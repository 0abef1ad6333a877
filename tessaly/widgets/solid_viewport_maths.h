#pragma once

// Pure computations of the 3D viewport, free of any widget or view. Internal to the
// solid_viewport library and its tests; not installed.

#include <tessaly/widgets/solid_viewport_export.h>

#include <ormund/models/value_types.h>

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

namespace tessaly::viewport {

/// The pointer step from @p previous to @p current, computed without overflow and clamped
/// to the int range.
SOLID_VIEWPORT_EXPORT QPoint pixel_step(const QPoint &previous, const QPoint &current);

/// Whether one pointer step from @p previous to @p current turns a press into a drag:
/// strictly more than 2 px along x or along y.
SOLID_VIEWPORT_EXPORT bool is_drag_step(const QPoint &previous, const QPoint &current);

/// Whether the pointer at (@p x, @p y) is strictly more than 2 px (straight-line distance)
/// from where a manipulator drag began.
SOLID_VIEWPORT_EXPORT bool is_beyond_drag_start(int start_x, int start_y, int x, int y);

/// Whether a click with @p modifiers replaces the selection (neither Ctrl nor Shift held).
SOLID_VIEWPORT_EXPORT bool replaces_selection(Qt::KeyboardModifiers modifiers);

/// Cursor over a manipulator hover tag: an arrow moves, a ring turns; none for no tag.
SOLID_VIEWPORT_EXPORT std::optional<Qt::CursorShape> hover_cursor(const std::optional<QString> &tag);

/// A point rounded per coordinate to whole model units, ties to the even one.
SOLID_VIEWPORT_EXPORT ormund::Vec3 round_point(const ormund::Vec3 &point);

} // namespace tessaly::viewport
