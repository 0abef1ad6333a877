// The information pill that follows the pointer over the canvas.

#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/overlay_label_p.h>
#include <tessaly/widgets/plane_canvas_p.h>

#include <QPainter>

namespace tessaly {

namespace {

// Distance kept between the pill and the edges of its bounds.
constexpr int PILL_MARGIN = 2;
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
    if (lines.isEmpty() || !overlay_label::may_show(*this)) {
        clear();
        return;
    }
    _lines = lines;
    const int total_h = _fm.height() * int(lines.size());
    const QSize box = overlay_label::size(_fm, lines, pill_look(_bg_color, _text_color, PADDING));

    // Placed in the owner's coordinates, where the pointer is given, then moved to the screen.
    QPoint origin;
    QSize bounds(UNPARENTED_BOUND, UNPARENTED_BOUND);
    if (const QWidget *owner = parentWidget()) {
        origin = owner->mapToGlobal(QPoint(0, 0));
        bounds = owner->size();
    }
    const QPoint at = overlay_label::corner(QPoint(cx, cy), QPoint(OFFSET_X, OFFSET_Y - total_h), box, bounds, PILL_MARGIN);
    setGeometry(QRect(origin + at, box));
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
