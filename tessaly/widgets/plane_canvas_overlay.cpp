// The information pill that follows the pointer over the canvas.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/overlay_label_p.h>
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

// Bounds of the pill when it has no parent: the screen position range it may take.
constexpr int UNPARENTED_BOUND = 9999;
// Inner margin around the text, on every side.
constexpr int PADDING = 5;
// Left edge of the pill = pointer x + OFFSET_X.
constexpr int OFFSET_X = 16;
// Top edge of the pill = pointer y + OFFSET_Y - text height.
constexpr int OFFSET_Y = -6;
// Corner radius of the pill.
constexpr qreal PILL_RADIUS = 4.0;

overlay_label::Look pill_look(const QColor &background, const QColor &text, int padding)
{
    return {background, text, padding, padding, PILL_RADIUS};
}

} // namespace

SketchOverlayWidget::SketchOverlayWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , _font(overlay_label::font())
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
    const int total_h = _fm.height() * int(lines.size());
    const QSize box = overlay_label::size(_fm, lines, pill_look(_bg_color, _text_color, PADDING));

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
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    painter.setFont(_font);
    overlay_label::paint(painter, rect(), _fm, _lines, pill_look(_bg_color, _text_color, PADDING));
}

} // namespace tessaly
