// The information pill that follows the pointer over the canvas.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <QPainter>

#include <algorithm>

namespace tessaly {

namespace canvas {

namespace {

// Distance kept between the pill and the edges of its bounds.
constexpr int PILL_MARGIN = 2;

} // namespace

QPoint pill_position(const QPoint &wanted, const QSize &box, const QRect &bounds)
{
    const int x = std::max(bounds.left() + PILL_MARGIN,
                           std::min(wanted.x(), bounds.left() + bounds.width() - box.width() - PILL_MARGIN));
    const int y = std::max(bounds.top() + PILL_MARGIN,
                           std::min(wanted.y(), bounds.top() + bounds.height() - box.height() - PILL_MARGIN));
    return {x, y};
}

} // namespace canvas

namespace {

QFont pill_font()
{
    QFont font(QStringLiteral("Monospace"), 9);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Bounds of the pill when it has no parent: the screen position range it may take.
constexpr int UNPARENTED_BOUND = 9999;

} // namespace

SketchOverlayWidget::SketchOverlayWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , _font(pill_font())
    , _fm(_font)
    , _bg_color(20, 20, 20, 255)
    , _text_color(255, 255, 255, 255)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // On X11 the attribute alone leaves a top-level window in the pointer's way: the canvas
    // beneath would get a leave event and hide the pill whenever the pill covers the pointer.
    setWindowFlag(Qt::WindowTransparentForInput, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    hide();
}

SketchOverlayWidget::~SketchOverlayWidget() = default;

void SketchOverlayWidget::update_info(const QStringList &lines, int cx, int cy)
{
    if (lines.isEmpty()) {
        clear();
        return;
    }
    _lines = lines;
    const int line_h = _fm.height();
    int max_w = 0;
    for (const QString &line : lines) {
        max_w = std::max(max_w, _fm.horizontalAdvance(line));
    }
    const int total_h = line_h * int(lines.size());
    const QSize box(max_w + 2 * _PADDING, total_h + 2 * _PADDING);

    QPoint pointer(cx, cy);
    QRect bounds(0, 0, UNPARENTED_BOUND, UNPARENTED_BOUND);
    if (const QWidget *owner = parentWidget()) {
        pointer = owner->mapToGlobal(pointer);
        bounds = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    }
    const QPoint wanted(pointer.x() + _OFFSET_X, pointer.y() + _OFFSET_Y - total_h);
    setGeometry(QRect(canvas::pill_position(wanted, box, bounds), box));
    show();
    update();
}

void SketchOverlayWidget::clear()
{
    _lines.clear();
    hide();
}

void SketchOverlayWidget::paintEvent(QPaintEvent *)
{
    if (_lines.isEmpty()) {
        return;
    }
    const int line_h = _fm.height();
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(_font);
    painter.setBrush(_bg_color);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect(), 4, 4, Qt::AbsoluteSize);
    painter.setPen(_text_color);
    for (int i = 0; i < _lines.size(); ++i) {
        painter.drawText(_PADDING, _PADDING + i * line_h + _fm.ascent(), _lines.at(i));
    }
}

} // namespace tessaly
