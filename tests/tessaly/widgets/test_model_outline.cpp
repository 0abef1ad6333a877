// The model outline's frame, rows, registry slots, check boxes, rename and selection.
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <tessaly/resources/glyph_source.h>

#include "../resources/glyph_test_support.h"
#include "model_outline_spies.h"
#include "outline_test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using ormund::ShapeType;
using outline_test::record;
using tessaly::ModelOutlineWidget;

// Lets the optional type serve as a test data column, which add_shape_types_data() declares and
// add_shape_types() fetches. The macro specialises a Qt template, so it has to stand at global
// scope and not in the anonymous namespace below.
Q_DECLARE_METATYPE(std::optional<ShapeType>)

namespace {

// Rows are compared with this exact set, so a flag too many fails as surely as one missing.
// Qt::ItemIsDropEnabled is absent: a top-level row can be dragged, but nothing can be dropped onto
// it to become its child.
constexpr Qt::ItemFlags TOP_LEVEL_FLAGS =
    Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
// Component rows can be selected but not renamed, checked or dragged, because they follow the
// shape they belong to.
constexpr Qt::ItemFlags COMPONENT_FLAGS = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

// Gives nullptr for an index past the last row, so callers use it for rows they know to exist.
QTreeWidgetItem *top(const ModelOutlineWidget &outline, int index)
{
    return outline.tree()->topLevelItem(index);
}

// Keeps the order of selectedItems(), which the delete key test relies on when it works out the
// expected order of requests.
QStringList selected_ids(const ModelOutlineWidget &outline)
{
    return outline_test::ids_of(outline.tree()->selectedItems());
}

// Equal cache keys mean that both icons share the same data, which is stricter than looking alike.
// The null check is needed because two null icons have equal keys too and would otherwise pass as
// a match.
bool same_icon(const QIcon &a, const QIcon &b)
{
    return !a.isNull() && a.cacheKey() == b.cacheKey();
}

// Builds a fresh ModelOutlineWidget in each test, fills it through add_shape() or the registry
// slots, and then reads the tree rows directly. OutlineSpies counts the signals sent meanwhile.
// The rule checked throughout is that calls from the host stay silent while changes to the items
// themselves, which stand in for the user's edits, are reported. Two host calls do emit:
// select_shape(), and the removal of a selected row. A function ending in _data supplies the table
// for the test of the same name.
class TestModelOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame();
    void type_icons_data();
    void type_icons();
    void type_icons_follow_the_palette();
    void type_icons_follow_a_cleared_icon_cache();
    void add_shape_names_rows();
    void add_shape_types_data();
    void add_shape_types();
    void created_rows_data();
    void created_rows();
    void component_rows();
    void rows_of_one_height_data();
    void rows_of_one_height();
    void update_renames_silently();
    void update_replaces_components();
    void update_keeps_type_icon_and_font();
    void remove_takes_the_subtree();
    void created_twice_updates_the_row();
    void removing_a_component_id_changes_nothing();
    void properties_change_nothing();
    void check_box_reports_visibility();
    void rename_data();
    void rename();
    void rename_through_the_editor();
    void check_box_after_unanswered_rename();
    void check_box_with_blank_padded_name();
    void f2_opens_editor_on_top_level_rows_only();
    void delete_key_requests_top_level_ids();
    void selection_reports_ids();
    void select_shapes_is_silent();
    void select_shape_emits();
    void set_shape_visible_is_silent();
    void host_edits_of_the_tree_data();
    void host_edits_of_the_tree();
};

void TestModelOutline::frame()
{
    ModelOutlineWidget outline;
    auto *layout = qobject_cast<QVBoxLayout *>(outline.layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(5, 5, 5, 5));
    QCOMPARE(layout->count(), 2);
    auto *label = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Model Outline"));
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 14px; font-weight: bold;"));

    QTreeWidget *tree = outline.tree();
    QCOMPARE(layout->itemAt(1)->widget(), tree);
    // The outline is the tree's parent and so deletes it. Tests keep the tree pointer no longer
    // than the outline lives.
    QCOMPARE(tree->parentWidget(), &outline);
    QCOMPARE(tree->columnCount(), 1);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Shape"));
    QVERIFY(tree->header()->isHidden());
    QVERIFY(tree->alternatingRowColors());
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(tree->indentation(), 20);
    QCOMPARE(tree->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(tree->defaultDropAction(), Qt::MoveAction);
    QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(tree->topLevelItemCount(), 0);
    // Qt::UserRole is 256 and holds the row's id, so the type sits one above it at 257. Were the
    // two roles equal, storing the type would overwrite the id.
    QCOMPARE(tessaly::TYPE_ROLE, 257);
}

void TestModelOutline::type_icons_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<QString>("icon");
    // The table need not be one to one: POLYLINE and SKETCH_POLYLINE both use "route".
    const std::pair<ShapeType, const char *> table[] = {
        {ShapeType::BOX, "box"},
        {ShapeType::SPHERE, "globe"},
        {ShapeType::CYLINDER, "cylinder"},
        {ShapeType::CONE, "cone"},
        {ShapeType::TORUS, "torus"},
        {ShapeType::RECTANGLE, "rectangle-horizontal"},
        {ShapeType::CIRCLE, "circle"},
        {ShapeType::POLYLINE, "route"},
        {ShapeType::UNION, "combine"},
        {ShapeType::SUBTRACTION, "eclipse"},
        {ShapeType::ARRAY, "grid-3x3"},
        {ShapeType::FILLET, "radius"},
        {ShapeType::CORNER_ROUND, "squircle"},
        {ShapeType::POLYLINE_ROUND, "spline-pointer"},
        {ShapeType::EXTRUDE, "arrow-up-from-line"},
        {ShapeType::PLANE, "layers"},
        {ShapeType::SKETCH, "drafting-compass"},
        {ShapeType::LINE, "slash"},
        {ShapeType::ARC, "spline"},
        {ShapeType::SKETCH_POLYLINE, "route"},
        {ShapeType::IMPORTED, "import"},
        {ShapeType::FACE, "vector-square"},
    };
    for (const auto &[type, icon] : table) {
        // The row is named after the type's own value, so a failure report says which type has the
        // wrong icon.
        QTest::newRow(qPrintable(ormund::to_value(type))) << type << QString::fromLatin1(icon);
    }
}

