#include "blend_prompt_scene.h"

#include <tessaly/widgets/vertex_blend_prompt.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using ormund::SelectionMode;
using tessaly::VertexBlendPrompt;

namespace {

// Corners of the base rectangle, then one of the other rectangle.
const std::array<gp_Pnt, 5> PICK_POINTS{gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0),
                                        gp_Pnt(0, 10, 0), gp_Pnt(30, 10, 0)};

// A planar rectangle face in the XY plane from (@p x, 0) with sides of 10.
TopoDS_Shape rectangle(double x)
{
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x, 0, 0), gp_Pnt(x + 10, 0, 0), gp_Pnt(x + 10, 10, 0),
                                       gp_Pnt(x, 10, 0), Standard_True);
    return BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Shape();
}

QPushButton *button(const VertexBlendPrompt &prompt, QDialogButtonBox::StandardButton which)
{
    return prompt.findChild<QDialogButtonBox *>()->button(which);
}

} // namespace

class TestVertexBlendPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void form();
    void construction_switches_mode_and_empties_selection();
    void refresh_texts_data();
    void refresh_texts();
    void accept_builds_record_data();
    void accept_builds_record();
    void reject_ways_data();
    void reject_ways();
    void destroyed_while_open_gives_mode_back();
    void service_gone();
    void no_service();

private:
    void pick_all(const QList<int> &picks);
    QList<int> base_indices(const QList<int> &picks) const;

    std::unique_ptr<blend_test::PickScene> _scene;
    TopoDS_Shape _base;
};

void TestVertexBlendPrompt::initTestCase()
{
    _scene = std::make_unique<blend_test::PickScene>();
    _base = rectangle(0.0);
    _scene->show(_base, QStringLiteral("base"));
    _scene->show(rectangle(20.0), QStringLiteral("other"));
}

void TestVertexBlendPrompt::init()
{
    _scene->selection_service->clear();
    _scene->selection_service->set_mode(SelectionMode::VOLUME);
}

void TestVertexBlendPrompt::cleanupTestCase()
{
    _scene.reset();
}

void TestVertexBlendPrompt::pick_all(const QList<int> &picks)
{
    if (!picks.isEmpty() && !_scene->viewer.has_window())
        QSKIP("Picking needs a bound window (the xcb platform)");
    bool first = true;
    for (const int pick : picks) {
        _scene->pick(PICK_POINTS.at(pick), first);
        first = false;
    }
    QCOMPARE(_scene->selection_service->get_selected_subshapes().size(), picks.size());
}

