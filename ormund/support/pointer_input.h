#pragma once

// Pointer rules both viewers share.

#include <ormund/ormund_export.h>

#include <QPoint>

namespace ormund {

/// Zoom factor of one wheel event: 1.2 for a positive vertical angle delta, 0.8 otherwise.
ORMUND_EXPORT double wheel_zoom_factor(int angle_delta_y);

/// Whether one pointer step from @p previous to @p current turns a press into a drag:
/// strictly more than 2 px along x or along y. Computed without overflow.
ORMUND_EXPORT bool is_drag_step(const QPoint &previous, const QPoint &current);

} // namespace ormund
