#pragma once

// Test cases both blend prompts pass: the form, the pick mode taken and given back once,
// the count label, the record built on OK and a service that is gone or was never there.
// A prompt's test class derives from BlendPromptCasesFor<Prompt, Record> and gives the
// facts its prompt differs in; the cases run on a PickScene.

#include "blend_prompt_scene.h"

#include <support/locale_text.h>

#include <ormund/models/shape_properties.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

/// Skips the calling test function when @p picks (a list of pick point indices) needs
/// pixel picks and @p viewer has no window to pick in. Written as a macro because QSKIP
/// only leaves the function it is written in.
#define BLEND_SKIP_UNLESS_PICKABLE(viewer, picks)                                                                      \
    do {                                                                                                               \
        if (!(picks).isEmpty() && !(viewer).has_window())                                                              \
            QSKIP("Picking needs a bound window (the xcb platform)");                                                  \
    } while (false)

namespace blend_test {

/// A row of the count test: the picks, then the count label's text after a refresh.
struct CountRow {
    const char *name;
    QList<int> picks;
    QString text;
};

/// A row of the OK test: the picks, the text typed into the radius field (empty: left
/// untouched), the radius of the record, and whether Return accepts instead of OK.
struct AcceptRow {
    const char *name;
    QList<int> picks;
    QString typed;
    double radius;
    bool return_key;
};

/// What one prompt's cases differ in.
struct PromptFacts {
    TopoDS_Shape base; ///< the shape the prompt works on
    TopoDS_Shape other; ///< a second shape shown beside it
    std::vector<gp_Pnt> pick_points; ///< sub-shapes the iso view shows unhidden
    gp_Pnt face_point; ///< a point inside a face of the base
    /// Index of the base's sub-shape at a pick point; -1 for another shape's.
    int (*index_at)(const TopoDS_Shape &shape, const gp_Pnt &point);
    ormund::SelectionMode pick_mode; ///< the mode the prompt picks in
    ormund::SelectionMode foreign_mode; ///< a sub-shape mode other than the prompt's
    QString title;
    QString radius_label;
    QString group_title;
    QString status_initial;
    QString tip;
    const char *no_service_warning;
    std::vector<CountRow> count_rows;
    std::vector<AcceptRow> accept_rows;
};

/// A record as the cases see it: null, or its radius and sub-shape indices.
struct SeenRecord {
    std::shared_ptr<const ormund::ShapeProperties> record;
    double radius = 0.0;
    QList<int> indices;
};

inline QPushButton *button(const QDialog &prompt, QDialogButtonBox::StandardButton which)
{
    return prompt.findChild<QDialogButtonBox *>()->button(which);
}

/// The cases, over a prompt reached through the hooks below.
class BlendPromptCases : public QObject
{
    Q_OBJECT

protected:
    explicit BlendPromptCases(PromptFacts facts)
        : _facts(std::move(facts))
    {
    }

    /// A prompt for @p base over @p service, giving @p previous_mode back.
    virtual std::unique_ptr<QDialog> make_prompt(const TopoDS_Shape &base,
                                                 std::weak_ptr<ormund::SelectionService> service,
                                                 ormund::SelectionMode previous_mode) const = 0;
    virtual QDoubleSpinBox *radius_spin(const QDialog &prompt) const = 0;
    virtual QLabel *status_label(const QDialog &prompt) const = 0;
    virtual void refresh_count(QDialog &prompt) const = 0;
    virtual SeenRecord properties(const QDialog &prompt) const = 0;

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
    void programmatic_close_ways_data();
    void programmatic_close_ways();
    void previous_mode_outside_the_enumeration();
    void destroyed_while_open_gives_mode_back();
    void service_gone();
    void no_service();

private:
    qsizetype pick_all(const QList<int> &picks);
    QList<int> base_indices(const QList<int> &picks) const;

    const PromptFacts _facts;
    std::unique_ptr<PickScene> _scene;
};

/// The hooks for @p Prompt, whose get_properties() gives a @p Record.
template<typename Prompt, typename Record>
class BlendPromptCasesFor : public BlendPromptCases
{
public:
    /// The members whose names tell the prompts apart.
    struct Members {
        QLabel *(Prompt::*status_label)() const;
        void (Prompt::*refresh_count)();
        double Record::*radius;
        QList<int> Record::*indices;
    };

protected:
    BlendPromptCasesFor(PromptFacts facts, Members members)
        : BlendPromptCases(std::move(facts))
        , _members(members)
    {
    }

