// The number fields of every library's forms, typed into as a user does: a number with a
// group separator is never read as another number.
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/raster_bar.h>
#include <tessaly/widgets/shape_inspector.h>
#include <tessaly/widgets/vertex_blend_prompt.h>

#include <TopoDS_Shape.hxx>

#include <QAbstractSpinBox>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

using namespace tessaly;
using ormund::ShapeType;

namespace {

/// A form shown as the user finds it, its number fields enabled.
using MakeForm = std::function<std::unique_ptr<QWidget>()>;

// The returned lambda holds its own copies of type and properties and builds the widget when it is
// called. That delay matters: the test sets the default locale first, and a form built while the
// rows were being collected would miss it.
MakeForm shape_inspector(ShapeType type, const QVariantMap &properties = {})
{
    return [type, properties] {
        auto inspector = std::make_unique<ShapeInspectorWidget>();
        inspector->set_shape(QStringLiteral("shape_1"), type, QStringLiteral("Shape 1"), properties);
        inspector->resize(400, 900);
        return inspector;
    };
}

MakeForm figure_inspector(ShapeType type)
{
    return [type] {
        auto inspector = std::make_unique<FigureInspectorWidget>();
        inspector->set_shape(QStringLiteral("figure_1"), type, QStringLiteral("Figure 1"));
        return inspector;
    };
}

template<typename Prompt>
MakeForm prompt()
{
    // A default-constructed weak_ptr locks to null, so the prompts are built with a null shape and
    // no selection service behind them.
    return [] { return std::make_unique<Prompt>(TopoDS_Shape(), std::weak_ptr<ormund::SelectionService>(),
                                         ormund::SelectionMode::VOLUME); };
}

} // namespace

// Lets a MakeForm travel in a test data column and come back through QFETCH. The macro specialises
// a template of Qt's, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeForm)

class TestNumberFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot after each data row, also after a row that failed.
    void cleanup();

    void group_separator_keeps_the_value_data();
    void group_separator_keeps_the_value();
};

void TestNumberFields::cleanup()
{
    // The default locale is shared by the whole process, so a row that set de_DE would otherwise
    // leak it into whatever runs next.
    QLocale::setDefault(QLocale::c());
}

// Crosses 12 forms with 3 locales and 2 ways of committing the text, which gives 72 rows.
void TestNumberFields::group_separator_keeps_the_value_data()
{
    QTest::addColumn<MakeForm>("make");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("focus_out");

    const QList<std::pair<const char *, MakeForm>> forms = {
        {"box inspector", shape_inspector(ShapeType::BOX)},
        {"array inspector", shape_inspector(ShapeType::ARRAY)},
        {"fillet inspector", shape_inspector(ShapeType::FILLET)},
        {"corner round inspector", shape_inspector(ShapeType::CORNER_ROUND)},
        {"polyline inspector",
         shape_inspector(ShapeType::POLYLINE,
                         {{QStringLiteral("points"), QVariantList{QVariantList{0, 0, 0}, QVariantList{10, 0, 0}}}})},
        {"line inspector", figure_inspector(ShapeType::LINE)},
        {"rectangle inspector", figure_inspector(ShapeType::RECTANGLE)},
        {"circle inspector", figure_inspector(ShapeType::CIRCLE)},
        {"arc inspector", figure_inspector(ShapeType::ARC)},
        {"fillet prompt", prompt<EdgeBlendPrompt>()},
        {"corner round prompt", prompt<VertexBlendPrompt>()},
        {"raster bar", [] { return std::make_unique<RasterBar>(); }},
    };
    // C: "1,5" would be 15; en_US groups with a comma as well; de_DE with a full stop,
    // so that there "1.5" would be 15.
    for (const char *locale : {"C", "en_US", "de_DE"}) {
        for (const auto &[form, make] : forms) {
            QTest::addRow("%s, %s, Return", form, locale) << make << QString::fromLatin1(locale) << false;
            QTest::addRow("%s, %s, focus out", form, locale) << make << QString::fromLatin1(locale) << true;
        }
    }
}

void TestNumberFields::group_separator_keeps_the_value()
{
    QFETCH(MakeForm, make);
    QFETCH(QString, locale);
    QFETCH(bool, focus_out);

    // Has to come before make(): a top-level widget takes the default locale when it is created.
    QLocale::setDefault(QLocale(locale));
    const std::unique_ptr<QWidget> form = make();
    form->show();
    form->activateWindow();
    // Keyboard focus is given to widgets of the active window, so the hasFocus() checks below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    int typed_into = 0;
    QStringList wrong;
    const QList<QAbstractSpinBox *> fields = form->findChildren<QAbstractSpinBox *>();
    // The QPointer becomes null if typing makes the form delete the field, which the checks after
    // the key presses look for.
    for (const QPointer<QAbstractSpinBox> field : fields) {
        if (!field || !field->isVisible() || !field->isEnabled())
            continue;
        // Hidden and disabled fields were skipped above, as a user could not type into them.
        ++typed_into;
        const QString text = field->text();
        // Read as a property because QAbstractSpinBox has no value() of its own, while both the
        // integer and the double spin box have a "value" property.
        const QVariant value = field->property("value");
        // Built with the field's own separator: "1,5" for C and en_US, "1.5" for de_DE.
        const QString typed = QLatin1Char('1') + field->locale().groupSeparator() + QLatin1Char('5');

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // With the old text selected, the typed characters replace it instead of being inserted
        // into it.
        field->selectAll();
        QTest::keyClicks(field, typed);
        if (focus_out) {
            QTest::keyClick(field, Qt::Key_Tab);
            QTRY_VERIFY(!field->hasFocus());
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }

        QVERIFY(field);
        // The rejected text must leave both the number and its display as they were. Mismatches
        // are collected, so one run names each wrong field of the form.
        if (field->property("value") != value || field->text() != text)
            wrong << QStringLiteral("%1 typed into %2 gave %3").arg(typed, text, field->text());
    }
    // Guards against a row that passes because no field was found to type into.
    QVERIFY(typed_into > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestNumberFields)
#include "test_number_fields.moc"
