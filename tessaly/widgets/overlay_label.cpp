#include <tessaly/widgets/overlay_label_p.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace tessaly::overlay_label {

QFont font()
{
    QFont font(QStringLiteral("Monospace"), 9);
    font.setStyleHint(QFont::TypeWriter);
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
        painter.drawText(rect.left() + look.padding_x, rect.top() + look.padding_y + i * line_height + metrics.ascent(),
                         lines.at(i));
    }
}

} // namespace tessaly::overlay_label
