// The floating labels over the view: rotation, coordinate and segment readouts and the hints.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_maths_p.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <tessaly/widgets/overlay_label_p.h>

#include <QLabel>
#include <QPainter>

namespace tessaly {

namespace {

// White rounded box, black text.
const overlay_label::Look OVERLAY_LOOK{Qt::white, Qt::black, 8, 4, 6.0};

// Top-left corner of the hints, in viewport pixels; also where a readout goes when its
// anchor cannot be projected.
constexpr QPoint HINTS_CORNER(10, 10);
// Shorter segments show no segment readout.
constexpr double MIN_SEGMENT_LENGTH = 1e-10;

/// A readout or the hints over the view: a frameless tool window that paints its own box
/// and text, so that it reads the same with and without a compositor.
class OverlayLabel : public QLabel
{
public:
    explicit OverlayLabel(QWidget *owner)
        : QLabel(owner, Qt::Tool | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // On X11 the attribute alone leaves a top-level window in the pointer's way.
        setWindowFlag(Qt::WindowTransparentForInput, true);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFont(overlay_label::font());
        hide();
    }

    void setVisible(bool visible) override { QLabel::setVisible(visible && overlay_label::may_show(*this)); }
    QSize sizeHint() const override { return overlay_label::size(fontMetrics(), lines(), OVERLAY_LOOK); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!painter.isActive()) {
            return;
        }
        painter.setFont(font());
        overlay_label::paint(painter, rect(), fontMetrics(), lines(), OVERLAY_LOOK);
    }

private:
    QStringList lines() const { return text().split(QLatin1Char('\n')); }
};

/// Moves @p label to the viewport position that @p where computes, or to @p fallback when
/// that fails (no window to project through).
template<typename Where>
void place_or(QLabel *label, const QPoint &fallback, Where &&where)
{
    QPoint at = fallback;
    ormund::catching([&] { at = where(); }, [](const ormund::ErrorReport &) {});
    label->move(label->parentWidget()->mapToGlobal(at));
}

} // namespace

using Mode = SolidViewportPrivate::Mode;

void SolidViewportPrivate::make_overlays()
{
    overlays.rotation = new OverlayLabel(q);
    overlays.preview_info = new OverlayLabel(q);
    overlays.segment_length = new OverlayLabel(q);
    overlays.hints = new OverlayLabel(q);
    for (QWidget *overlay : {overlays.rotation, overlays.preview_info, overlays.segment_length, overlays.hints}) {
        overlay_exposures->watch(overlay);
    }
}

void SolidViewportPrivate::reposition_overlays()
{
    if (overlays.hints && overlays.hints->isVisible()) {
        overlays.hints->move(q->mapToGlobal(HINTS_CORNER));
    }
}

QPoint SolidViewportPrivate::project(const ormund::Vec3 &point) const
{
    Standard_Integer x = 0;
    Standard_Integer y = 0;
    view->Convert(point.x, point.y, point.z, x, y);
    return {x, y};
}

void SolidViewportPrivate::update_hints_label()
{
    const char *text = nullptr;
    if (mode == Mode::EditingPolyline) {
        text = polyline.selected_vertex ? HINTS_EDIT_MOVE : HINTS_EDIT_SELECT;
    } else {
        text = polyline.points.isEmpty() ? HINTS_FIRST : HINTS_NORMAL;
    }
    overlays.hints->setText(QString::fromLatin1(text));
    overlays.hints->adjustSize();
    overlays.hints->move(q->mapToGlobal(HINTS_CORNER));
    overlays.hints->show();
    overlays.hints->raise();
}

void SolidViewportPrivate::show_preview_info(const ormund::Vec3 &cursor_pt, const ormund::Vec3 &last_pt,
                                             const std::optional<QPoint> &screen_xy)
{
    using viewport::Readout;
    const double length = viewport::distance(cursor_pt, last_pt);

    QLabel *info = overlays.preview_info;
    info->setText(viewport::coordinate_text(cursor_pt));
    info->adjustSize();
    place_or(info, HINTS_CORNER, [&] {
        const QPoint anchor = screen_xy ? *screen_xy : project(cursor_pt);
        return viewport::readout_corner(Readout::Coordinate, anchor, info->size(), q->size());
    });
    info->show();
    info->raise();

    QLabel *segment = overlays.segment_length;
    if (length < MIN_SEGMENT_LENGTH) {
        segment->hide();
        return;
    }
    const ormund::Vec3 middle{(cursor_pt.x + last_pt.x) / 2.0, (cursor_pt.y + last_pt.y) / 2.0,
                              (cursor_pt.z + last_pt.z) / 2.0};
    segment->setText(viewport::segment_text(length));
    segment->adjustSize();
    place_or(segment, QPoint(q->width() / 2, q->height() / 2), [&] {
        return viewport::readout_corner(Readout::Segment, project(middle), segment->size(), q->size());
    });
    segment->show();
    segment->raise();
}

void SolidViewportPrivate::show_rotation_label(const QString &axis_name, double angle_deg)
{
    QLabel *label = overlays.rotation;
    label->setText(viewport::rotation_text(axis_name, angle_deg));
    label->adjustSize();
    place_or(label, HINTS_CORNER, [&] {
        return viewport::readout_corner(viewport::Readout::Rotation, project(gizmo->origin()), label->size(),
                                        q->size());
    });
    label->show();
}

} // namespace tessaly