void TestModelOutline::type_icons()
{
    QFETCH(ShapeType, type);
    QFETCH(QString, icon);
    // Both calls must hand out the same cached icon, not two icons drawn alike, since same_icon()
    // compares cache keys.
    QVERIFY(same_icon(tessaly::_get_icon_for_type(type), tessaly::get_icon(icon)));

    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("s"), record(QStringLiteral("s"), type, QStringLiteral("S")));
    QVERIFY(same_icon(top(outline, 0)->icon(0), tessaly::get_icon(icon)));
    QCOMPARE(tessaly::_row_shape_type(top(outline, 0)), std::optional<ShapeType>(type));
    // A missing type is valid input and gives a null icon, which is how rows of unknown type end
    // up without one.
    QVERIFY(tessaly::_get_icon_for_type(std::nullopt).isNull());
}

void TestModelOutline::type_icons_follow_the_palette()
{
    const QPalette original = QApplication::palette();
    // The palette belongs to the whole application. A failed QCOMPARE returns from the function at
    // once, so the guard is what restores the old palette on that path too; otherwise later tests
    // would draw their icons in the wrong colour.
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    const QColor first(200, 30, 120);
    const QColor second(10, 140, 220);
    QPalette palette = original;
    palette.setColor(QPalette::WindowText, first);
    // The first colour is in force before the outline and its first row exist, so row a gets its
    // icon in that colour.
    QApplication::setPalette(palette);

    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("a"), record(QStringLiteral("a"), ShapeType::BOX, QStringLiteral("A")));
    // The palette events of this change are still queued when the next row comes.
    palette.setColor(QPalette::WindowText, second);
    QApplication::setPalette(palette);
    outline.on_shape_created(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("B")));

    // A row made after the change has the icon in the new colour, as get_icon() gives it
    // now; the earlier row keeps the icon it was given.
    const QIcon icon = top(outline, 1)->icon(0);
    QCOMPARE(icon.cacheKey(), tessaly::get_icon(QStringLiteral("box")).cacheKey());
    const auto ink = glyph_test::ink_of(glyph_test::image_of(icon, 16), second);
    // An icon that drew nothing would also have no pixel of a wrong colour, so the next check
    // means something only once some solid ink has been found.
    QVERIFY(ink.solid > 0);
    QCOMPARE(ink.off_colour, 0);
    QCOMPARE(glyph_test::ink_of(glyph_test::image_of(top(outline, 0)->icon(0), 16), first).off_colour, 0);
}

void TestModelOutline::type_icons_follow_a_cleared_icon_cache()
{
    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("a"), record(QStringLiteral("a"), ShapeType::CIRCLE, QStringLiteral("A")));
    // The key is saved as a number, so the comparisons below do not depend on what row a shows
    // later.
    const qint64 default_icon = top(outline, 0)->icon(0).cacheKey();

    // An override mounted late changes no icon until the icon cache is cleared.
    const glyph_test::OverrideScope overrides;
    QVERIFY(overrides.registered());
    outline.on_shape_created(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::CIRCLE, QStringLiteral("B")));
    // Row b was made after the override was mounted, yet it has the same key as row a. The cached
    // icon for "circle" is used without looking at the sources again.
    QCOMPARE(top(outline, 1)->icon(0).cacheKey(), default_icon);

    tessaly::clear_icon_cache();
    outline.on_shape_created(QStringLiteral("c"), record(QStringLiteral("c"), ShapeType::CIRCLE, QStringLiteral("C")));
    const qint64 override_icon = top(outline, 2)->icon(0).cacheKey();
    QVERIFY(override_icon != default_icon);
    // The new key must also be the one get_icon() gives now, so the row and other users of the
    // icon agree after the cache is cleared.
    QCOMPARE(override_icon, tessaly::get_icon(QStringLiteral("circle")).cacheKey());
}

