/*
 * Checks how a name, a size and a colour become a rendered icon, and when the answer comes from
 * the cache. Tests of the drawing paint the icon to an image with image_of and count its pixels
 * with ink_of, while cache tests compare QIcon cache keys. The cache outlives a single test, so
 * init() empties it before each test function and data row. An OverrideScope mounts replacement
 * icons for part of a test; whether it comes before or after the first get_icon call for an icon
 * decides if the replacement is seen.
 */
#include <tessaly/resources/glyph_source.h>

#include "glyph_test_support.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QResource>
#include <QTest>

#include <limits>

using glyph_test::image_of;
using glyph_test::ink_of;
using glyph_test::OverrideScope;
using tessaly::clear_icon_cache;
using tessaly::get_icon;

namespace {

// Used both as the colour asked for and as the one ink_of expects back.
const QColor RED(255, 0, 0);

// How an override resource decides the icon of its name.
enum class Outcome { Override, Default, Transparent };

} // namespace

// Lets the enum travel through a QTest data column.
Q_DECLARE_METATYPE(Outcome)

class TestGlyphSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void default_icon_data();
    void default_icon();
    void palette_colour();
    void alpha_ignored();
    void cache_until_cleared();
    void override_resolution_data();
    void override_resolution();
    void late_override_keeps_cached_icon();
    void placeholder_is_case_sensitive();
    void unknown_name_data();
    void unknown_name();
    void path_name_data();
    void path_name();
    void unusable_size_data();
    void unusable_size();
    void unknown_name_not_cached();
    void every_widget_icon_data();
    void every_widget_icon();
};

void TestGlyphSource::initTestCase()
{
    // The defaults are in place as soon as the library is loaded.
    QVERIFY(QFile::exists(QStringLiteral(":/tessaly_default_icons/box.svg")));
    QCOMPARE(tessaly::ICON_OVERRIDE_QRC_PREFIX, QLatin1String("tessaly_icons"));
    // The replacements must not be mounted yet, or the tests of the default icons would see them.
    QVERIFY(!QFile::exists(QStringLiteral(":/tessaly_icons/circle.svg")));
}

void TestGlyphSource::init()
{
    // Qt calls init() before each data row too, so a row does not meet icons cached by the one
    // before it.
    clear_icon_cache();
}

void TestGlyphSource::default_icon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("box red 16") << QStringLiteral("box") << 16 << RED;
    QTest::newRow("trash-2 blue 16") << QStringLiteral("trash-2") << 16 << QColor(0, 0, 255);
    QTest::newRow("square dark 16") << QStringLiteral("square") << 16 << QColor(18, 52, 86);
    QTest::newRow("box green 32") << QStringLiteral("box") << 32 << QColor(0, 160, 0);
    QTest::newRow("grid-3x3 grey 48") << QStringLiteral("grid-3x3") << 48 << QColor(60, 60, 60);
}

void TestGlyphSource::default_icon()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QColor, colour);

    const QIcon icon = get_icon(name, size, colour);
    QVERIFY(!icon.isNull());
    // The icon holds a single pixmap of exactly the size asked for.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(size, size)});

    const QImage image = image_of(icon, size);
    QCOMPARE(image.size(), QSize(size, size));
    const auto ink = ink_of(image, colour);
    // Without a well-covered pixel the colour check below would pass on an empty image.
    QVERIFY(ink.solid > 0);
    QCOMPARE(ink.off_colour, 0);
}

