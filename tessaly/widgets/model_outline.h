#pragma once

#include <tessaly/widgets/model_outline_export.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class QTreeWidget;

namespace tessaly {

class ModelOutlineWidgetPrivate;

/**
 * The tree of the 3D shapes of a shape registry.
 *
 * Each shape is a top-level row showing its name and type icon, with a check box for
 * its visibility; a compound shape shows its direct components as rows under it. The
 * user renames a shape in place (double-click or F2), reorders top-level rows by drag
 * and drop, deletes with the Delete key and asks for modelling operations through a
 * context menu.
 *
 * The outline never changes the model: what the user does leaves as request signals,
 * which the host applies to its registry, and the registry's changes come back through
 * the registry slots. Programmatic changes (the registry slots, set_shape_visible(),
 * select_shapes()) emit nothing; select_shape() is the one exception.
 *
 * Each row keeps its shape id under Qt::UserRole and its ormund::ShapeType under
 * Qt::UserRole + 1.
 */
class MODEL_OUTLINE_EXPORT ModelOutlineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ModelOutlineWidget(QWidget *parent = nullptr);
    ~ModelOutlineWidget() override;

    /**
     * The inner tree that shows the rows. A row that leaves it by other hands (a clear(),
     * a row taken or deleted) takes its id along, with the ids of the rows under it: the
     * outline treats them as unknown from then on.
     */
    QTreeWidget *tree() const;

    /**
     * Appends a top-level row for @p shape_id and returns @p shape_id.
     *
     * The row's type is the ormund::ShapeType whose value string is @p shape_type in
     * lower case; a text that names no type gives a row without type and icon. Without
     * @p name the row is named @p shape_type as given, a blank and the next number of
     * the outline's counter ("Box 3"); a given name, the empty one included, is used as
     * it is. The row has no component rows.
     */
    QString add_shape(const QString &shape_id, const QString &shape_type = QStringLiteral("Shape"),
                      const std::optional<QString> &name = std::nullopt);
    /**
     * Removes the top-level row of @p shape_id with its component rows. Does nothing
     * for an unknown id or the id of a component row.
     */
    void remove_shape(const QString &shape_id);
    /// Removes every row and restarts the numbering of automatic names. Emits nothing itself.
    void clear_all();
    /// Ids of the top-level rows in their order in the tree (after drag and drop too).
    QStringList get_shape_ids() const;
    /// Accepts a property dictionary and changes nothing.
    void update_shape_properties(const QString &shape_id, const QVariantMap &properties);

    /// Whether the row of @p shape_id has its check box ticked; false for an unknown id
    /// and for a component row.
    bool is_shape_visible(const QString &shape_id) const;
    /// Ticks or clears the check box of the row of @p shape_id without emitting
    /// shape_visibility_changed(). Does nothing for an unknown id.
    void set_shape_visible(const QString &shape_id, bool visible);
    /**
     * Makes the row of @p shape_id the current row, which selects it alone, and emits
     * shapes_selected() when the selection changed. Does nothing for an unknown id.
     */
    void select_shape(const QString &shape_id);

public Q_SLOTS:
    /// Selects exactly the rows of @p shape_ids (unknown ids are skipped) without
    /// emitting shapes_selected(); the current row and the scroll position stay.
    void select_shapes(const QStringList &shape_ids);

    /**
     * Shows the context menu for @p shape_ids at @p global_pos and returns once it has
     * closed: the create-shape and import entries for no id; the create-shape entries,
     * the entries the shape's type allows, export and deletion for one id; booleans and
     * deletion for two or more. The ids are used as given.
     */
    void show_context_for_shape_ids(const QStringList &shape_ids, const QPoint &global_pos);

    /**
     * Appends a checked top-level row for the new shape, in italics for a plane or a
     * sketch, with a row for each direct component (none for a sketch); a row with
     * components is expanded. An id that already has a row updates that row as
     * on_shape_updated() does. A null record is ignored.
     */
    void on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape);
    /**
     * Shows the record's name in the row of @p shape_id; a top-level row other than a
     * sketch gets new component rows (expanded when there are any). Emits nothing.
     * Does nothing for an unknown id or a null record.
     */
    void on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape);
    /// remove_shape(@p shape_id).
    void on_shape_removed(const QString &shape_id);
    /// clear_all().
    void on_all_cleared();

Q_SIGNALS:
    /// The user ticked (true) or cleared (false) the check box of a top-level row.
    void shape_visibility_changed(const QString &shape_id, bool visible);
    /// The selection in the tree changed; sketch rows under another shape are left out.
    void shapes_selected(const QStringList &shape_ids);
    /// The user asked to delete this shape; one signal per shape.
    void shape_deleted(const QString &shape_id);
    /// The user renamed a row in place; @p new_name is trimmed and not empty. The row
    /// settles when the registry answers through on_shape_updated().
    void shape_rename_requested(const QString &shape_id, const QString &new_name);
    /// Declared for hosts; the outline never emits it.
    void clear_all_requested();
    /// A new primitive of this type was asked for.
    void shape_creation_requested(ormund::ShapeType shape_type);
    void shapes_union_requested(const QStringList &shape_ids);
    void shapes_subtract_requested(const QStringList &shape_ids);
    void export_step_requested(const QString &shape_id);
    void export_iges_requested(const QString &shape_id);
    void import_requested();
    void shape_split_to_faces_requested(const QString &shape_id);
    void shape_array_requested(const QString &shape_id);
    void shape_fillet_requested(const QString &shape_id);
    void shape_corner_round_requested(const QString &shape_id);
    void shape_polyline_round_requested(const QString &shape_id);
    void shape_extrude_requested(const QString &shape_id);
    /// A standard reference plane was asked for.
    void create_standard_plane_requested(ormund::StandardPlane plane);
    void create_plane_from_face_requested(const QString &shape_id);
    void create_plane_from_viewport_face_requested(const QString &shape_id);
    void create_arbitrary_plane_requested();
    /// The sketch of this reference plane or this sketch should be opened.
    void open_sketch_requested(const QString &shape_id);
    void draw_polyline_requested();
    void shape_decompose_requested(const QString &shape_id);

private:
    friend class ModelOutlineWidgetPrivate;
    std::unique_ptr<ModelOutlineWidgetPrivate> const d;
};

} // namespace tessaly
