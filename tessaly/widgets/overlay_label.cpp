/*
 * Works out the geometry of a floating text box and draws it. A caller takes font(), passes its
 * metrics to size() for the box, places that box with corner(), and hands the same metrics, lines
 * and look to paint(). size() and paint() must agree on line height and padding, or the text would
 * run out of the box.
 */
#include <tessaly/widgets/overlay_label_p.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace tessaly::overlay_label {

namespace {

constexpr int POINT_SIZE = 9;

/// One coordinate of corner().
int along(int anchor, int offset, int box, int area, int margin)
{
    const qint64 wanted = qint64(anchor) + offset;
    // With area 800, box 120 and margin 8, last is 672, so a wanted 712 becomes 672. A box of 900
    // gives last = -108, and the result is the margin, 8.
    const qint64 last = qint64(area) - box - margin;
    return int(std::clamp<qint64>(std::max<qint64>(margin, std::min(wanted, last)), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

QPoint corner(const QPoint &anchor, const QPoint &offset, const QSize &box, const QSize &area, int margin)
{
    return {along(anchor.x(), offset.x(), box.width(), area.width(), margin),
            along(anchor.y(), offset.y(), box.height(), area.height(), margin)};
}

bool may_show(const QWidget &overlay)
{
    const QWidget *viewer = overlay.parentWidget();
    // isVisible() is also false while an ancestor of the viewer is hidden.
    return !viewer || viewer->isVisible();
}

QFont font()
{
    // The platform's fixed-width font rather than a family name of ours.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(POINT_SIZE);
    return font;
}

QSize size(const QFontMetrics &metrics, const QStringList &lines, const Look &look)
{
    int width = 0;
    for (const QString &line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {width + 2 * look.padding_x, metrics.height() * int(lines.size()) + 2 * look.padding_y};
}

void paint(QPainter &painter, const QRect &rect, const QFontMetrics &metrics, const QStringList &lines,
           const Look &look)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(look.background);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect, look.radius, look.radius, Qt::AbsoluteSize);
    painter.setPen(look.text);
    const int line_height = metrics.height();
    for (int i = 0; i < lines.size(); ++i) {
        // drawText() takes the baseline, not the top of the line, hence the ascent.
        painter.drawText(rect.left() + look.padding_x, rect.top() + look.padding_y + i * line_height + metrics.ascent(),
                         lines.at(i));
    }
}

} // namespace tessaly::overlay_label