QList<int> TestVertexBlendPrompt::base_indices(const QList<int> &picks) const
{
    QList<int> indices;
    for (const int pick : picks) {
        const int index = blend_test::vertex_index_at(_base, PICK_POINTS.at(pick));
        if (index >= 0)
            indices << index;
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

void TestVertexBlendPrompt::form()
{
    VertexBlendPrompt prompt(_base, _scene->selection_service, SelectionMode::SURFACE);

    QCOMPARE(prompt.windowTitle(), QStringLiteral("Apply Corner Round"));
    QCOMPARE(prompt.minimumWidth(), 320);
    QCOMPARE(prompt.windowModality(), Qt::NonModal);
    QVERIFY(!prompt.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!prompt.isVisible());

    auto *layout = qobject_cast<QVBoxLayout *>(prompt.layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 10);
    QCOMPARE(layout->count(), 4);

    auto *form = qobject_cast<QFormLayout *>(layout->itemAt(0)->layout());
    QVERIFY(form);
    QCOMPARE(form->fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
    QCOMPARE(form->rowCount(), 1);
    auto *row_label = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    QVERIFY(row_label);
    QCOMPARE(row_label->text(), QStringLiteral("Corner Radius:"));
    QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), prompt.radius_spin());

    const QDoubleSpinBox *spin = prompt.radius_spin();
    QCOMPARE(spin->minimum(), 0.01);
    QCOMPARE(spin->maximum(), 10000.0);
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(spin->value(), 1.0);
    QCOMPARE(spin->singleStep(), QDoubleSpinBox().singleStep());
    QVERIFY(spin->prefix().isEmpty());
    QVERIFY(spin->suffix().isEmpty());

    auto *group = qobject_cast<QGroupBox *>(layout->itemAt(1)->widget());
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Vertex Selection"));
    QCOMPARE(group->layout()->count(), 1);
    QCOMPARE(group->layout()->itemAt(0)->widget(), prompt.vertex_status_label());
    QCOMPARE(prompt.vertex_status_label()->text(),
             QStringLiteral("0 vertices selected — click corners in the 3D viewer"));
    QVERIFY(prompt.vertex_status_label()->wordWrap());

    auto *info = qobject_cast<QLabel *>(layout->itemAt(2)->widget());
    QVERIFY(info);
    QCOMPARE(info->text(), QStringLiteral("Tip: click a corner vertex to select it. Hold Ctrl/Shift to "
                                          "select multiple. Leave empty to round all corners."));
    QCOMPARE(info->styleSheet(), QStringLiteral("color: gray; font-size: 11px;"));
    QVERIFY(info->wordWrap());

    auto *buttons = qobject_cast<QDialogButtonBox *>(layout->itemAt(3)->widget());
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    QVERIFY(!prompt.get_properties());
}

void TestVertexBlendPrompt::construction_switches_mode_and_empties_selection()
{
    if (!_scene->viewer.has_window())
        QSKIP("Picking needs a bound window (the xcb platform)");
    _scene->selection_service->set_mode(SelectionMode::SURFACE);
    _scene->pick(gp_Pnt(5.0, 5.0, 0.0), true);
    QCOMPARE(_scene->selection_service->get_selected_shapes().size(), 1);

    VertexBlendPrompt prompt(_base, _scene->selection_service, SelectionMode::SURFACE);
    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::VERTEX);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
    // The count is not refreshed by the constructor.
    QCOMPARE(prompt.vertex_status_label()->text(),
             QStringLiteral("0 vertices selected — click corners in the 3D viewer"));
}

void TestVertexBlendPrompt::refresh_texts_data()
{
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QList<int>() << QStringLiteral("0 vertices selected — will round all corners");
    QTest::newRow("one") << QList<int>{0} << QStringLiteral("1 vertex/vertices selected");
    QTest::newRow("three") << QList<int>{0, 1, 2} << QStringLiteral("3 vertex/vertices selected");
    QTest::newRow("counts other shapes too") << QList<int>{1, 4} << QStringLiteral("2 vertex/vertices selected");
}

void TestVertexBlendPrompt::refresh_texts()
{
    QFETCH(QList<int>, picks);
    QFETCH(QString, text);

    VertexBlendPrompt prompt(_base, _scene->selection_service, SelectionMode::VOLUME);
    pick_all(picks);
    prompt.refresh_vertex_count();
    QCOMPARE(prompt.vertex_status_label()->text(), text);
}

void TestVertexBlendPrompt::accept_builds_record_data()
{
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("return_key");

    QTest::newRow("nothing selected, radius untouched") << QList<int>() << QString() << 1.0 << false;
    QTest::newRow("three corners") << QList<int>{2, 0, 3} << QStringLiteral("2.5") << 2.5 << false;
    QTest::newRow("other shape's corner left out") << QList<int>{4, 1} << QString() << 1.0 << false;
    QTest::newRow("radius to two decimals") << QList<int>{0} << QStringLiteral("3.14159") << 3.14 << false;
    QTest::newRow("return key") << QList<int>{1} << QStringLiteral("7.25") << 7.25 << true;
}