    std::unique_ptr<QDialog> make_prompt(const TopoDS_Shape &base, std::weak_ptr<ormund::SelectionService> service,
                                         ormund::SelectionMode previous_mode) const override
    {
        return std::make_unique<Prompt>(base, std::move(service), previous_mode);
    }

    QDoubleSpinBox *radius_spin(const QDialog &prompt) const override
    {
        return static_cast<const Prompt &>(prompt).radius_spin();
    }

    QLabel *status_label(const QDialog &prompt) const override
    {
        return (static_cast<const Prompt &>(prompt).*_members.status_label)();
    }

    void refresh_count(QDialog &prompt) const override { (static_cast<Prompt &>(prompt).*_members.refresh_count)(); }

    SeenRecord properties(const QDialog &prompt) const override
    {
        const std::shared_ptr<const Record> record = static_cast<const Prompt &>(prompt).get_properties();
        if (!record)
            return {};
        return {record, (*record).*_members.radius, (*record).*_members.indices};
    }

private:
    const Members _members;
};

inline void BlendPromptCases::initTestCase()
{
    _scene = std::make_unique<PickScene>();
    _scene->show(_facts.base, QStringLiteral("base"));
    _scene->show(_facts.other, QStringLiteral("other"));
}

inline void BlendPromptCases::init()
{
    _scene->selection_service->clear();
    _scene->selection_service->set_mode(ormund::SelectionMode::VOLUME);
}

inline void BlendPromptCases::cleanupTestCase()
{
    _scene.reset();
}

/// Click-selects the pick points @p picks, the first replacing the selection and the
/// others adding to it, and returns how many sub-shapes are selected then. The caller
/// skips first with BLEND_SKIP_UNLESS_PICKABLE and compares the result with the number
/// of picks in the test function itself.
inline qsizetype BlendPromptCases::pick_all(const QList<int> &picks)
{
    bool first = true;
    for (const int pick : picks) {
        _scene->pick(_facts.pick_points.at(pick), first);
        first = false;
    }
    return _scene->selection_service->get_selected_subshapes().size();
}

inline QList<int> BlendPromptCases::base_indices(const QList<int> &picks) const
{
    QList<int> indices;
    for (const int pick : picks) {
        const int index = _facts.index_at(_facts.base, _facts.pick_points.at(pick));
        if (index >= 0)
            indices << index;
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

inline void BlendPromptCases::form()
{
    const auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);

    QCOMPARE(prompt->windowTitle(), _facts.title);
    QCOMPARE(prompt->minimumWidth(), 320);
    QCOMPARE(prompt->windowModality(), Qt::NonModal);
    QVERIFY(!prompt->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!prompt->isVisible());

    auto *layout = qobject_cast<QVBoxLayout *>(prompt->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 10);
    QCOMPARE(layout->count(), 4);

    auto *form = qobject_cast<QFormLayout *>(layout->itemAt(0)->layout());
    QVERIFY(form);
    QCOMPARE(form->fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
    QCOMPARE(form->rowCount(), 1);
    auto *row_label = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    QVERIFY(row_label);
    QCOMPARE(row_label->text(), _facts.radius_label);
    QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), radius_spin(*prompt));

    const QDoubleSpinBox *spin = radius_spin(*prompt);
    QCOMPARE(spin->minimum(), 0.01);
    QCOMPARE(spin->maximum(), 10000.0);
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(spin->value(), 1.0);
    QCOMPARE(spin->singleStep(), QDoubleSpinBox().singleStep());
    QVERIFY(spin->prefix().isEmpty());
    QVERIFY(spin->suffix().isEmpty());

    auto *group = qobject_cast<QGroupBox *>(layout->itemAt(1)->widget());
    QVERIFY(group);
    QCOMPARE(group->title(), _facts.group_title);
    QCOMPARE(group->layout()->count(), 1);
    QCOMPARE(group->layout()->itemAt(0)->widget(), status_label(*prompt));
    QCOMPARE(status_label(*prompt)->text(), _facts.status_initial);
    QVERIFY(status_label(*prompt)->wordWrap());

    auto *info = qobject_cast<QLabel *>(layout->itemAt(2)->widget());
    QVERIFY(info);
    QCOMPARE(info->text(), _facts.tip);
    QCOMPARE(info->styleSheet(), QStringLiteral("color: gray; font-size: 11px;"));
    QVERIFY(info->wordWrap());

    auto *buttons = qobject_cast<QDialogButtonBox *>(layout->itemAt(3)->widget());
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    QVERIFY(!properties(*prompt).record);
}

inline void BlendPromptCases::construction_switches_mode_and_empties_selection()
{
    if (!_scene->viewer.has_window())
        QSKIP("Picking needs a bound window (the xcb platform)");
    _scene->selection_service->set_mode(ormund::SelectionMode::SURFACE);
    _scene->pick(_facts.face_point, true);
    QCOMPARE(_scene->selection_service->get_selected_shapes().size(), 1);

    const auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);
    QCOMPARE(_scene->selection_service->get_mode(), _facts.pick_mode);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
    // The count is not refreshed by the constructor.
    QCOMPARE(status_label(*prompt)->text(), _facts.status_initial);
}

