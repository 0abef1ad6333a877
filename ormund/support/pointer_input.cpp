#include <ormund/support/pointer_input.h>

#include <QtGlobal>

#include <cstdlib>

namespace ormund {

namespace {

// Largest pointer step, per axis, that still belongs to a click.
constexpr qint64 CLICK_STEP_PX = 2;

} // namespace

double wheel_zoom_factor(int angle_delta_y)
{
    return angle_delta_y > 0 ? 1.2 : 0.8;
}

bool is_drag_step(const QPoint &previous, const QPoint &current)
{
    return std::llabs(qint64(current.x()) - qint64(previous.x())) > CLICK_STEP_PX
        || std::llabs(qint64(current.y()) - qint64(previous.y())) > CLICK_STEP_PX;
}

} // namespace ormund
