#ifndef TESSALY_TESTS_GLYPH_TEST_SUPPORT_H
#define TESSALY_TESTS_GLYPH_TEST_SUPPORT_H

#include <tessaly/resources/glyph_source.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

#include <cstdlib>

namespace glyph_test {

// The single pixmap of a rendered icon, unpremultiplied.
inline QImage image_of(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Ink {
    int inked = 0; // pixels with any coverage
    int opaque = 0; // fully covered pixels
    int solid = 0; // pixels at least half covered
    int off_colour = 0; // well-covered pixels whose colour is not the expected one
};

// Counts the ink of @p image against @p colour. Antialiased edges keep the
// colour only approximately, so pixels below half coverage are not judged.
inline Ink ink_of(const QImage &image, const QColor &colour)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0) {
                continue;
            }
            ++ink.inked;
            if (alpha == 255) {
                ++ink.opaque;
            }
            if (alpha < 128) {
                continue;
            }
            ++ink.solid;
            const bool near = std::abs(qRed(pixel) - colour.red()) <= 4 && std::abs(qGreen(pixel) - colour.green()) <= 4
                && std::abs(qBlue(pixel) - colour.blue()) <= 4;
            if (!near) {
                ++ink.off_colour;
            }
        }
    }
    return ink;
}

#ifdef GLYPH_OVERRIDES_RCC
// Mounts the tests' replacement icons (resources/overrides, compiled into the binary
// resource GLYPH_OVERRIDES_RCC) under the override prefix for its lifetime.
class OverrideScope
{
public:
    OverrideScope()
        : _registered(QResource::registerResource(path()))
    {
    }
    ~OverrideScope()
    {
        QResource::unregisterResource(path());
        tessaly::clear_icon_cache();
    }
    OverrideScope(const OverrideScope &) = delete;
    OverrideScope &operator=(const OverrideScope &) = delete;

    bool registered() const { return _registered; }

private:
    static QString path() { return QStringLiteral(GLYPH_OVERRIDES_RCC); }

    bool _registered;
};
#endif

} // namespace glyph_test

#endif