inline void BlendPromptCases::refresh_texts_data()
{
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("text");

    for (const CountRow &row : _facts.count_rows)
        QTest::newRow(row.name) << row.picks << row.text;
}

inline void BlendPromptCases::refresh_texts()
{
    QFETCH(QList<int>, picks);
    QFETCH(QString, text);
    BLEND_SKIP_UNLESS_PICKABLE(_scene->viewer, picks);

    const auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::VOLUME);
    QCOMPARE(pick_all(picks), picks.size());
    refresh_count(*prompt);
    QCOMPARE(status_label(*prompt)->text(), text);
}

inline void BlendPromptCases::accept_builds_record_data()
{
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("return_key");

    for (const AcceptRow &row : _facts.accept_rows)
        QTest::newRow(row.name) << row.picks << row.typed << row.radius << row.return_key;
}

inline void BlendPromptCases::accept_builds_record()
{
    QFETCH(QList<int>, picks);
    QFETCH(QString, typed);
    QFETCH(double, radius);
    QFETCH(bool, return_key);
    BLEND_SKIP_UNLESS_PICKABLE(_scene->viewer, picks);

    const auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt.get()));
    QCOMPARE(pick_all(picks), picks.size());

    QSignalSpy accepted(prompt.get(), &QDialog::accepted);
    QSignalSpy finished(prompt.get(), &QDialog::finished);
    if (!typed.isEmpty()) {
        radius_spin(*prompt)->selectAll();
        QTest::keyClicks(radius_spin(*prompt), tessaly::testing::in_locale_of(radius_spin(*prompt), typed));
    }
    if (return_key)
        QTest::keyClick(radius_spin(*prompt), Qt::Key_Return);
    else
        QTest::mouseClick(button(*prompt, QDialogButtonBox::Ok), Qt::LeftButton);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(!prompt->isVisible());

    const SeenRecord seen = properties(*prompt);
    QVERIFY(seen.record);
    QCOMPARE(seen.radius, radius);
    QCOMPARE(seen.indices, base_indices(picks));
    QCOMPARE(properties(*prompt).record, seen.record);

    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
}

inline void BlendPromptCases::reject_ways_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << QStringLiteral("cancel");
    QTest::newRow("escape key") << QStringLiteral("escape");
    QTest::newRow("escape key in the radius field") << QStringLiteral("escape in field");
    QTest::newRow("window close") << QStringLiteral("close");
}

inline void BlendPromptCases::reject_ways()
{
    QFETCH(QString, way);
    const QList<int> picks{0, 1};
    BLEND_SKIP_UNLESS_PICKABLE(_scene->viewer, picks);

    auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt.get()));
    QCOMPARE(pick_all(picks), picks.size());
    // A mode set elsewhere while the prompt is open is replaced too.
    _scene->selection_service->set_mode(_facts.foreign_mode);

    QSignalSpy accepted(prompt.get(), &QDialog::accepted);
    QSignalSpy rejected(prompt.get(), &QDialog::rejected);
    QSignalSpy finished(prompt.get(), &QDialog::finished);
    if (way == QLatin1String("cancel"))
        QTest::mouseClick(button(*prompt, QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(prompt.get(), Qt::Key_Escape);
    else if (way == QLatin1String("escape in field"))
        QTest::keyClick(radius_spin(*prompt), Qt::Key_Escape);
    else
        QVERIFY(prompt->close());

    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!prompt->isVisible());
    QVERIFY(!properties(*prompt).record);
    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());

    // The mode was given back once: later ends and the destruction leave the viewer alone.
    _scene->selection_service->set_mode(_facts.pick_mode);
    _scene->pick(_facts.pick_points.at(2), true);
    prompt->reject();
    prompt->close();
    prompt.reset();
    QCOMPARE(_scene->selection_service->get_mode(), _facts.pick_mode);
    QCOMPARE(_scene->selection_service->get_selected_subshapes().size(), 1);
}