void TestModelOutline::add_shape_names_rows()
{
    ModelOutlineWidget outline;
    // The spies are in place before the first row is added, so the zero total further down covers
    // adding rows as well as naming them.
    OutlineSpies spies(&outline);
    QCOMPARE(outline.add_shape(QStringLiteral("a"), QStringLiteral("Box")), QStringLiteral("a"));
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    outline.add_shape(QStringLiteral("named"), QStringLiteral("Box"), QStringLiteral("Lid"));
    // A name that is given but empty is still a name: the row stays blank and gets no automatic
    // one. This differs from leaving the argument out, as the rows a and b do.
    QCOMPARE(outline.add_shape(QStringLiteral("empty"), QStringLiteral("Box"), QString()), QStringLiteral("empty"));
    outline.add_shape(QStringLiteral("c"), QStringLiteral("Sphere"));
    QStringList texts;
    for (int i = 0; i < outline.tree()->topLevelItemCount(); ++i) {
        texts.append(top(outline, i)->text(0));
    }
    // One counter serves all types and advances just when a name is made up. The two boxes take 1
    // and 2, "Lid" and the blank name take none, and the sphere therefore becomes "Sphere 3", not
    // "Sphere 1" or "Sphere 5".
    QCOMPARE(texts, (QStringList{"Box 1", "Box 2", "Lid", "", "Sphere 3"}));
    QCOMPARE(outline.get_shape_ids(), (QStringList{"a", "b", "named", "empty", "c"}));
    QCOMPARE(spies.total(), 0);

    // Clearing also resets the counter, so the next box is "Box 1" again and not "Box 4".
    outline.clear_all();
    QCOMPARE(outline.tree()->topLevelItemCount(), 0);
    QCOMPARE(outline.get_shape_ids(), QStringList());
    outline.add_shape(QStringLiteral("d"), QStringLiteral("Box"));
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Box 1"));
    outline.add_shape(QStringLiteral("e"), QStringLiteral("Box"));
    // The registry's slot has to reset the counter as clear_all() does. Row e had moved it on to
    // 2, and the next automatic name is numbered 1.
    outline.on_all_cleared();
    // With the type text left out as well, the default "Shape" is used for the name.
    outline.add_shape(QStringLiteral("f"));
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Shape 1"));
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::add_shape_types_data()
{
    QTest::addColumn<QString>("type_text");
    QTest::addColumn<std::optional<ShapeType>>("type");
    QTest::newRow("capitalised") << QStringLiteral("Box") << std::optional<ShapeType>(ShapeType::BOX);
    QTest::newRow("upper case") << QStringLiteral("BOX") << std::optional<ShapeType>(ShapeType::BOX);
    // Letter case is ignored for types of more than one word too, while the underscore is part of
    // the name.
    QTest::newRow("with underscore") << QStringLiteral("Sketch_Polyline")
                                     << std::optional<ShapeType>(ShapeType::SKETCH_POLYLINE);
    // Text that names no type is accepted. The row is made all the same, just without a type or an
    // icon.
    QTest::newRow("no such type") << QStringLiteral("Gadget") << std::optional<ShapeType>();
    QTest::newRow("default") << QStringLiteral("Shape") << std::optional<ShapeType>();
}

void TestModelOutline::add_shape_types()
{
    QFETCH(QString, type_text);
    QFETCH(std::optional<ShapeType>, type);
    ModelOutlineWidget outline;
    outline.add_shape(QStringLiteral("id"), type_text);
    QTreeWidgetItem *row = top(outline, 0);
    // The name is built from the text as it was passed, not from the type found for it, so "BOX"
    // gives "BOX 1" and not "Box 1".
    QCOMPARE(row->text(0), type_text + QStringLiteral(" 1"));
    QCOMPARE(tessaly::_row_shape_type(row), type);
    // The icon is missing exactly when the type is: "Gadget" has neither, "Box" has both.
    QCOMPARE(row->icon(0).isNull(), !type.has_value());
    QCOMPARE(row->flags(), TOP_LEVEL_FLAGS);
    QCOMPARE(row->checkState(0), Qt::Checked);
    QVERIFY(!row->font(0).italic());
    // The id is read through the raw role here, because other code finds a row's id in the same
    // place.
    QCOMPARE(row->data(0, Qt::UserRole).toString(), QStringLiteral("id"));
}

// Planes and sketches are the italic cases. Union stands for the shapes that may have components,
// here created without any.
void TestModelOutline::created_rows_data()
{
    QTest::addColumn<ShapeType>("type");
    QTest::addColumn<bool>("italic");
    QTest::newRow("box") << ShapeType::BOX << false;
    QTest::newRow("union") << ShapeType::UNION << false;
    QTest::newRow("plane") << ShapeType::PLANE << true;
    QTest::newRow("sketch") << ShapeType::SKETCH << true;
}

void TestModelOutline::created_rows()
{
    QFETCH(ShapeType, type);
    QFETCH(bool, italic);
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.on_shape_created(QStringLiteral("s"), record(QStringLiteral("s"), type, QStringLiteral("S")));
    QTreeWidgetItem *row = top(outline, 0);
    QCOMPARE(row->font(0).italic(), italic);
    QCOMPARE(row->flags(), TOP_LEVEL_FLAGS);
    QCOMPARE(row->checkState(0), Qt::Checked);
    QCOMPARE(row->childCount(), 0);
    // A row without components is left collapsed. component_rows() checks the opposite case, where
    // the row opens by itself.
    QVERIFY(!row->isExpanded());
    QCOMPARE(spies.total(), 0);
    // The registry's rows leave the automatic numbering alone.
    outline.add_shape(QStringLiteral("t"), QStringLiteral("Box"));
    QCOMPARE(top(outline, 1)->text(0), QStringLiteral("Box 1"));
}

void TestModelOutline::component_rows()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    // The union "inner" is itself a component and brings a component of its own, "deep". This
    // second level shows how far down the outline goes.
    const auto nested = record(QStringLiteral("inner"), ShapeType::UNION, QStringLiteral("Inner"),
                               {record(QStringLiteral("deep"), ShapeType::BOX, QStringLiteral("Deep"))});
    outline.on_shape_created(
        QStringLiteral("u"),
        record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("Union 1"),
               {record(QStringLiteral("box"), ShapeType::BOX, QStringLiteral("Box 1")),
                record(QStringLiteral("plane"), ShapeType::PLANE, QStringLiteral("Plane")),
                record(QStringLiteral("typeless"), std::nullopt, QStringLiteral("Thing")), nested}));
    outline.on_shape_created(QStringLiteral("k"),
                             record(QStringLiteral("k"), ShapeType::SKETCH, QStringLiteral("Sketch"),
                                    {record(QStringLiteral("line"), ShapeType::LINE, QStringLiteral("Line"))}));
    QCOMPARE(spies.total(), 0);

    QTreeWidgetItem *row = top(outline, 0);
    // The new row opens by itself when it has components, so they can be seen without a click.
    QVERIFY(row->isExpanded());
    QCOMPARE(row->childCount(), 4);
    const QStringList names{"Box 1", "Plane", "Thing", "Inner"};
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem *child = row->child(i);
        QCOMPARE(child->text(0), names.at(i));
        QCOMPARE(child->flags(), COMPONENT_FLAGS);
        // The role must hold no value at all. An unchecked state would still be a value, and Qt
        // would draw an empty check box for it.
        QVERIFY(!child->data(0, Qt::CheckStateRole).isValid());
        // The plane among the components is upright as well. Italics mark planes and sketches at
        // top level, not below it.
        QVERIFY(!child->font(0).italic());
        // Just one level is shown. "inner" has a row, but "deep" gets none under it.
        QCOMPARE(child->childCount(), 0);
    }
    // The component without a type keeps its name, "Thing", and goes without an icon.
    QVERIFY(row->child(2)->icon(0).isNull());
    QCOMPARE(tessaly::_row_shape_type(row->child(1)), std::optional<ShapeType>(ShapeType::PLANE));
    // A sketch shows no components.
    QCOMPARE(top(outline, 1)->childCount(), 0);
    // Component ids are not listed here, though they have rows: four components and a sketch's
    // line add nothing to "u" and "k".
    QCOMPARE(outline.get_shape_ids(), (QStringList{"u", "k"}));

    // Each component row is found under its own id.
    outline.select_shapes({QStringLiteral("plane"), QStringLiteral("inner"), QStringLiteral("deep")});
    // Three ids are asked for and two rows are selected. "deep" has no row and is skipped, and it
    // does not stop the others from being selected.
    QCOMPARE(selected_ids(outline), (QStringList{"plane", "inner"}));
    // A component has no check box to read, so the answer for it is false, whatever its shape
    // shows.
    QVERIFY(!outline.is_shape_visible(QStringLiteral("box")));
}

