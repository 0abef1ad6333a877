#pragma once

// Shared by the OCCT viewers: where their floating readouts stand and how they look, a
// rounded box with lines of monospace text that the readout window paints itself. A
// top-level window that leaves its background to a style sheet on a translucent window
// shows none on Qt 6.4.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QStringList>

class QFontMetrics;
class QPainter;
class QRect;
class QWidget;

namespace tessaly::overlay_label {

/// How a readout box looks.
struct Look {
    QColor background;
    QColor text;
    /// Space between the text and the left and right edges.
    int padding_x = 0;
    /// Space between the text and the top and bottom edges.
    int padding_y = 0;
    /// Radius of the rounded corners, in pixels.
    qreal radius = 0.0;
};

/// Top-left corner of a readout of size @p box whose corner would stand at @p anchor +
/// @p offset, in the coordinates of an area of size @p area (the viewer): kept @p margin px
/// inside the area, the right and bottom edges applied first and the left and top edges
/// last, so that a readout larger than the area starts at the left or top margin. Worked
/// out in a wide type: the anchor (a pointer position, a projected point) may lie anywhere
/// in the int range.
QPoint corner(const QPoint &anchor, const QPoint &offset, const QSize &box, const QSize &area, int margin);

/// Whether @p overlay, a readout window over its parent viewer, may be shown: not while the
/// viewer is hidden (its window closed, say), where it would float over nothing and, shown
/// after the close, keep the application running.
bool may_show(const QWidget &overlay);

/// The readouts' font: the platform's fixed-width font at 9 points.
QFont font();

/// Size of the box that holds @p lines written with @p metrics.
QSize size(const QFontMetrics &metrics, const QStringList &lines, const Look &look);

/// Paints the box filling @p rect and @p lines in it, one under the other, with @p painter,
/// whose font @p metrics describes.
void paint(QPainter &painter, const QRect &rect, const QFontMetrics &metrics, const QStringList &lines,
           const Look &look);

} // namespace tessaly::overlay_label
