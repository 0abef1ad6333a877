#pragma once

// Shared helpers of the viewport's tests: shapes, pixel reads of the view, pick
// priorities and a capture of the viewport's log.

#include <tessaly/widgets/solid_viewport.h>

#include <AIS_InteractiveContext.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Image_PixMap.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>
#include <Select3D_SensitiveEntity.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>

#include <QColor>
#include <QList>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <optional>

namespace viewport_test {

/// An axis-aligned box centred on @p centre with edge length @p size.
inline TopoDS_Shape make_box(double size = 20.0, const gp_Pnt &centre = gp_Pnt(0.0, 0.0, 0.0))
{
    const gp_Pnt corner(centre.X() - size / 2.0, centre.Y() - size / 2.0, centre.Z() - size / 2.0);
    return BRepPrimAPI_MakeBox(corner, size, size, size).Shape();
}

/// Whether the view has a native window bound.
inline bool has_window(const Handle(V3d_View) &view)
{
    return !view.IsNull() && !view->Window().IsNull();
}

/// The view rendered into memory.
class ViewImage
{
public:
    explicit ViewImage(const Handle(V3d_View) &view)
    {
        Standard_Integer w = 0;
        Standard_Integer h = 0;
        view->Window()->Size(w, h);
        _image.InitZero(Image_Format_RGB, w, h);
        _ok = view->ToPixMap(_image, w, h);
    }

    bool ok() const { return _ok; }
    int width() const { return int(_image.Width()); }
    int height() const { return int(_image.Height()); }

    /// Colour at window pixel (@p x, @p y), y downward.
    QColor at(int x, int y) const
    {
        // Rows are addressed from the top whatever the storage order.
        const Quantity_ColorRGBA c = _image.PixelColor(x, y);
        return QColor::fromRgbF(float(c.GetRGB().Red()), float(c.GetRGB().Green()), float(c.GetRGB().Blue()));
    }
    QColor centre() const { return at(width() / 2, height() / 2); }
    QColor at(const QPoint &p) const { return at(p.x(), p.y()); }

private:
    Image_PixMap _image;
    bool _ok = false;
};

/// The window pixel onto which @p point projects.
inline QPoint pixel_of(const Handle(V3d_View) &view, const gp_Pnt &point)
{
    Standard_Integer x = 0;
    Standard_Integer y = 0;
    view->Convert(point.X(), point.Y(), point.Z(), x, y);
    return {x, y};
}

/// A lit red surface: red clearly above green and blue.
inline bool is_reddish(const QColor &c)
{
    return c.redF() > 0.3 && c.redF() > 2.0 * c.greenF() && c.redF() > 2.0 * c.blueF();
}

/// Whether two colours differ by at most @p tolerance per channel (0..1).
inline bool close_to(const QColor &a, const QColor &b, double tolerance = 0.02)
{
    return qAbs(a.redF() - b.redF()) <= tolerance && qAbs(a.greenF() - b.greenF()) <= tolerance
           && qAbs(a.blueF() - b.blueF()) <= tolerance;
}

/// Pick priorities of the owners of @p object's selection in @p mode; empty when that
/// selection was never computed.
inline QList<int> owner_priorities(const Handle(AIS_InteractiveObject) &object, int mode = 0)
{
    QList<int> priorities;
    if (object.IsNull() || !object->HasSelection(mode)) {
        return priorities;
    }
    for (const Handle(SelectMgr_SensitiveEntity) &entity : object->Selection(mode)->Entities()) {
        const Handle(SelectMgr_EntityOwner) owner = entity->BaseSensitive()->OwnerId();
        if (!owner.IsNull()) {
            priorities.append(owner->Priority());
        }
    }
    return priorities;
}

/// Whether the pick mode @p mode is active on @p object in @p context.
inline bool is_mode_active(const Handle(AIS_InteractiveContext) &context, const Handle(AIS_InteractiveObject) &object,
                           int mode = 0)
{
    TColStd_ListOfInteger modes;
    context->ActivatedModes(object, modes);
    for (const Standard_Integer m : modes) {
        if (m == mode) {
            return true;
        }
    }
    return false;
}

/// Collects the messages of the viewport's logging category while alive.
class LogCapture
{
public:
    LogCapture()
    {
        messages().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QString::fromLatin1(context.category) == QLatin1String("tessaly.widgets.solid_viewport")) {
            messages().append(message);
        } else if (previous()) {
            previous()(type, context, message);
        }
    }
};

} // namespace viewport_test