// The point sizes come from the shared outline helpers, and the whole mix of rows is built again
// for each of them.
void TestModelOutline::rows_of_one_height_data()
{
    outline_test::add_point_size_rows();
}

void TestModelOutline::rows_of_one_height()
{
    QFETCH(int, point_size);
    ModelOutlineWidget outline;
    outline_test::set_point_size(&outline, point_size);
    // Icons, italic planes and sketches, rows without type or icon, empty names, and
    // component rows without check box.
    outline.on_shape_created(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("Box")));
    outline.add_shape(QStringLiteral("t"), QStringLiteral("Thing"));
    outline.on_shape_created(QStringLiteral("p"), record(QStringLiteral("p"), ShapeType::PLANE, QStringLiteral("Plane")));
    outline.on_shape_created(QStringLiteral("e"), record(QStringLiteral("e"), std::nullopt, QString()));
    outline.on_shape_created(QStringLiteral("k"), record(QStringLiteral("k"), ShapeType::SKETCH, QString()));
    outline.on_shape_created(
        QStringLiteral("u"),
        record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("Union"),
               {record(QStringLiteral("c"), ShapeType::CYLINDER, QStringLiteral("Cylinder")),
                record(QStringLiteral("n"), std::nullopt, QString())}));
    // These two checks make sure the mix holds what it is meant to: a row without an icon and an
    // italic one. If "Thing" became a known type, the height check would quietly cover less.
    QVERIFY(top(outline, 1)->icon(0).isNull());
    QVERIFY(top(outline, 2)->font(0).italic());
    outline.resize(300, 600);
    outline.show();
    // The rows are measured in a window that is really shown, so that the view has laid them out
    // with the chosen font.
    QVERIFY(QTest::qWaitForWindowExposed(&outline));
    outline_test::verify_rows_of_one_height(outline.tree());
}

void TestModelOutline::update_renames_silently()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    // An update for an id without a row is dropped. It must not create one, since that is the job
    // of on_shape_created().
    outline.on_shape_updated(QStringLiteral("ghost"),
                             record(QStringLiteral("ghost"), ShapeType::BOX, QStringLiteral("G")));
    QCOMPARE(outline.tree()->topLevelItemCount(), 0);

    outline.on_shape_created(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("Box 1")));
    outline.tree()->topLevelItem(0)->setSelected(true);
    // Selecting the row was itself reported. Clearing the spies leaves just the signals of the
    // update to count.
    spies.clear();
    outline.on_shape_updated(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("Lid")));
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Lid"));
    QCOMPARE(spies.total(), 0);

    // The new name is the known one: a toggle afterwards is no rename.
    top(outline, 0)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(spies.rename.count(), 0);
    QCOMPARE(spies.visibility.count(), 1);
    QCOMPARE(spies.visibility.first(), (QVariantList{"b", false}));
}

