// Rows, the registry slots, check boxes, rename and selection of the model outline.
#include "model_outline_p.h"

#include <QSignalBlocker>

namespace tessaly {
namespace {

// Qt::ItemIsDropEnabled is left out, so a row dropped onto another does not become its child and
// reordering stays at the top level.
constexpr Qt::ItemFlags TOP_LEVEL_FLAGS =
    Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
// Component rows follow their shape: they can be selected, but not ticked, renamed or dragged.
constexpr Qt::ItemFlags COMPONENT_FLAGS = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

// Lies outside the values of Qt::CheckState, which run from 0 to 2, so "no check box" cannot be
// mistaken for "unticked".
constexpr int NO_CHECK_STATE = -1;

// Reads the role directly because checkState() answers Qt::Unchecked both for an unticked box and
// for a row without one.
int check_value(const QTreeWidgetItem *item)
{
    const QVariant state = item->data(0, Qt::CheckStateRole);
    return state.isValid() ? state.toInt() : NO_CHECK_STATE;
}

// A row that the outline made, with what the outline last saw of it, so that an item
// change tells a check-box click from an edit of the text by what changed.
class OutlineRow : public QTreeWidgetItem
{
public:
    // The check value must match what _create_tree_item() gives the row afterwards. A mismatch
    // would make the first edit of the text look like a check-box click as well.
    OutlineRow(const QString &text, int check)
        : QTreeWidgetItem(QStringList{text})
        , seen_text(text)
        , seen_check(check)
    {
    }

