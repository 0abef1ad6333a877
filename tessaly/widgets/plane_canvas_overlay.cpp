// The information pill that follows the pointer over the canvas.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/plane_canvas_p.h>
#include <tessaly/widgets/pointer_rules_p.h>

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
// Inner margin around the text, on every side.
constexpr int PADDING = 5;
// Left edge of the pill = pointer x + OFFSET_X.
constexpr int OFFSET_X = 16;
// Top edge of the pill = pointer y + OFFSET_Y - text height.
constexpr int OFFSET_Y = -6;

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
    const QSize box(max_w + 2 * PADDING, total_h + 2 * PADDING);

    // Pointer offsets are added in a wide type: the pointer may stand at the int limits.
    using viewer_core::offset_clamped;
    QPoint origin;
    QRect bounds(0, 0, UNPARENTED_BOUND, UNPARENTED_BOUND);
    if (const QWidget *owner = parentWidget()) {
        origin = owner->mapToGlobal(QPoint(0, 0));
        bounds = QRect(origin, owner->size());
    }
    const QPoint pointer(offset_clamped(origin.x(), cx), offset_clamped(origin.y(), cy));
    const QPoint wanted(offset_clamped(pointer.x(), OFFSET_X), offset_clamped(pointer.y(), qint64(OFFSET_Y) - total_h));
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
        painter.drawText(PADDING, PADDING + i * line_h + _fm.ascent(), _lines.at(i));
    }
}

} // namespace tessaly
