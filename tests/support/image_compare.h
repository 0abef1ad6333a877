#pragma once

// Test support: comparison of a rendered image with a stored reference under a per-channel
// tolerance, with an image that marks where they differ.

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace tessaly::testing {

struct ImageComparison {
    /// Whether both images have the same size (nothing else is meaningful otherwise).
    bool same_size = false;
    /// Pixels whose colour differs by more than the tolerance in some channel.
    qint64 differing = 0;
    qint64 total = 0;
    /// The actual image dimmed, with the differing pixels in magenta.
    QImage diff;

    double differing_share() const { return total ? double(differing) / double(total) : 1.0; }
};

/// Compares @p actual with @p expected pixel by pixel; a pixel differs when one of its red,
/// green or blue values (0..255) is more than @p tolerance away from the reference's.
inline ImageComparison compare_images(const QImage &actual, const QImage &expected, int tolerance)
{
    ImageComparison result;
    result.same_size = !actual.isNull() && actual.size() == expected.size();
    if (!result.same_size)
        return result;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    result.diff = QImage(a.size(), QImage::Format_RGB32);
    result.total = qint64(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const auto *ar = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *er = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        auto *dr = reinterpret_cast<QRgb *>(result.diff.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool differs = std::abs(qRed(ar[x]) - qRed(er[x])) > tolerance
                || std::abs(qGreen(ar[x]) - qGreen(er[x])) > tolerance
                || std::abs(qBlue(ar[x]) - qBlue(er[x])) > tolerance;
            if (differs) {
                ++result.differing;
                dr[x] = qRgb(255, 0, 255);
            } else {
                const int grey = qGray(ar[x]) / 3;
                dr[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return result;
}

} // namespace tessaly::testing