void TestVertexBlendPrompt::accept_builds_record()
{
    QFETCH(QList<int>, picks);
    QFETCH(QString, typed);
    QFETCH(double, radius);
    QFETCH(bool, return_key);

    VertexBlendPrompt prompt(_base, _scene->selection_service, SelectionMode::SURFACE);
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    pick_all(picks);

    QSignalSpy accepted(&prompt, &QDialog::accepted);
    QSignalSpy finished(&prompt, &QDialog::finished);
    if (!typed.isEmpty()) {
        prompt.radius_spin()->selectAll();
        QTest::keyClicks(prompt.radius_spin(), typed);
    }
    if (return_key)
        QTest::keyClick(prompt.radius_spin(), Qt::Key_Return);
    else
        QTest::mouseClick(button(prompt, QDialogButtonBox::Ok), Qt::LeftButton);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(!prompt.isVisible());

    const auto record = prompt.get_properties();
    QVERIFY(record);
    QCOMPARE(record->corner_radius, radius);
    QCOMPARE(record->vertex_indices, base_indices(picks));
    QCOMPARE(prompt.get_properties(), record);

    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
}

void TestVertexBlendPrompt::reject_ways_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << QStringLiteral("cancel");
    QTest::newRow("escape key") << QStringLiteral("escape");
    QTest::newRow("window close") << QStringLiteral("close");
}

void TestVertexBlendPrompt::reject_ways()
{
    QFETCH(QString, way);

    auto prompt = std::make_unique<VertexBlendPrompt>(_base, _scene->selection_service, SelectionMode::SURFACE);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt.get()));
    pick_all({0, 1});
    // A mode set elsewhere while the prompt is open is replaced too.
    _scene->selection_service->set_mode(SelectionMode::EDGE);

    QSignalSpy accepted(prompt.get(), &QDialog::accepted);
    QSignalSpy rejected(prompt.get(), &QDialog::rejected);
    QSignalSpy finished(prompt.get(), &QDialog::finished);
    if (way == QLatin1String("cancel"))
        QTest::mouseClick(button(*prompt, QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(prompt.get(), Qt::Key_Escape);
    else
        QVERIFY(prompt->close());

    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!prompt->isVisible());
    QVERIFY(!prompt->get_properties());
    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());

    // The mode was given back once: later ends and the destruction leave the viewer alone.
    _scene->selection_service->set_mode(SelectionMode::VERTEX);
    _scene->pick(PICK_POINTS.at(2), true);
    prompt->reject();
    prompt->close();
    prompt.reset();
    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::VERTEX);
    QCOMPARE(_scene->selection_service->get_selected_subshapes().size(), 1);
}

void TestVertexBlendPrompt::destroyed_while_open_gives_mode_back()
{
    {
        VertexBlendPrompt prompt(_base, _scene->selection_service, SelectionMode::SURFACE);
        prompt.show();
        pick_all({0});
    }
    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
}

void TestVertexBlendPrompt::service_gone()
{
    auto service = std::make_shared<ormund::SelectionService>(_scene->viewer.context);
    QPointer<VertexBlendPrompt> prompt = new VertexBlendPrompt(_base, service, SelectionMode::SURFACE);
    QCOMPARE(service->get_mode(), SelectionMode::VERTEX);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    service.reset();

    prompt->refresh_vertex_count();
    QCOMPARE(prompt->vertex_status_label()->text(),
             QStringLiteral("0 vertices selected — click corners in the 3D viewer"));

    QSignalSpy accepted(prompt.data(), &QDialog::accepted);
    QSignalSpy rejected(prompt.data(), &QDialog::rejected);
    QTest::ignoreMessage(QtWarningMsg, "No corner round record built: the selection service is gone");
    QTest::mouseClick(button(*prompt, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(prompt->isVisible());
    QVERIFY(!prompt->get_properties());

    QTest::mouseClick(button(*prompt, QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!prompt->isVisible());
    delete prompt;
}

void TestVertexBlendPrompt::no_service()
{
    VertexBlendPrompt prompt(_base, {}, SelectionMode::SURFACE);
    QCOMPARE(_scene->selection_service->get_mode(), SelectionMode::VOLUME);
    prompt.refresh_vertex_count();
    QCOMPARE(prompt.vertex_status_label()->text(),
             QStringLiteral("0 vertices selected — click corners in the 3D viewer"));
    QSignalSpy rejected(&prompt, &QDialog::rejected);
    prompt.reject();
    QCOMPARE(rejected.count(), 1);
}

QTEST_MAIN(TestVertexBlendPrompt)
#include "test_vertex_blend_prompt.moc"
