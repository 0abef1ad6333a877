/*
 * Checks that an icon requested without a colour comes out in grey (60, 60, 60) when no
 * QApplication exists.
 */
#include <tessaly/resources/glyph_source.h>

#include "glyph_test_support.h"

#include <QGuiApplication>
#include <QTest>

using glyph_test::image_of;
using glyph_test::ink_of;

// Under a GUI application without widgets there is no widget palette to follow.
class TestGlyphSourceGuiApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fallback_colour();
};

void TestGlyphSourceGuiApp::fallback_colour()
{
    // QTEST_MAIN would create a QApplication if this target were built with Qt Widgets.
    QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
    const QColor fallback(60, 60, 60);

    const QIcon icon = tessaly::get_icon(QStringLiteral("box"));
    QVERIFY(!icon.isNull());
    const auto ink = ink_of(image_of(icon, 16), fallback);
    // A blank image would also have no off-colour pixels.
    QVERIFY(ink.solid > 0);
    QCOMPARE(ink.off_colour, 0);
    // Equal keys mean both calls share one icon's data.
    QCOMPARE(tessaly::get_icon(QStringLiteral("box"), 16, fallback).cacheKey(), icon.cacheKey());
}

QTEST_MAIN(TestGlyphSourceGuiApp)
#include "test_glyph_source_gui_app.moc"
