#pragma once

#include <tessaly/widgets/plane_canvas.h>

#include <QMouseEvent>
#include <QScopedValueRollback>

/// The host's sketch canvas, telling whether it is handling a left release: the release
/// that ends a move or reshape drag commits it to the registry.
class SketchCanvas : public tessaly::PlaneCanvas
{
public:
    using PlaneCanvas::PlaneCanvas;

    bool is_releasing() const { return _releasing; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QScopedValueRollback<bool> releasing(_releasing, event->button() == Qt::LeftButton);
        PlaneCanvas::mouseReleaseEvent(event);
    }

private:
    bool _releasing = false;
};
