#pragma once

#include <tessaly/widgets/figure_outline_export.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QTreeWidget;

namespace tessaly {

class FigureOutlineWidgetPrivate;

/**
 * The tree of the sketch shapes of one sketch plane.
 *
 * Each shape is a row showing its name and type icon, nested under the row of its
 * parent shape when that row exists. Top-level rows carry a check box for the shape's
 * visibility and can be reordered by drag and drop; child rows are fixed. The Delete key
 * and a context menu ask for deletions, unions, subtractions, decompositions and new
 * shapes. There is no rename in the tree.
 *
 * The outline never changes the model: the host applies its requests to the plane's
 * registry, whose changes come back through the registry slots. The host's calls
 * update_shape_name(), set_shape_visible() and select_shapes() emit nothing.
 *
 * Each row keeps its shape id under Qt::UserRole and its ormund::ShapeType under
 * Qt::UserRole + 1.
 */
class FIGURE_OUTLINE_EXPORT FigureOutlineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FigureOutlineWidget(QWidget *parent = nullptr);
    ~FigureOutlineWidget() override;

    /**
     * The inner tree that shows the rows. A row that leaves it by other hands (a clear(),
     * a row taken or deleted) takes its id along, with the ids of the rows under it: the
     * outline treats them as unknown from then on.
     */
    QTreeWidget *tree() const;

    /**
     * Adds a row for @p shape_id showing @p name. With a non-empty @p parent_id that has
     * a row, the row is appended under it (no check box, not draggable) and the parent
     * is expanded; otherwise it is appended at the top level with its check box ticked.
     * An id that already has a row gets a second row, which its id then names.
     */
    void add_shape(const QString &shape_id, std::optional<ormund::ShapeType> shape_type, const QString &name,
                   const std::optional<QString> &parent_id = std::nullopt);
    /// Removes the row of @p shape_id with every row nested under it. Does nothing for
    /// an unknown id.
    void remove_shape(const QString &shape_id);
    /// Shows @p name in the row of @p shape_id; emits nothing. Does nothing for an
    /// unknown id.
    void update_shape_name(const QString &shape_id, const QString &name);
    /// Removes every row; emits shapes_selected() with an empty list when rows were selected.
    void clear();
    /// Ticks or clears the check box of the row of @p shape_id; emits nothing. Does
    /// nothing for an unknown id.
    void set_shape_visible(const QString &shape_id, bool visible);

public Q_SLOTS:
    /// Selects exactly the rows of @p shape_ids (unknown ids are skipped); emits nothing.
    void select_shapes(const QStringList &shape_ids);

    /**
     * Shows the context menu for @p shape_ids at @p global_pos and returns once it has
     * closed: deletion of every given id, booleans of two or more top-level shapes, the
     * decomposition of a single top-level union or subtraction, and the five entries
     * that ask for new sketch shapes.
     */
    void show_context_for_shape_ids(const QStringList &shape_ids, const QPoint &global_pos);

    /**
     * Adds the shape's row (under its parent's row when that exists) and a child row for
     * each component that has no row yet. A null record is ignored.
     */
    void on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// update_shape_name() with the record's name.
    void on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);
    /// remove_shape(@p shape_id).
    void on_shape_removed(const QString &shape_id);
    /// clear().
    void on_all_cleared();

Q_SIGNALS:
    /// A new sketch shape of this type was asked for.
    void create_shape_requested(ormund::ShapeType shape_type);
    /// The user asked to delete this shape; one signal per shape.
    void shape_deleted(const QString &shape_id);
    /// The selection in the tree changed: the ids of every selected row.
    void shapes_selected(const QStringList &shape_ids);
    /// The user ticked (true) or cleared (false) the check box of a top-level row.
    void shape_visibility_changed(const QString &shape_id, bool visible);
    void shapes_union_requested(const QStringList &shape_ids);
    void shapes_subtract_requested(const QStringList &shape_ids);
    void shape_decompose_requested(const QString &shape_id);

private:
    friend class FigureOutlineWidgetPrivate;
    std::unique_ptr<FigureOutlineWidgetPrivate> const d;
};

} // namespace tessaly
