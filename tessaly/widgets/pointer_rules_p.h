#pragma once

// The pointer rules both viewers follow. Internal to the viewer core; not installed.

#include <QPoint>
#include <Qt>
#include <QtGlobal>

namespace tessaly::viewer_core {

/// Largest pointer step, per axis, that still belongs to a click.
constexpr qint64 CLICK_STEP_PX = 2;
/// Largest straight-line distance from where a manipulator drag began that still belongs
/// to a click.
constexpr double CLICK_RADIUS_PX = 2.0;

/// The difference @p to - @p from of two pixel coordinates, in a type that holds the
/// difference of any two ints (pointer events can carry coordinates at the int limits).
qint64 pixel_difference(int from, int to);

/// The pointer step from @p previous to @p current, computed without overflow and clamped
/// to the int range.
QPoint pixel_step(const QPoint &previous, const QPoint &current);

/// Whether one pointer step from @p previous to @p current turns a press into a drag:
/// strictly more than 2 px along x or along y.
bool is_drag_step(const QPoint &previous, const QPoint &current);

/// Whether the pointer at (@p x, @p y) is strictly more than 2 px (straight-line distance)
/// from where a manipulator drag began at (@p start_x, @p start_y).
bool is_beyond_drag_start(int start_x, int start_y, int x, int y);

/// Whether a click with @p modifiers replaces the selection (neither Ctrl nor Shift held).
bool replaces_selection(Qt::KeyboardModifiers modifiers);

/// Zoom factor of one wheel event: 1.2 for a positive vertical angle delta, 0.8 otherwise.
double wheel_zoom_factor(int angle_delta_y);

/// @p value + @p offset clamped to the int range.
int offset_clamped(int value, qint64 offset);

} // namespace tessaly::viewer_core