void TestGlyphSource::palette_colour()
{
    const QPalette original = QApplication::palette();
    const QColor first(200, 30, 120);
    const QColor second(10, 140, 220);

    QPalette palette = original;
    palette.setColor(QPalette::WindowText, first);
    QApplication::setPalette(palette);
    // With no colour given, the palette's window text colour is used, and the size is 16.
    const QIcon before = get_icon(QStringLiteral("box"));
    QCOMPARE(ink_of(image_of(before, 16), first).off_colour, 0);
    // Naming the same colour and size explicitly hits the same cache entry, so the entry belongs
    // to the resolved colour and not to the way it was asked for.
    QCOMPARE(get_icon(QStringLiteral("box"), 16, first).cacheKey(), before.cacheKey());

    palette.setColor(QPalette::WindowText, second);
    QApplication::setPalette(palette);
    const QIcon after = get_icon(QStringLiteral("box"));
    // Restored ahead of the checks below, because a failing check returns from the function and
    // would leave the changed palette to later tests.
    QApplication::setPalette(original);

    QVERIFY(after.cacheKey() != before.cacheKey());
    const auto ink = ink_of(image_of(after, 16), second);
    QVERIFY(ink.solid > 0);
    QCOMPARE(ink.off_colour, 0);
}

void TestGlyphSource::alpha_ignored()
{
    const QIcon opaque = get_icon(QStringLiteral("box"), 16, RED);
    // Were the alpha of 40 used, no pixel could reach the 128 that counts as solid. The colour is
    // drawn opaque and shares the cache entry of plain red.
    const QIcon faint = get_icon(QStringLiteral("box"), 16, QColor(255, 0, 0, 40));
    QCOMPARE(faint.cacheKey(), opaque.cacheKey());
    QVERIFY(ink_of(image_of(faint, 16), RED).solid > 0);
}

void TestGlyphSource::cache_until_cleared()
{
    const QIcon first = get_icon(QStringLiteral("cone"));
    QCOMPARE(get_icon(QStringLiteral("cone")).cacheKey(), first.cacheKey());
    // The size is part of what identifies a cached icon.
    QVERIFY(get_icon(QStringLiteral("cone"), 32).cacheKey() != first.cacheKey());
    // Names are case-sensitive, even while "cone" is in the cache.
    QVERIFY(get_icon(QStringLiteral("Cone")).isNull());

    clear_icon_cache();
    const QIcon rendered_again = get_icon(QStringLiteral("cone"));
    // A new key with the same pixels: the icon was rendered anew. The earlier QIcon keeps its own
    // pixels and survives the clearing.
    QVERIFY(rendered_again.cacheKey() != first.cacheKey());
    QCOMPARE(image_of(rendered_again, 16), image_of(first, 16));
}

void TestGlyphSource::override_resolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("valid override wins") << QStringLiteral("circle") << Outcome::Override;
    // A replacement that cannot be decoded is passed over, while the empty and non-SVG ones below
    // still count as the answer and give a blank icon.
    QTest::newRow("invalid UTF-8 falls back") << QStringLiteral("square") << Outcome::Default;
    QTest::newRow("empty override hides default") << QStringLiteral("minus") << Outcome::Transparent;
    QTest::newRow("non-SVG override hides default") << QStringLiteral("plus") << Outcome::Transparent;
    QTest::newRow("no override") << QStringLiteral("box") << Outcome::Default;
}

void TestGlyphSource::override_resolution()
{
    QFETCH(QString, name);
    QFETCH(Outcome, outcome);

    // The default has to be rendered before the replacements are mounted, and the cache emptied
    // afterwards, or the cached default would be returned below whatever the replacement holds.
    const QImage default_image = image_of(get_icon(name, 16, RED), 16);
    QVERIFY(ink_of(default_image, RED).inked > 0);
    clear_icon_cache();

    const OverrideScope overrides;
    QVERIFY(overrides.registered());
    const QIcon icon = get_icon(name, 16, RED);
    // A blank replacement still gives a real icon of the right size, unlike an unknown name, which
    // gives a null one.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    const QImage image = image_of(icon, 16);

    switch (outcome) {
    case Outcome::Override: {
        // Both halves are drawn in the placeholder colour: every occurrence is replaced.
        const auto ink = ink_of(image, RED);
        // The replacement fills the whole square, so all 256 pixels are fully covered.
        QCOMPARE(ink.opaque, 16 * 16);
        QCOMPARE(ink.off_colour, 0);
        break;
    }
    case Outcome::Default:
        QCOMPARE(image, default_image);
        break;
    case Outcome::Transparent:
        QCOMPARE(ink_of(image, RED).inked, 0);
        break;
    }
}

