#pragma once

// Test support: pointer events delivered to a widget at once, where QTest has no form for
// them (a wheel turn) or its form goes through the window system (a motion with no button
// held warps the real pointer, whose motion arrives later).

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QWheelEvent>
#include <QWidget>

namespace tessaly::testing {

/// Sends one wheel turn of @p delta_y (eighths of a degree) to @p widget at its centre.
inline void turn_wheel(QWidget *widget, int delta_y)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta_y), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

/// Sends a pointer motion to @p pos (widget coordinates) with @p buttons held to @p widget.
inline void send_motion(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace tessaly::testing
