// The floating labels over the view: rotation, coordinate and segment readouts and the hints.

#include <tessaly/widgets/solid_viewport.h>
#include <tessaly/widgets/solid_viewport_p.h>

#include <QLabel>

namespace tessaly {

namespace {

constexpr auto OVERLAY_STYLE = "QLabel { background: rgb(255,255,255); color: black; border-radius: 6px; "
                               "padding: 4px 8px; font-family: monospace; }";

QLabel *make_overlay(QWidget *owner)
{
    auto *label = new QLabel(owner, Qt::Tool | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QString::fromLatin1(OVERLAY_STYLE));
    label->hide();
    return label;
}

} // namespace

void SolidViewportPrivate::make_overlays()
{
    overlays.rotation = make_overlay(q);
    overlays.preview_info = make_overlay(q);
    overlays.segment_length = make_overlay(q);
    overlays.hints = make_overlay(q);
}

void SolidViewportPrivate::reposition_overlays()
{
    if (overlays.hints && overlays.hints->isVisible()) {
        overlays.hints->move(q->mapToGlobal(QPoint(10, 10)));
    }
}

void SolidViewportPrivate::update_hints_label()
{
}

void SolidViewportPrivate::show_preview_info(const ormund::Vec3 &, const ormund::Vec3 &, const std::optional<QPoint> &)
{
}

} // namespace tessaly