void TestGlyphSource::late_override_keeps_cached_icon()
{
    const QIcon before = get_icon(QStringLiteral("circle"), 16, RED);
    const OverrideScope overrides;
    QVERIFY(overrides.registered());

    // The default was cached at size 16 before the mount and is still returned.
    QCOMPARE(get_icon(QStringLiteral("circle"), 16, RED).cacheKey(), before.cacheKey());
    // Size 24 was not cached, so the lookup runs again and finds the replacement, with all 576
    // pixels covered. Until the cache is cleared, two sizes of one name can thus show different
    // drawings.
    QCOMPARE(ink_of(image_of(get_icon(QStringLiteral("circle"), 24, RED), 24), RED).opaque, 24 * 24);

    clear_icon_cache();
    QCOMPARE(ink_of(image_of(get_icon(QStringLiteral("circle"), 16, RED), 16), RED).opaque, 16 * 16);
}

void TestGlyphSource::placeholder_is_case_sensitive()
{
    const OverrideScope overrides;
    QVERIFY(overrides.registered());
    const QImage image = image_of(get_icon(QStringLiteral("case-mix"), 16, RED), 16);

    // Only the left half spells the placeholder exactly.
    QCOMPARE(ink_of(image.copy(0, 0, 8, 16), RED).off_colour, 0);
    // On the right half each well-covered pixel has a colour other than red, because the
    // differently spelled placeholder was not replaced.
    const auto right = ink_of(image.copy(8, 0, 8, 16), RED);
    QCOMPARE(right.off_colour, right.solid);
}

void TestGlyphSource::unknown_name_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("no such icon") << QStringLiteral("no-such-icon");
    QTest::newRow("other case") << QStringLiteral("Box");
    QTest::newRow("with extension") << QStringLiteral("box.svg");
    QTest::newRow("padded") << QStringLiteral(" box");
    // A default-constructed QString is null as well as empty.
    QTest::newRow("empty") << QString();
}

void TestGlyphSource::unknown_name()
{
    QFETCH(QString, name);

    QVERIFY(get_icon(name).isNull());
    QVERIFY(get_icon(name, 32, RED).isNull());
}

void TestGlyphSource::path_name_data()
{
    QTest::addColumn<QString>("name");

    // Read as a path from the override folder, this would lead to :/tessaly_default_icons/box.svg,
    // which exists.
    QTest::newRow("up into the default set") << QStringLiteral("../tessaly_default_icons/box");
    QTest::newRow("dot") << QStringLiteral("./box");
    QTest::newRow("absolute") << QStringLiteral("/box");
    QTest::newRow("absolute default path") << QStringLiteral("/tessaly_default_icons/box");
    // Reduced as a path, this would be plain "box".
    QTest::newRow("down and up") << QStringLiteral("a/../box");
    QTest::newRow("registered sub-folder") << QStringLiteral("nested/late-arrival");
    QTest::newRow("backslashes") << QStringLiteral("..\\tessaly_default_icons\\box");
    QTest::newRow("trailing backslash") << QStringLiteral("box\\");
}

// A name is a file stem: whatever a path would reach, the answer is that of an unknown name.
void TestGlyphSource::path_name()
{
    QFETCH(QString, name);

    // Mounted so that names reaching into the override folder, such as the nested one, have
    // something to reach; otherwise they would fail merely for want of a file.
    const OverrideScope overrides;
    QVERIFY(overrides.registered());
    QVERIFY(get_icon(name).isNull());
    QVERIFY(get_icon(name, 32, RED).isNull());
    // The same size and colour work for the plain stem, so the null icons above are due to the
    // names.
    QVERIFY(!get_icon(QStringLiteral("box"), 32, RED).isNull());
}