void TestModelOutline::update_replaces_components()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    const QString id = QStringLiteral("u");
    outline.on_shape_created(id,
                             record(id, ShapeType::UNION, QStringLiteral("Union"),
                                    {record(QStringLiteral("a"), ShapeType::BOX, QStringLiteral("A")),
                                     record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("B")),
                                     record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    QTreeWidgetItem *row = top(outline, 0);
    // The selected row is one that the update will delete. Its loss changes the selection, and
    // even that must not be reported.
    row->child(0)->setSelected(true);
    // The row is closed by hand so that the check after the update can tell whether it was opened
    // again.
    row->setExpanded(false);
    spies.clear();

    outline.on_shape_updated(id,
                             record(id, ShapeType::UNION, QStringLiteral("Union"),
                                    {record(QStringLiteral("d"), ShapeType::SPHERE, QStringLiteral("D"))}));
    // The item is the same object as before, so the shape keeps its row and pointers to it stay
    // good. The component items are the ones replaced.
    QCOMPARE(top(outline, 0), row);
    QCOMPARE(row->childCount(), 1);
    QCOMPARE(row->child(0)->text(0), QStringLiteral("D"));
    QVERIFY(row->isExpanded());
    QCOMPARE(spies.total(), 0);
    outline.select_shapes({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The old components must leave the id lookup together with their rows. An entry left behind
    // would lead select_shapes() to an item that no longer exists.
    QVERIFY(outline.tree()->selectedItems().isEmpty());
    outline.select_shapes({QStringLiteral("d")});
    QCOMPARE(selected_ids(outline), QStringList{"d"});

    row->setExpanded(false);
    // A union with no components left loses its last child row, the selected "d". The row stays
    // closed this time, as there is nothing to open, and again no signal is sent.
    outline.on_shape_updated(id, record(id, ShapeType::UNION, QStringLiteral("Union")));
    QCOMPARE(row->childCount(), 0);
    QVERIFY(!row->isExpanded());
    QVERIFY(outline.tree()->selectedItems().isEmpty());
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::update_keeps_type_icon_and_font()
{
    ModelOutlineWidget outline;
    const QString id = QStringLiteral("p");
    outline.on_shape_created(id, record(id, ShapeType::PLANE, QStringLiteral("Plane")));
    const qint64 icon = top(outline, 0)->icon(0).cacheKey();
    // The record now claims another type. From it the row takes the name and the components, while
    // the type, the icon and the italics stay as they were when the row was created.
    outline.on_shape_updated(id,
                             record(id, ShapeType::BOX, QStringLiteral("Now a box"),
                                    {record(QStringLiteral("x"), ShapeType::BOX, QStringLiteral("X"))}));
    QTreeWidgetItem *row = top(outline, 0);
    QCOMPARE(row->text(0), QStringLiteral("Now a box"));
    QCOMPARE(row->icon(0).cacheKey(), icon);
    QCOMPARE(tessaly::_row_shape_type(row), std::optional<ShapeType>(ShapeType::PLANE));
    QVERIFY(row->font(0).italic());
    QCOMPARE(row->childCount(), 1);

    // A sketch record keeps the rows it has.
    outline.on_shape_updated(id, record(id, ShapeType::SKETCH, QStringLiteral("Sketchy")));
    // The record is a sketch, so its empty component list is not applied. Row "x" from the update
    // before is still there, although the name has changed.
    QCOMPARE(row->childCount(), 1);
    QCOMPARE(row->text(0), QStringLiteral("Sketchy"));
}

void TestModelOutline::remove_takes_the_subtree()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.on_shape_created(QStringLiteral("f"),
                             record(QStringLiteral("f"), ShapeType::FILLET, QStringLiteral("Fillet"),
                                    {record(QStringLiteral("box"), ShapeType::BOX, QStringLiteral("Box"))}));
    outline.add_shape(QStringLiteral("s"), QStringLiteral("Sphere"));
    // Selecting the row first makes its removal change the selection, which is the one thing
    // reported here.
    top(outline, 0)->setSelected(true);
    spies.clear();

    outline.on_shape_removed(QStringLiteral("f"));
    QCOMPARE(outline.get_shape_ids(), QStringList{"s"});
    QCOMPARE(outline.tree()->topLevelItemCount(), 1);
    QCOMPARE(spies.selected.count(), 1);
    // The single signal carries an empty list, which tells listeners that nothing is selected any
    // more.
    QCOMPARE(spies.selected.first().first().toStringList(), QStringList());
    // Both ids must be forgotten, the component's along with that of its shape.
    outline.select_shapes({QStringLiteral("box"), QStringLiteral("f")});
    QVERIFY(outline.tree()->selectedItems().isEmpty());

    spies.clear();
    // Removing an id twice and removing one that was never added are both harmless: no row changes
    // and no signal is sent.
    outline.remove_shape(QStringLiteral("f"));
    outline.remove_shape(QStringLiteral("never"));
    QCOMPARE(outline.get_shape_ids(), QStringList{"s"});
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::created_twice_updates_the_row()
{
    ModelOutlineWidget outline;
    const QString id = QStringLiteral("u");
    outline.on_shape_created(id,
                             record(id, ShapeType::UNION, QStringLiteral("First"),
                                    {record(QStringLiteral("a"), ShapeType::BOX, QStringLiteral("A"))}));
    // A second creation with a known id acts as an update. The name and the components are
    // replaced, A by B, and no second row appears.
    outline.on_shape_created(id,
                             record(id, ShapeType::UNION, QStringLiteral("Second"),
                                    {record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral("B"))}));
    QCOMPARE(outline.tree()->topLevelItemCount(), 1);
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Second"));
    QCOMPARE(top(outline, 0)->childCount(), 1);
    QCOMPARE(top(outline, 0)->child(0)->text(0), QStringLiteral("B"));

    // One removal empties the tree, so the second creation left no extra row behind.
    outline.on_shape_removed(id);
    QCOMPARE(outline.tree()->topLevelItemCount(), 0);
}

void TestModelOutline::removing_a_component_id_changes_nothing()
{
    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("f"),
                             record(QStringLiteral("f"), ShapeType::FILLET, QStringLiteral("Fillet"),
                                    {record(QStringLiteral("box"), ShapeType::BOX, QStringLiteral("Box"))}));
    // A component row belongs to its shape's row, so a removal that names just the component is
    // ignored. The row stays, and so does its entry in the id lookup.
    outline.on_shape_removed(QStringLiteral("box"));
    QTreeWidgetItem *row = top(outline, 0);
    QCOMPARE(row->childCount(), 1);
    outline.select_shapes({QStringLiteral("box")});
    QCOMPARE(selected_ids(outline), QStringList{"box"});

    // The component row still leaves with its shape.
    outline.on_shape_removed(QStringLiteral("f"));
    outline.select_shapes({QStringLiteral("box")});
    QVERIFY(outline.tree()->selectedItems().isEmpty());
}

void TestModelOutline::properties_change_nothing()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    outline.update_shape_properties(QStringLiteral("a"), {{QStringLiteral("width"), 3.0}});
    // An unknown id with no properties is accepted too and adds no row.
    outline.update_shape_properties(QStringLiteral("nope"), {});
    QCOMPARE(outline.get_shape_ids(), QStringList{"a"});
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Box 1"));
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    // "Box 2" shows that the calls did not move the name counter either.
    QCOMPARE(top(outline, 1)->text(0), QStringLiteral("Box 2"));
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::check_box_reports_visibility()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.on_shape_created(QStringLiteral("u"),
                             record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                    {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    QTreeWidgetItem *row = top(outline, 0);
    row->setCheckState(0, Qt::Unchecked);
    row->setCheckState(0, Qt::Checked);
    // Two toggles give two signals, each with the id and the new state as a bool, in the order of
    // the clicks.
    QCOMPARE(spies.visibility.count(), 2);
    QCOMPARE(spies.visibility.at(0), (QVariantList{"u", false}));
    QCOMPARE(spies.visibility.at(1), (QVariantList{"u", true}));

    // Other changes with the text unchanged report nothing, nor does another column.
    spies.clear();
    // The tree's itemChanged signal names the item and the column but not the role that changed. A
    // tooltip therefore arrives just like a click on the check box, and the outline has to find
    // out by comparing that neither name nor visibility is different.
    row->child(0)->setData(0, Qt::ToolTipRole, QStringLiteral("tip"));
    row->setData(0, Qt::ToolTipRole, QStringLiteral("tip"));
    // The signal is sent by hand because the tree has one column, so a change in column 1 cannot
    // be made through the row.
    Q_EMIT outline.tree()->itemChanged(row, 1);
    QCOMPARE(spies.total(), 0);

    // A row without id reports nothing.
    auto *stray = new QTreeWidgetItem(QStringList{QStringLiteral("stray")});
    // The stray item is set up before it joins the tree, while no view listens to it. The two
    // changes after addTopLevelItem() are the ones that reach the outline, and with no id they
    // have nothing to report.
    stray->setFlags(TOP_LEVEL_FLAGS);
    stray->setCheckState(0, Qt::Checked);
    outline.tree()->addTopLevelItem(stray);
    stray->setCheckState(0, Qt::Unchecked);
    stray->setText(0, QStringLiteral("renamed"));
    QCOMPARE(spies.total(), 0);
}

// An empty "requested" means that no signal is expected. The known name is "Box 1" in every case,
// so the row either shows the typed text or falls back to that name.
void TestModelOutline::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("shown");
    QTest::newRow("new name") << QStringLiteral("Lid") << QStringLiteral("Lid") << QStringLiteral("Lid");
    // Blanks at the ends are cut from the request but stay in the row until the host answers.
    QTest::newRow("padded new name") << QStringLiteral("  Lid  ") << QStringLiteral("Lid") << QStringLiteral("  Lid  ");
    QTest::newRow("cleared") << QString() << QString() << QStringLiteral("Box 1");
    QTest::newRow("blanks") << QStringLiteral("   ") << QString() << QStringLiteral("Box 1");
    // Once trimmed, this is the known name again, so nothing is asked and the row drops the
    // blanks.
    QTest::newRow("padded known name") << QStringLiteral(" Box 1 ") << QString() << QStringLiteral("Box 1");
    // Names are compared with letter case, so changing just the case counts as a real rename.
    QTest::newRow("other case") << QStringLiteral("box 1") << QStringLiteral("box 1") << QStringLiteral("box 1");
}

void TestModelOutline::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, requested);
    QFETCH(QString, shown);
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    // Setting the text on the item sends the same itemChanged signal as an edit by the user, so no
    // editor or window is needed here.
    top(outline, 0)->setText(0, typed);
    QCOMPARE(top(outline, 0)->text(0), shown);
    if (requested.isEmpty()) {
        QCOMPARE(spies.total(), 0);
    } else {
        QCOMPARE(spies.rename.count(), 1);
        QCOMPARE(spies.rename.first(), (QVariantList{"b", requested}));
        // The total is checked besides the rename count, so that a rename cannot also be reported
        // as a change of visibility.
        QCOMPARE(spies.total(), 1);
        // The registry's answer settles the row.
        outline.on_shape_updated(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, requested));
        QCOMPARE(top(outline, 0)->text(0), requested);
        // The answer may rewrite the row, "  Lid  " becoming "Lid" for instance, without counting
        // as another edit. If it did, each answer would set off a new request.
        QCOMPARE(spies.total(), 1);
    }
}