inline void BlendPromptCases::programmatic_close_ways_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::newRow("accept()") << QStringLiteral("accept") << int(QDialog::Accepted);
    QTest::newRow("done(Accepted)") << QStringLiteral("done") << int(QDialog::Accepted);
    QTest::newRow("done(Rejected)") << QStringLiteral("done") << int(QDialog::Rejected);
    QTest::newRow("done(other code)") << QStringLiteral("done") << 7;
}

inline void BlendPromptCases::programmatic_close_ways()
{
    QFETCH(QString, way);
    QFETCH(int, result);
    auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt.get()));
    QCOMPARE(_scene->selection_service->get_mode(), _facts.pick_mode);

    QSignalSpy finished(prompt.get(), &QDialog::finished);
    if (way == QLatin1String("accept"))
        prompt->accept();
    else
        prompt->done(result);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), result);
    QVERIFY(!prompt->isVisible());
    QVERIFY(!properties(*prompt).record);
    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::SURFACE);

    // Given back once: a later close and the destruction leave the viewer alone.
    _scene->selection_service->set_mode(_facts.foreign_mode);
    prompt->accept();
    prompt.reset();
    QCOMPARE(_scene->selection_service->get_mode(), _facts.foreign_mode);
}

inline void BlendPromptCases::previous_mode_outside_the_enumeration()
{
    _scene->selection_service->set_mode(ormund::SelectionMode::SURFACE);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refused previous pick mode 42")));
    auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode(42));
    QCOMPARE(_scene->selection_service->get_mode(), _facts.pick_mode);
    prompt->reject();
    // The mode in force when the prompt opened comes back.
    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::SURFACE);
}

inline void BlendPromptCases::destroyed_while_open_gives_mode_back()
{
    const QList<int> picks{0};
    BLEND_SKIP_UNLESS_PICKABLE(_scene->viewer, picks);
    {
        const auto prompt = make_prompt(_facts.base, _scene->selection_service, ormund::SelectionMode::SURFACE);
        prompt->show();
        QCOMPARE(pick_all(picks), picks.size());
    }
    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::SURFACE);
    QVERIFY(_scene->selection_service->get_selected_shapes().isEmpty());
}

inline void BlendPromptCases::service_gone()
{
    auto service = std::make_shared<ormund::SelectionService>(_scene->viewer.context);
    QPointer<QDialog> prompt = make_prompt(_facts.base, service, ormund::SelectionMode::SURFACE).release();
    QCOMPARE(service->get_mode(), _facts.pick_mode);
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    service.reset();

    refresh_count(*prompt);
    QCOMPARE(status_label(*prompt)->text(), _facts.status_initial);

    QSignalSpy accepted(prompt.data(), &QDialog::accepted);
    QSignalSpy rejected(prompt.data(), &QDialog::rejected);
    QTest::ignoreMessage(QtWarningMsg, _facts.no_service_warning);
    QTest::mouseClick(button(*prompt, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(prompt->isVisible());
    QVERIFY(!properties(*prompt).record);

    QTest::mouseClick(button(*prompt, QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!prompt->isVisible());
    delete prompt;
}

inline void BlendPromptCases::no_service()
{
    const auto prompt = make_prompt(_facts.base, {}, ormund::SelectionMode::SURFACE);
    QCOMPARE(_scene->selection_service->get_mode(), ormund::SelectionMode::VOLUME);
    refresh_count(*prompt);
    QCOMPARE(status_label(*prompt)->text(), _facts.status_initial);
    QSignalSpy rejected(prompt.get(), &QDialog::rejected);
    prompt->reject();
    QCOMPARE(rejected.count(), 1);
}

} // namespace blend_test
