#pragma once

#include <tessaly/widgets/figure_inspector_export.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;

namespace tessaly {

class FigureInspectorWidgetPrivate;

/**
 * Property form of one sketch figure: a name field over a stack of pages, one for
 * rectangles, circles, lines, arcs and sketch polylines, one shared by unions and
 * subtractions, and an empty page for any other kind.
 *
 * The form holds no registry. The host shows a figure with set_shape(), applies
 * properties_changed() and name_changed() to the plane's figure registry, and connects
 * the registry's shape_updated, shape_removed and all_cleared signals to
 * on_shape_updated(), on_shape_removed() and on_all_cleared().
 *
 * A figure property dictionary holds the figure's plane-local values by the field names
 * of its record: `local_u`, `local_v`, `width`, `height`, `filled` (rectangle);
 * `local_u`, `local_v`, `radius`, `filled` (circle); `p1`, `p2` (line); `start`, `mid`,
 * `end` (arc); `points_uv`, `closed`, `filled` (sketch polyline);
 * `remove_internal_edges` (union, subtraction); and `plane_id`. Numbers are written as
 * doubles, flags as bools, points as QPointF and `points_uv` as QList<QPointF>. On
 * input a number may also be an integer, a bool or a number text, a flag anything with
 * a truth value, a point any sequence of at least two numbers, and `points_uv` a
 * sequence of pairs of numbers. A key that is missing takes the form's default.
 *
 * Every emitted dictionary holds exactly the keys of the shown kind, preceded by
 * `plane_id` copied from the dictionary last loaded when that one was not empty (the
 * empty string when it held none); after loading an empty dictionary no `plane_id` is
 * emitted.
 *
 * Programmatic calls emit nothing; only a finished edit of a field (Return, Enter or
 * leaving it), a check box change or a point-table edit does. A number typed with a
 * group separator ("1,5" in the C locale) is refused: the edit ends on the value the
 * field held before it.
 */
class FIGURE_INSPECTOR_EXPORT FigureInspectorWidget : public QWidget
{
    Q_OBJECT

public:
    /// Builds the form, disabled and showing no figure.
    explicit FigureInspectorWidget(QWidget *parent = nullptr);
    ~FigureInspectorWidget() override;

    /**
     * Shows the figure @p shape_id of kind @p shape_type named @p name, filled from
     * @p properties (an empty dictionary shows the defaults of the kind), and enables the
     * form. A kind without a page of its own shows the empty page. Emits nothing; the
     * caller's dictionary is copied, not kept.
     *
     * The dictionary is checked before anything changes: when it holds a value the page
     * cannot show (a number key that is no number, a point of fewer than two numbers, a
     * `points_uv` entry that is not a pair of numbers), std::invalid_argument is thrown
     * naming the key, and the form keeps showing what it showed.
     */
    void set_shape(const QString &shape_id, std::optional<ormund::ShapeType> shape_type, const QString &name,
                   const QVariantMap &properties = QVariantMap());

    /// Empties and disables the form and shows the empty page. Emits nothing.
    void clear();

    /// The id of the figure shown, or none when the form is empty.
    std::optional<QString> current_shape_id() const;

    /**
     * Loads the dictionary last loaded (by set_shape(), on_shape_updated() or an earlier
     * revert) into the shown page again. Nothing happens on an empty form. Emits nothing.
     */
    void revert_properties();

    /// Writes the stored name (the last one loaded or emitted) back into the name field.
    void revert_name();

    /// The name field.
    QLineEdit *name_edit() const;

    /// Rectangle page: its position group with the u and v boxes, its size group with
    /// width and height, and its "Filled" box (chk_filled() is the same box).
    QGroupBox *position_group() const;
    QDoubleSpinBox *spin_u() const;
    QDoubleSpinBox *spin_v() const;
    QGroupBox *size_group() const;
    QDoubleSpinBox *spin_width() const;
    QDoubleSpinBox *spin_height() const;
    QCheckBox *chk_filled_rect() const;
    QCheckBox *chk_filled() const;

    /// Circle page: centre u and v, radius and "Filled".
    QDoubleSpinBox *spin_cu() const;
    QDoubleSpinBox *spin_cv() const;
    QDoubleSpinBox *spin_radius() const;
    QCheckBox *chk_filled_circle() const;

    /// Line page: u and v of the start point, then of the end point.
    QDoubleSpinBox *spin_u1() const;
    QDoubleSpinBox *spin_v1() const;
    QDoubleSpinBox *spin_u2() const;
    QDoubleSpinBox *spin_v2() const;

    /// Arc page: u and v of the start, middle and end points.
    QDoubleSpinBox *spin_arc_start_u() const;
    QDoubleSpinBox *spin_arc_start_v() const;
    QDoubleSpinBox *spin_arc_mid_u() const;
    QDoubleSpinBox *spin_arc_mid_v() const;
    QDoubleSpinBox *spin_arc_end_u() const;
    QDoubleSpinBox *spin_arc_end_v() const;

    /// Polyline page: "Closed" and "Fill surface" (enabled only while closed).
    QCheckBox *chk_closed() const;
    QCheckBox *chk_filled_poly() const;

    /// Boolean page: "Remove internal edges/faces".
    QCheckBox *chk_remove_internal_edges() const;

public Q_SLOTS:
    /**
     * Reloads the form from @p ms when @p shape_id is the figure shown: the page of the
     * record's kind, its name and its properties' dictionary, which later emissions take
     * their `plane_id` from. Ignores any other id. A record whose dictionary the page
     * cannot show (or a record without properties) is logged and changes nothing.
     * Emits nothing.
     */
    void on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &ms);

    /// Empties the form when @p shape_id is the figure shown.
    void on_shape_removed(const QString &shape_id);

    /// Empties the form.
    void on_all_cleared();

Q_SIGNALS:
    /// The user finished an edit of figure @p shape_id; @p properties is the whole
    /// dictionary of its page.
    void properties_changed(const QString &shape_id, const QVariantMap &properties);

    /// The user renamed figure @p shape_id to @p name (trimmed).
    void name_changed(const QString &shape_id, const QString &name);

private:
    std::unique_ptr<FigureInspectorWidgetPrivate> const d;
};

} // namespace tessaly