void TestModelOutline::rename_through_the_editor()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    outline.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outline));
    // The host answers every request through the registry slot.
    connect(&outline, &ModelOutlineWidget::shape_rename_requested, &outline,
            [&outline](const QString &id, const QString &name) {
                outline.on_shape_updated(id, record(id, ShapeType::BOX, name));
            });
    QTreeWidget *tree = outline.tree();
    tree->setCurrentItem(top(outline, 0));
    QTest::keyClick(tree, Qt::Key_F2);
    // The editor exists just while a row is being edited, so finding a QLineEdit below the tree
    // shows that F2 opened it.
    auto *editor = tree->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    // The blanks are typed on purpose: the request and the final row must both read "Lid".
    QTest::keyClicks(editor, QStringLiteral(" Lid "));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from a queued call.
    QTRY_COMPARE(spies.rename.count(), 1);
    QCOMPARE(spies.rename.first(), (QVariantList{"b", "Lid"}));
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral("Lid"));
}

void TestModelOutline::check_box_after_unanswered_rename()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    QTreeWidgetItem *row = top(outline, 0);
    // No host is connected here, so the request goes out and nothing comes back.
    row->setText(0, QStringLiteral("Lid"));
    QCOMPARE(spies.rename.count(), 1);

    // No answer came: the row shows "Lid" while "Box 1" is the known name.
    row->setCheckState(0, Qt::Unchecked);
    // The shown text differs from the known name at this moment, so comparing just those two would
    // make the click look like a rename. The count must stay at 1, and the click must be reported
    // as visibility alone.
    QCOMPARE(spies.rename.count(), 1);
    QCOMPARE(spies.visibility.count(), 1);
    QCOMPARE(spies.visibility.first(), (QVariantList{"b", false}));
    // The click does not put the old name back either; the text waits for its answer.
    QCOMPARE(row->text(0), QStringLiteral("Lid"));

    // A second edit still asks again.
    row->setText(0, QStringLiteral("Cap"));
    // "Cap" differs both from the known "Box 1" and from the "Lid" already asked for, so it is
    // sent as a new request.
    QCOMPARE(spies.rename.count(), 2);
    QCOMPARE(spies.rename.last(), (QVariantList{"b", "Cap"}));
    QCOMPARE(spies.visibility.count(), 1);
}

