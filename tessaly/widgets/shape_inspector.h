#pragma once

#include <tessaly/widgets/shape_inspector_export.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/value_types.h>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

namespace tessaly {

class ShapeInspectorWidgetPrivate;

/**
 * Property form of one 3D shape: name, size parameters by shape type, translation,
 * rotation, colour, the index lists of filleted edges and rounded vertices, and the
 * points of a polyline.
 *
 * The inspector holds no reference to a registry: the host shows a shape with
 * set_shape(), applies what properties_changed(), name_changed() and color_changed()
 * carry, then calls set_shape() again with the new values (or revert_properties() /
 * revert_name() when applying failed). Sub-shape and point picking is requested from the
 * host with the four `*_requested` signals; picked index lists come back through the
 * three index setters.
 *
 * Controls report committed edits only (Return, Enter or focus loss). Every emitted
 * property dictionary holds the keys of the shape's type; a value the user has not
 * changed since the last load is emitted exactly as it was loaded, even where the control
 * shows it bounded or rounded. A number typed with a group separator ("1,5" in the C
 * locale) is refused: the edit ends on the value the field held before it.
 */
class SHAPE_INSPECTOR_EXPORT ShapeInspectorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeInspectorWidget(QWidget *parent = nullptr);
    ~ShapeInspectorWidget() override;

    /**
     * Shows a shape: its name, the property dictionary @p properties (none or an empty
     * dictionary loads every default) and @p color, then enables the form and shows the
     * sections of @p shape_type.
     *
     * The dictionary and the colour are checked first. When a value cannot be used (a
     * number that is not finite or neither a number nor numeric text, a list or point
     * that is not a sequence, a polyline point with fewer than three components, an
     * index that is not a whole number, a colour component that is not finite or too
     * large for a colour channel) nothing changes: the form keeps the previous shape,
     * the refusal is logged as a warning with its reason, and false is returned.
     */
    bool set_shape(const QString &shape_id, ormund::ShapeType shape_type, const QString &shape_name,
                   const std::optional<QVariantMap> &properties = std::nullopt,
                   const ormund::Color &color = ormund::DEFAULT_SHAPE_COLOR);

    /// Id of the shape shown; none while the form is empty.
    std::optional<QString> current_shape_id() const;

    /// Empties the shape state and disables the form; the controls keep their values.
    void clear_shape();

    /**
     * Loads the last loaded property dictionary again, dropping the edits made since.
     * Does nothing and returns true when nothing was loaded (before the first set_shape(),
     * after clear_shape()).
     */
    bool revert_properties();

    /// Puts the name last given to set_shape() back into the name field; emits nothing.
    void revert_name();

    /// Stores the fillet's edge indices (empty: every edge) and shows them; emits nothing.
    void set_fillet_edge_indices(const QList<int> &indices);
    /// Stores the corner round's vertex indices (empty: every vertex); emits nothing.
    void set_corner_round_vertex_indices(const QList<int> &indices);
    /// Stores the polyline round's vertex indices (empty: every vertex); emits nothing.
    void set_polyline_round_vertex_indices(const QList<int> &indices);

Q_SIGNALS:
    /// A committed edit: the shape's whole property dictionary as the form holds it.
    void properties_changed(const QString &shape_id, const QVariantMap &properties);
    /// A colour was picked; components 0.0 to 1.0.
    void color_changed(const QString &shape_id, const ormund::Color &color);
    /// A new name was committed, without leading and trailing white space.
    void name_changed(const QString &shape_id, const QString &name);
    /// The host is to start picking the edges of the fillet.
    void fillet_edit_edges_requested(const QString &shape_id);
    /// The host is to start picking the vertices of the corner round.
    void corner_round_edit_vertices_requested(const QString &shape_id);
    /// The host is to start picking the vertices of the polyline round.
    void polyline_round_edit_vertices_requested(const QString &shape_id);
    /// The host is to start editing the polyline's points in the 3D viewport.
    void polyline_edit_requested(const QString &shape_id);

private:
    friend class ShapeInspectorWidgetPrivate;
    std::unique_ptr<ShapeInspectorWidgetPrivate> const d;
};

} // namespace tessaly
