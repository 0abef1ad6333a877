#pragma once

/**
 * @file
 * What get_icon() without a colour depends on besides the icon resources, for the
 * library's widgets that keep the icons it gives.
 *
 * Internal to the library: it is not part of the library's public API and may change
 * without notice; hosts do not use it.
 */

#include <tessaly/resources/glyph_source_export.h>

#include <QRgb>

namespace tessaly {

/**
 * The default colour that get_icon() resolves now (alpha ignored) and how many times
 * clear_icon_cache() has run. While both stay the same, get_icon() of a name and size
 * without a colour gives the icon it gave before. Internal to the library.
 */
struct DefaultIconState {
    QRgb color = 0;
    unsigned cache_generation = 0;

    friend bool operator==(const DefaultIconState &a, const DefaultIconState &b)
    {
        return a.color == b.color && a.cache_generation == b.cache_generation;
    }
    friend bool operator!=(const DefaultIconState &a, const DefaultIconState &b) { return !(a == b); }
};

/// The state that get_icon() without a colour would use now. Internal to the library.
GLYPH_SOURCE_EXPORT DefaultIconState _default_icon_state();

} // namespace tessaly