void TestModelOutline::check_box_with_blank_padded_name()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    // Here the known name itself has blanks at its ends, as the registry gave it.
    outline.on_shape_created(QStringLiteral("b"), record(QStringLiteral("b"), ShapeType::BOX, QStringLiteral(" Box ")));
    top(outline, 0)->setCheckState(0, Qt::Unchecked);
    // If just the shown text were trimmed, "Box" would differ from the known " Box " and a mere
    // click would ask for a rename.
    QCOMPARE(spies.rename.count(), 0);
    QCOMPARE(spies.visibility.count(), 1);
    QCOMPARE(spies.visibility.first(), (QVariantList{"b", false}));
    // The click does not tidy the name: the row keeps the blanks it was given.
    QCOMPARE(top(outline, 0)->text(0), QStringLiteral(" Box "));
}

void TestModelOutline::f2_opens_editor_on_top_level_rows_only()
{
    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("u"),
                             record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                    {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    outline.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outline));
    QTreeWidget *tree = outline.tree();

    // The component is tried first. Once the top-level row has its editor open, the search for a
    // QLineEdit would find that one and say nothing about the component.
    tree->setCurrentItem(top(outline, 0)->child(0));
    QTest::keyClick(tree, Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!tree->findChild<QLineEdit *>());

    tree->setCurrentItem(top(outline, 0));
    // Control is held down with F2 in both cases to show that a modifier does not keep the key
    // from working.
    QTest::keyClick(tree, Qt::Key_F2, Qt::ControlModifier);
    auto *editor = tree->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("U"));
}

