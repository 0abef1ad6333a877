#ifndef TESSALY_RESOURCES_GLYPH_SOURCE_H
#define TESSALY_RESOURCES_GLYPH_SOURCE_H

#include <tessaly/resources/glyph_source_export.h>

#include <QColor>
#include <QIcon>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace tessaly {

/**
 * Qt resource prefix under which a host registers replacement icons.
 *
 * An icon named "box" is looked up at ":/tessaly_icons/box.svg" before the
 * library's own artwork. Every occurrence of "currentColor" in a replacement
 * is recoloured like the default icons.
 */
inline constexpr QLatin1String ICON_OVERRIDE_QRC_PREFIX{"tessaly_icons"};

/**
 * Largest icon side, in pixels, that get_icon() renders: four times a 256 px icon, more
 * than any toolbar, tree or HiDPI screen asks for. Larger sizes give a null QIcon.
 */
inline constexpr int MAX_ICON_SIZE = 1024;

/**
 * Returns the icon @p name rendered from SVG as a @p size x @p size pixmap.
 *
 * @p name is a plain file stem ("box"): a name holding a path separator ("/" or "\\",
 * as in "../x/box", "./box" or "a/../box") names no icon and gives a null QIcon.
 * The SVG is read from the override prefix first (ICON_OVERRIDE_QRC_PREFIX),
 * then from the library's default icon set. Every "currentColor" in the
 * document is replaced by @p color, or, when no colour is given, by the
 * window-text colour of the application palette (QColor(60, 60, 60) outside a
 * QApplication). The alpha channel of the colour is ignored.
 *
 * Rendered icons are cached by name, size and colour until clear_icon_cache().
 * A name with no readable resource gives a null QIcon and is not cached; a
 * resource whose bytes are not valid UTF-8 counts as absent. An empty or
 * unparsable document gives a fully transparent icon. A @p size below 1 or above
 * MAX_ICON_SIZE gives a null QIcon; nothing is read, rendered or cached.
 *
 * Must be called from the GUI thread of a running QGuiApplication.
 */
GLYPH_SOURCE_EXPORT QIcon get_icon(const QString &name, int size = 16,
                                   const std::optional<QColor> &color = std::nullopt);

/**
 * Empties the icon cache, so that later get_icon() calls render anew (for
 * instance after a theme change or a late override). Icons already handed out
 * are not affected.
 */
GLYPH_SOURCE_EXPORT void clear_icon_cache();

} // namespace tessaly

#endif