void TestGlyphSource::unusable_size_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -16;
    // This value has no positive counterpart in an int, so negating it would overflow.
    QTest::newRow("int minimum") << std::numeric_limits<int>::min();
    QTest::newRow("just above the maximum") << tessaly::MAX_ICON_SIZE + 1;
    // 46341 squared is 2147488281, just over the largest 32-bit int, 2147483647, so a pixel count
    // held in an int would overflow. 46340 squared still fits.
    QTest::newRow("gigabytes of pixels") << 46341;
    QTest::newRow("int maximum") << std::numeric_limits<int>::max();
}

// An existing icon at a size with no pixels or far too many: a null icon, without painting
// on nothing and without allocating the pixmap.
void TestGlyphSource::unusable_size()
{
    QFETCH(int, size);

    // Has to be set before the call it watches. QPainter prints a warning when it is started on a
    // null pixmap, and that message now fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
    QVERIFY(get_icon(QStringLiteral("box"), size, RED).isNull());
    QVERIFY(!get_icon(QStringLiteral("box"), 16, RED).isNull());
    // The limit itself is accepted; the row one above it is refused.
    QCOMPARE(get_icon(QStringLiteral("box"), tessaly::MAX_ICON_SIZE, RED).availableSizes(),
             QList<QSize>{QSize(tessaly::MAX_ICON_SIZE, tessaly::MAX_ICON_SIZE)});
}

void TestGlyphSource::unknown_name_not_cached()
{
    // A remembered miss would keep hiding the icon after the mount. Found icons are cached, but
    // misses are not.
    QVERIFY(get_icon(QStringLiteral("late-arrival"), 16, RED).isNull());

    const OverrideScope overrides;
    QVERIFY(overrides.registered());
    // Found at once, without clearing the cache.
    const QIcon icon = get_icon(QStringLiteral("late-arrival"), 16, RED);
    QVERIFY(!icon.isNull());
    QCOMPARE(ink_of(image_of(icon, 16), RED).opaque, 16 * 16);
}

void TestGlyphSource::every_widget_icon_data()
{
    QTest::addColumn<QString>("name");

    // File stems of the default set, spelled exactly, as lookups are case-sensitive. A name added
    // here needs its .svg among the default icons.
    const char *names[] = {
        "arrow-down-to-line",
        "arrow-left-to-line",
        "arrow-right-to-line",
        "arrow-up-from-line",
        "arrow-up-to-line",
        "box",
        "circle",
        "combine",
        "compass",
        "cone",
        "cylinder",
        "download",
        "drafting-compass",
        "eclipse",
        "globe",
        "grid-3x3",
        "import",
        "layers",
        "maximize",
        "minus",
        "move-3d",
        "pencil",
        "plus",
        "radius",
        "rectangle-horizontal",
        "route",
        "scissors",
        "slash",
        "spline",
        "spline-pointer",
        "square",
        "square-dashed",
        "squircle",
        "target",
        "torus",
        "trash-2",
        "ungroup",
        "upload",
        "vector-square",
    };
    for (const char *name : names) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestGlyphSource::every_widget_icon()
{
    QFETCH(QString, name);

    const QString path = QStringLiteral(":/tessaly_default_icons/") + name + QStringLiteral(".svg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The placeholder that gives way to the requested colour. A file without it could not follow
    // the palette.
    QVERIFY(file.readAll().contains("currentColor"));

    const QIcon icon = get_icon(name);
    QVERIFY(!icon.isNull());
    const QColor text_colour = QApplication::palette().color(QPalette::WindowText);
    const auto ink = ink_of(image_of(icon, 16), text_colour);
    // Some coverage is enough here, so a glyph with thin strokes that stay below half coverage at
    // 16 pixels still passes. Colour is judged on the well-covered pixels.
    QVERIFY(ink.inked > 0);
    QCOMPARE(ink.off_colour, 0);
}

// The tests need a full QApplication, for its palette and for creating pixmaps.
QTEST_MAIN(TestGlyphSource)
#include "test_glyph_source.moc"