void TestModelOutline::delete_key_requests_top_level_ids()
{
    ModelOutlineWidget outline;
    OutlineSpies spies(&outline);
    outline.add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    outline.on_shape_created(QStringLiteral("u"),
                             record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                    {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    QTreeWidget *tree = outline.tree();
    // With no current item, the selection made below is what decides which shapes the key asks
    // for.
    tree->setCurrentItem(nullptr);
    QTreeWidgetItem *component = top(outline, 1)->child(0);

    component->setSelected(true);
    spies.clear();
    QTest::keyClick(tree, Qt::Key_Delete);
    // A selection of nothing but a component asks for nothing, as a component cannot be deleted on
    // its own.
    QCOMPARE(spies.total(), 0);

    top(outline, 1)->setSelected(true);
    top(outline, 0)->setSelected(true);
    // The component is still selected, so all three rows are in this list. The order is read back
    // from the tree and not assumed.
    const QStringList order = selected_ids(outline);
    spies.clear();
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(spies.deleted.count(), 2);
    QCOMPARE(spies.total(), 2);
    QStringList expected = order;
    // The requests follow the order of the selection with the component left out, one signal for
    // each shape.
    expected.removeAll(QStringLiteral("c"));
    QCOMPARE((QStringList{spies.deleted.at(0).first().toString(), spies.deleted.at(1).first().toString()}), expected);
    // The key just asks. Both rows remain until the host removes the shapes and reports it.
    QCOMPARE(outline.get_shape_ids(), (QStringList{"a", "u"}));

    tree->clearSelection();
    spies.clear();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::selection_reports_ids()
{
    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("e"),
                             record(QStringLiteral("e"), ShapeType::EXTRUDE, QStringLiteral("Extrude"),
                                    {record(QStringLiteral("k"), ShapeType::SKETCH, QStringLiteral("Sketch")),
                                     record(QStringLiteral("f"), ShapeType::FACE, QStringLiteral("Face"))}));
    OutlineSpies spies(&outline);
    QTreeWidget *tree = outline.tree();
    QTreeWidgetItem *extrude = top(outline, 0);
    QTreeWidgetItem *sketch = extrude->child(0);
    QTreeWidgetItem *face = extrude->child(1);
    // Each setSelected() call may send its own signal, so the checks below read the last one,
    // which describes the finished selection.
    const auto select = [tree](const QList<QTreeWidgetItem *> &items) {
        tree->clearSelection();
        for (QTreeWidgetItem *item : items) {
            item->setSelected(true);
        }
    };

    select({extrude, sketch});
    // The sketch is selected too but is a component, so the list names just the extrude.
    QCOMPARE(spies.selected.last().first().toStringList(), QStringList{"e"});
    select({sketch});
    // With the sketch alone a signal is still sent, and its list is empty although a row is
    // selected.
    QCOMPARE(spies.selected.last().first().toStringList(), QStringList());
    select({face});
    // A face is the exception among the components here: its id is reported, while that of the
    // sketch beside it is not.
    QCOMPARE(spies.selected.last().first().toStringList(), QStringList{"f"});
    spies.clear();
    tree->clearSelection();
    // Clearing sends one signal with an empty list, so listeners learn that the selection is gone.
    QCOMPARE(spies.selected.count(), 1);
    QCOMPARE(spies.selected.first().first().toStringList(), QStringList());
}

void TestModelOutline::select_shapes_is_silent()
{
    ModelOutlineWidget outline;
    outline.add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    // Making b the current row also selects it, so the call below has an old selection to replace.
    // The spies come afterwards and miss that first signal.
    outline.tree()->setCurrentItem(top(outline, 1));
    OutlineSpies spies(&outline);
    // The unknown "x" and the repeated "a" are both put up with: the result is a single selected
    // row.
    outline.select_shapes({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("a")});
    QCOMPARE(selected_ids(outline), QStringList{"a"});
    // The current row stays at b although a is now the selected one, so the keyboard position does
    // not jump when the host sets a selection.
    QCOMPARE(outline.tree()->currentItem(), top(outline, 1));
    outline.select_shapes({});
    QVERIFY(outline.tree()->selectedItems().isEmpty());
    QCOMPARE(spies.total(), 0);
}

void TestModelOutline::select_shape_emits()
{
    ModelOutlineWidget outline;
    outline.add_shape(QStringLiteral("a"), QStringLiteral("Box"));
    outline.add_shape(QStringLiteral("b"), QStringLiteral("Box"));
    // Two rows are selected before the spies start, so that select_shape() has to drop one of
    // them.
    outline.select_shapes({QStringLiteral("a"), QStringLiteral("b")});
    OutlineSpies spies(&outline);
    outline.select_shape(QStringLiteral("x"));
    QCOMPARE(spies.total(), 0);
    outline.select_shape(QStringLiteral("b"));
    QCOMPARE(selected_ids(outline), QStringList{"b"});
    // Going from a and b to b alone gives one signal. A separate one for the cleared selection in
    // between would make it two.
    QCOMPARE(spies.selected.count(), 1);
    QCOMPARE(spies.selected.first().first().toStringList(), QStringList{"b"});
    outline.select_shape(QStringLiteral("b"));
    // The row is already the whole selection, so asking for it again changes nothing and the total
    // stays at 1.
    QCOMPARE(spies.total(), 1);
}

void TestModelOutline::set_shape_visible_is_silent()
{
    ModelOutlineWidget outline;
    outline.on_shape_created(QStringLiteral("u"),
                             record(QStringLiteral("u"), ShapeType::UNION, QStringLiteral("U"),
                                    {record(QStringLiteral("c"), ShapeType::BOX, QStringLiteral("C"))}));
    OutlineSpies spies(&outline);
    QVERIFY(outline.is_shape_visible(QStringLiteral("u")));
    outline.set_shape_visible(QStringLiteral("u"), false);
    QCOMPARE(top(outline, 0)->checkState(0), Qt::Unchecked);
    QVERIFY(!outline.is_shape_visible(QStringLiteral("u")));
    // Hiding an unknown id is ignored, and asking about it afterwards gives false and not the
    // default of a new row.
    outline.set_shape_visible(QStringLiteral("nope"), false);
    QVERIFY(!outline.is_shape_visible(QStringLiteral("nope")));
    // This is false because a component has no check box, not because its shape was hidden;
    // component_rows() gets the same answer with the shape shown.
    QVERIFY(!outline.is_shape_visible(QStringLiteral("c")));
    QCOMPARE(spies.total(), 0);

    // The user's next click is reported against the state set here.
    top(outline, 0)->setCheckState(0, Qt::Checked);
    QCOMPARE(spies.visibility.count(), 1);
    QCOMPARE(spies.visibility.first(), (QVariantList{"u", true}));
}

// The list of edits is shared through the outline helpers, and its columns are the strings "edit"
// and "call" fetched below.
void TestModelOutline::host_edits_of_the_tree_data()
{
    outline_test::add_host_edit_rows();
}

void TestModelOutline::host_edits_of_the_tree()
{
    QFETCH(QString, edit);
    QFETCH(QString, call);
    ModelOutlineWidget outline;
    // The spy class is passed as a template argument, so the shared check can count this outline's
    // own signals.
    outline_test::check_host_edit<OutlineSpies>(outline, edit, call);
}

} // namespace

// The macro supplies main() with a QApplication, which widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestModelOutline)
#include "test_model_outline.moc"
