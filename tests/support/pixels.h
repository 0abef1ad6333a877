#pragma once

// Test support: where a model point is drawn, the view rendered into memory, and colour
// comparisons for reading it.

#include <Image_PixMap.hxx>
#include <Quantity_Color.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QtGlobal>

#include <cstdlib>

namespace tessaly::testing {

/// Whether @p view has a native window bound.
inline bool has_window(const Handle(V3d_View) & view)
{
    return !view.IsNull() && !view->Window().IsNull();
}

/// The window pixel (x right, y down) onto which @p point projects.
inline QPoint pixel_of(const Handle(V3d_View) & view, const gp_Pnt &point)
{
    Standard_Integer x = 0;
    Standard_Integer y = 0;
    view->Convert(point.X(), point.Y(), point.Z(), x, y);
    return {x, y};
}

/// The view rendered off-screen into memory (V3d_View::ToPixMap), at the window's size.
class ViewImage
{
public:
    explicit ViewImage(const Handle(V3d_View) & view)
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
    /// The whole frame as an image.
    QImage image() const
    {
        QImage image(width(), height(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x)
                image.setPixelColor(x, y, at(x, y));
        }
        return image;
    }

private:
    Image_PixMap _image;
    bool _ok = false;
};

/// How OCCT shows @p linear, a colour in linear RGB, on screen (sRGB).
inline QColor shown_color(const Quantity_Color &linear)
{
    Standard_Real r = 0.0;
    Standard_Real g = 0.0;
    Standard_Real b = 0.0;
    linear.Values(r, g, b, Quantity_TOC_sRGB);
    return QColor::fromRgbF(float(r), float(g), float(b));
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

/// Whether two colours differ by more than @p tolerance in some channel (0..255).
inline bool colors_differ(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) > tolerance || std::abs(a.green() - b.green()) > tolerance
        || std::abs(a.blue() - b.blue()) > tolerance;
}

} // namespace tessaly::testing