    QString seen_text;
    int seen_check;
};

// Rows put into the tree by others keep what was seen of them in item data.
constexpr int SEEN_TEXT_ROLE = Qt::UserRole + 2;
// These two roles follow the shape id at Qt::UserRole and the type at Qt::UserRole + 1, and must
// not collide with them.
constexpr int SEEN_CHECK_ROLE = Qt::UserRole + 3;

struct SeenState {
    QString text;
    int check;
};

// A row put in by others that has not been remembered yet reads as empty text without a check box,
// so whatever it has of the two counts as changed the first time.
SeenState seen_state(const QTreeWidgetItem *item)
{
    if (const auto *row = dynamic_cast<const OutlineRow *>(item)) {
        return {row->seen_text, row->seen_check};
    }
    const QVariant check = item->data(0, SEEN_CHECK_ROLE);
    return {item->data(0, SEEN_TEXT_ROLE).toString(), check.isValid() ? check.toInt() : NO_CHECK_STATE};
}

// Leaves the remembered check state alone. On a row made by others this writes item data, which
// raises itemChanged for a row in the tree, so signals have to be blocked there too.
void remember_text(QTreeWidgetItem *item, const QString &text)
{
    if (auto *row = dynamic_cast<OutlineRow *>(item)) {
        row->seen_text = text;
    } else {
        item->setData(0, SEEN_TEXT_ROLE, text);
    }
}

// The caller blocks the tree's signals for a row that is in the tree.
void remember_row_state(QTreeWidgetItem *item)
{
    if (auto *row = dynamic_cast<OutlineRow *>(item)) {
        row->seen_text = row->text(0);
        row->seen_check = check_value(row);
    } else {
        item->setData(0, SEEN_TEXT_ROLE, item->text(0));
        item->setData(0, SEEN_CHECK_ROLE, check_value(item));
    }
}

// An empty optional compares unequal to any type, so a row without a type is not a sketch.
bool is_sketch(std::optional<ormund::ShapeType> shape_type)
{
    return shape_type == ormund::ShapeType::SKETCH;
}

} // namespace

// Sets up the whole row before it enters a tree, so none of these calls raises itemChanged. The
// row belongs to no one until the caller adds it, and the caller also enters its id in the tables.
QTreeWidgetItem *ModelOutlineWidgetPrivate::_create_tree_item(const QString &shape_id,
                                                              std::optional<ormund::ShapeType> shape_type,
                                                              const QString &name, bool is_component) const
{
    auto *item = new OutlineRow(name, is_component ? NO_CHECK_STATE : Qt::Checked);
    item->setData(0, Qt::UserRole, shape_id);
    item->setData(0, TYPE_ROLE, _type_role_value(shape_type));
    if (const QIcon icon = _get_icon_for_type(shape_type); !icon.isNull()) {
        item->setIcon(0, icon);
    }
    if (is_component) {
        item->setFlags(COMPONENT_FLAGS);
    } else {
        item->setFlags(TOP_LEVEL_FLAGS);
        item->setCheckState(0, Qt::Checked);
    }
    return item;
}

void ModelOutlineWidgetPrivate::_clear_component_items(QTreeWidgetItem *parent)
{
    // takeChildren() hands the rows over to the caller, so they have to be deleted here. Their ids
    // are forgotten through the tree's report of leaving rows, not by this method.
    qDeleteAll(parent->takeChildren());
}

// Adds one level of rows and does not descend into the components of a component. The result tells
// the caller whether there is anything to expand: records {a, null, b} give two rows and true,
// {null} or an empty list gives false.
bool ModelOutlineWidgetPrivate::_add_component_items(QTreeWidgetItem *parent_item,
                                                     const QList<ormund::ManagedShapePtr> &components)
{
    bool added = false;
    for (const ormund::ManagedShapePtr &component : components) {
        if (!component) {
            qCWarning(lcModelOutline) << "Skipping a null component record of" << _row_shape_id(parent_item);
            continue;
        }
        QTreeWidgetItem *row = _create_tree_item(component->shape_id, component->shape_type, component->name, true);
        parent_item->addChild(row);
        _shapes.insert(component->shape_id, row);
        _item_names.insert(component->shape_id, component->name);
        added = true;
    }
    return added;
}

std::optional<ormund::ShapeType> ModelOutlineWidgetPrivate::_get_shape_type_for_id(const QString &shape_id) const
{
    const QTreeWidgetItem *row = _shapes.value(shape_id);
    // A component row answers like an unknown id, so the single-shape menu finds no type to
    // compare for it.
    if (!row || row->parent()) {
        return std::nullopt;
    }
    return _row_shape_type(row);
}

// For a row in the tree the caller must block the tree's signals. setText() raises itemChanged at
// once, while the remembered text is still the old one, and _on_item_changed() would take the new
// name for a rename by the user.
void ModelOutlineWidgetPrivate::_set_row_text(QTreeWidgetItem *item, const QString &text)
{
    item->setText(0, text);
    remember_text(item, text);
}

void ModelOutlineWidgetPrivate::_update_row(const QString &shape_id, const ormund::ManagedShape &managed_shape)
{
    QTreeWidgetItem *row = _shapes.value(shape_id);
    if (!row) {
        return;
    }
    // Covers the whole update: the new text must not come back as a rename request, and deleting a
    // selected component row must not be announced as a selection change.
    const QSignalBlocker blocker(tree);
    _set_row_text(row, managed_shape.name);
    _item_names.insert(shape_id, managed_shape.name);
    // Component rows are rebuilt from the record and not matched with the old ones, so pointers to
    // them do not survive an update. A component row gets no rows of its own.
    if (!row->parent() && !is_sketch(managed_shape.shape_type)) {
        _clear_component_items(row);
        if (_add_component_items(row, managed_shape.components)) {
            row->setExpanded(true);
        }
    }
}

// itemChanged does not say what changed, so text and check state are compared with what was last
// seen. For a ticked row "Box 1", a click leaves the text equal and turns 2 into 0, which reports
// visibility false. Typing " Lid " leaves the check equal and asks for the rename "Lid".
void ModelOutlineWidgetPrivate::_on_item_changed(QTreeWidgetItem *item, int column)
{
    if (column != 0) {
        return;
    }
    const QString shape_id = _row_shape_id(item);
    if (shape_id.isEmpty()) {
        return;
    }
    const QString text = item->text(0);
    const int check = check_value(item);
    const SeenState seen = seen_state(item);
    const bool text_changed = text != seen.text;
    const bool check_changed = check != seen.check;
    const bool top_level = !item->parent();
    {
        // Remembering may write item data, which would call this handler again. The block ends
        // before the signals below go out, so that connected slots find the tree working normally.
        const QSignalBlocker blocker(tree);
        remember_row_state(item);
    }

    std::optional<QString> rename;
    if (text_changed) {
        // The name table holds the name last set by the program, not what was typed. It is not
        // changed here, so a row emptied by the user can be given its name back.
        const QString known_name = _item_names.value(shape_id);
        const QString new_name = text.trimmed();
        if (new_name != known_name && !new_name.isEmpty()) {
            rename = new_name;
        } else if (text != known_name) {
            // Cleared, blank, or only blanks added around the known name.
            const QSignalBlocker blocker(tree);
            _set_row_text(item, known_name);
        }
    }
    // A connected slot may take the row away: emit only after the last use of item.
    if (rename) {
        Q_EMIT q->shape_rename_requested(shape_id, *rename);
    }
    // A partly ticked box counts as not visible, since it differs from Qt::Checked.
    if (check_changed && top_level) {
        Q_EMIT q->shape_visibility_changed(shape_id, check == Qt::Checked);
    }
}

void ModelOutlineWidgetPrivate::_on_item_selection_changed()
{
    QStringList shape_ids;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    for (const QTreeWidgetItem *item : selected) {
        const QString shape_id = _row_shape_id(item);
        // A sketch at the top level is reported; one shown as a component is not. When nothing
        // remains, the signal still goes out with an empty list, which tells the host that the
        // selection is gone.
        if (shape_id.isEmpty() || (item->parent() && is_sketch(_row_shape_type(item)))) {
            continue;
        }
        shape_ids.append(shape_id);
    }
    Q_EMIT q->shapes_selected(shape_ids);
}

QString ModelOutlineWidget::add_shape(const QString &shape_id, const QString &shape_type,
                                      const std::optional<QString> &name)
{
    // Lower case serves the look-up alone: "Box" is looked up as "box", while the automatic name
    // keeps the spelling given.
    const std::optional<ormund::ShapeType> type = ormund::from_value<ormund::ShapeType>(shape_type.toLower());
    QString row_name;
    if (name) {
        row_name = *name;
    } else {
        // The counter is shared by all types and moves for automatic names only. After "Box 1" and
        // "Cone 2" the next box is "Box 3", and a shape added with its own name in between uses up
        // no number.
        ++d->_shape_counter;
        row_name = shape_type + QLatin1Char(' ') + QString::number(d->_shape_counter);
    }
    QTreeWidgetItem *row = d->_create_tree_item(shape_id, type, row_name);
    d->tree->add_top_level_row(row);
    d->_shapes.insert(shape_id, row);
    d->_item_names.insert(shape_id, row_name);
    return shape_id;
}

void ModelOutlineWidget::remove_shape(const QString &shape_id)
{
    QTreeWidgetItem *row = d->_shapes.value(shape_id);
    if (!row || row->parent()) {
        // A component row leaves with its shape's next update or removal.
        return;
    }
    // The tree reports the rows leaving, which forgets their ids.
    delete d->tree->take_top_level_row(row);
}

void ModelOutlineWidget::clear_all()
{
    // Clearing the tree runs the callback that empties both tables, so just the counter is left to
    // reset.
    d->tree->clear();
    d->_shape_counter = 0;
}

QStringList ModelOutlineWidget::get_shape_ids() const
{
    QStringList shape_ids;
    // The order is read from the tree because the hash keeps none and drag and drop changes
    // nothing but the tree.
    const int count = d->tree->topLevelItemCount();
    shape_ids.reserve(count);
    for (int i = 0; i < count; ++i) {
        shape_ids.append(_row_shape_id(d->tree->topLevelItem(i)));
    }
    return shape_ids;
}

void ModelOutlineWidget::update_shape_properties(const QString &shape_id, const QVariantMap &properties)
{
    Q_UNUSED(shape_id)
    Q_UNUSED(properties)
}

bool ModelOutlineWidget::is_shape_visible(const QString &shape_id) const
{
    const QTreeWidgetItem *row = d->_shapes.value(shape_id);
    return row && row->data(0, Qt::CheckStateRole).isValid() && row->checkState(0) == Qt::Checked;
}

void ModelOutlineWidget::set_shape_visible(const QString &shape_id, bool visible)
{
    QTreeWidgetItem *row = d->_shapes.value(shape_id);
    if (!row) {
        return;
    }
    const QSignalBlocker blocker(d->tree);
    row->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    // Without this the remembered check state would stay behind, and the user's next rename of the
    // row would also be reported as a visibility change.
    remember_row_state(row);
}

void ModelOutlineWidget::select_shape(const QString &shape_id)
{
    if (QTreeWidgetItem *row = d->_shapes.value(shape_id)) {
        // No blocker here: the selection change reaches _on_item_selection_changed(), which emits
        // shapes_selected().
        d->tree->setCurrentItem(row);
    }
}

void ModelOutlineWidget::select_shapes(const QStringList &shape_ids)
{
    _select_rows_by_id(d->tree, d->_shapes, shape_ids);
}

void ModelOutlineWidget::on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcModelOutline) << "Ignoring a null record created as" << shape_id;
        return;
    }
    // One look-up finds a row of the id or makes the entry of the new one.
    QTreeWidgetItem *&entry = d->_shapes[shape_id];
    if (entry) {
        d->_update_row(shape_id, *managed_shape);
        return;
    }
    QTreeWidgetItem *row = d->_create_tree_item(shape_id, managed_shape->shape_type, managed_shape->name);
    // The reference points into the hash and must be written before anything else is inserted
    // there. _add_component_items() below inserts ids, which may move the entries and leave the
    // reference dangling.
    entry = row;
    if (managed_shape->shape_type == ormund::ShapeType::PLANE || is_sketch(managed_shape->shape_type)) {
        QFont font = row->font(0);
        font.setItalic(true);
        row->setFont(0, font);
    }
    // The row has to be in the tree before it is expanded, because setExpanded() has no effect on
    // an item without a view. The font is set earlier, while a change still raises no itemChanged.
    d->tree->add_top_level_row(row);
    d->_item_names.insert(shape_id, managed_shape->name);
    if (!is_sketch(managed_shape->shape_type) && d->_add_component_items(row, managed_shape->components)) {
        row->setExpanded(true);
    }
}

void ModelOutlineWidget::on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape)
{
    if (!managed_shape) {
        qCWarning(lcModelOutline) << "Ignoring a null record updated as" << shape_id;
        return;
    }
    // An id without a row is ignored, so an update never creates one.
    d->_update_row(shape_id, *managed_shape);
}

void ModelOutlineWidget::on_shape_removed(const QString &shape_id)
{
    remove_shape(shape_id);
}

void ModelOutlineWidget::on_all_cleared()
{
    clear_all();
}

} // namespace tessaly
