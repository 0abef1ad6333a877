#include <tessaly/resources/glyph_source.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

// Registers the default artwork when the library is loaded, before any icon
// can be requested. Must live outside any namespace.
static void register_default_icons()
{
    Q_INIT_RESOURCE(default_icons);
}
Q_CONSTRUCTOR_FUNCTION(register_default_icons)

namespace tessaly {
namespace {

constexpr QLatin1String DEFAULT_ICONS_QRC_PREFIX{"tessaly_default_icons"};
constexpr QLatin1String COLOR_PLACEHOLDER{"currentColor"};
constexpr QColor FALLBACK_COLOR{60, 60, 60};

// The colour is kept without alpha, which the rendering ignores.
struct IconKey {
    QString name;
    int size;
    QRgb rgb;

    friend bool operator==(const IconKey &a, const IconKey &b) noexcept
    {
        return a.size == b.size && a.rgb == b.rgb && a.name == b.name;
    }
    friend size_t qHash(const IconKey &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.name, key.size, key.rgb);
    }
};

QHash<IconKey, QIcon> &icon_cache()
{
    static QHash<IconKey, QIcon> cache;
    return cache;
}

// A name is a file stem: with a separator it could address a resource outside the icon set.
bool is_plain_name(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString qrc_path(QLatin1String prefix, const QString &name)
{
    return QLatin1String(":/") + prefix + QLatin1Char('/') + name + QLatin1String(".svg");
}

// The resource's content as text; none when it is absent, cannot be opened or
// is not valid UTF-8.
std::optional<QString> _read_qrc_text(const QString &path)
{
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.isValidUtf8()) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

// The override of the icon when one can be read (even an empty one), else the default.
std::optional<QString> _read_svg_source(const QString &name)
{
    if (auto text = _read_qrc_text(qrc_path(ICON_OVERRIDE_QRC_PREFIX, name))) {
        return text;
    }
    return _read_qrc_text(qrc_path(DEFAULT_ICONS_QRC_PREFIX, name));
}

QColor _default_color()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QPalette palette = QApplication::palette();
        return palette.color(palette.currentColorGroup(), QPalette::WindowText);
    }
    return FALLBACK_COLOR;
}

QPixmap render_svg(const QString &source, int size)
{
    QSvgRenderer renderer(source.toUtf8());
    QPixmap pixmap(QSize(size, size));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return pixmap;
}

} // namespace

QIcon get_icon(const QString &name, int size, const std::optional<QColor> &color)
{
    if (size < 1 || size > MAX_ICON_SIZE || !is_plain_name(name)) {
        return QIcon();
    }
    const QColor resolved = color ? *color : _default_color();
    IconKey key{name, size, resolved.rgb() & RGB_MASK};

    QHash<IconKey, QIcon> &cache = icon_cache();
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        return it.value();
    }

    std::optional<QString> source = _read_svg_source(name);
    if (!source) {
        return QIcon();
    }
    source->replace(COLOR_PLACEHOLDER, resolved.name());

    QIcon icon(render_svg(*source, size));
    cache.insert(std::move(key), icon);
    return icon;
}

void clear_icon_cache()
{
    icon_cache().clear();
}

} // namespace tessaly
