#pragma once

// Internal to the shape_inspector library and its tests; not installed.

#include <tessaly/widgets/shape_inspector.h>

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcShapeInspector)

namespace tessaly::shape_inspector {

/// A finite number from a number or from text that reads as one; none otherwise
/// (booleans, other kinds, NaN and infinities included).
std::optional<double> read_number(const QVariant &value);

/// Truth of a dictionary value: false for none, false, zero and empty texts, lists and
/// dictionaries; true for anything else.
bool truth_value(const QVariant &value);

/// Colour channel of a component: the component times 255, truncated toward zero, not
/// clamped (1.2 gives 306). None when that is not finite or does not fit an int.
std::optional<int> color_channel(double component);

/// The colour button's style sheet for @p color; none when a channel is refused.
std::optional<QString> swatch_style_sheet(const ormund::Color &color);

/// @p empty_text for an empty list, otherwise @p prefix and the indices in ascending
/// order, joined by ", ".
QString index_list_text(QList<int> indices, const QString &prefix, const QString &empty_text);

/// "(x, y, z)", each number with exactly three decimals.
QString fixed3_triple(double x, double y, double z);

/// The eleven size parameters, in row order.
const QStringList &size_parameter_names();

/// The size parameters whose rows @p type shows (empty for a type without size rows).
QStringList size_rows_for(ormund::ShapeType type);

/// What the general path loads: every size, count and spacing, placement and lists.
struct GeneralLoad {
    /// One value per size_parameter_names() entry.
    QList<double> sizes;
    std::array<int, 3> counts{1, 1, 1};
    std::array<double, 3> spacings{100.0, 100.0, 100.0};
    /// None when the dictionary's value is present but no dictionary (the spin boxes
    /// keep their values).
    std::optional<ormund::Vec3> translation;
    std::optional<ormund::Vec3> rotation;
    bool remove_internal_edges = true;
    QList<int> edge_indices;
    QList<int> vertex_indices;
};

/// The label texts of a plane that is not custom.
struct PlaneLoad {
    QString source_text;
    QString normal_text;
    QString origin_text;
};

/// The points and closed flag of a polyline.
struct PolylineLoad {
    QList<ormund::Vec3> points;
    bool closed = false;
};

/// A property dictionary read for one shape type's load path.
struct ShapeLoad {
    /// A plane's `source` as text (PLANE only).
    std::optional<QString> plane_source;
    std::optional<PlaneLoad> plane;
    std::optional<PolylineLoad> polyline;
    std::optional<GeneralLoad> general;
};

/**
 * Reads @p props for the load path of @p type: a PLANE that is not custom reads the plane
 * keys, a POLYLINE its points and closed flag, every other type (and a custom plane) the
 * general keys. Missing keys take their defaults; keys of other paths are ignored.
 * Returns none and sets @p error when a value that the path reads cannot be used.
 */
std::optional<ShapeLoad> read_shape_dict(ormund::ShapeType type, const QVariantMap &props, QString *error);

} // namespace tessaly::shape_inspector

namespace tessaly {

class ShapeInspectorWidgetPrivate
{
public:
    explicit ShapeInspectorWidgetPrivate(ShapeInspectorWidget *owner);

    // frame (shape_inspector.cpp)
    void _create_size_parameter(const QString &param_name, const QString &label, QFormLayout *layout);
    QDoubleSpinBox *_create_coordinate_spinbox();
    QDoubleSpinBox *_create_angle_spinbox();
    QDoubleSpinBox *_make_point_spinbox(double value);
    void _update_fillet_edges_label();
    void _update_corner_round_vertices_label();
    void _update_polyline_round_vertices_label();
    void _on_edit_fillet_edges();
    void _on_edit_corner_round_vertices();
    void _on_edit_polyline_round_vertices();
    void _on_edit_polyline_points();
    bool _update_color_button(const ormund::Color &color);
    void _on_pick_color();

    // form (shape_inspector_layout.cpp)
    void _setup_ui();
    void _configure_size_parameters(ormund::ShapeType shape_type);
    void _set_enabled(bool enabled);
    void _rebuild_polyline_rows(const QList<ormund::Vec3> &pts);
    // A new, empty rows container and form, not yet in the group.
    void _make_polyline_rows_container();
    // Holds back the repaints of the point rows until the event loop has laid them out,
    // then repaints them as one; nothing without rows.
    void _quiet_point_rows();

    // loading (shape_inspector_load.cpp)
    void _load_properties(const QVariantMap &properties, const shape_inspector::ShapeLoad &load);
    void _load_color(const ormund::Color &color);
    void _set_loaded(QDoubleSpinBox *spin, double value);
    void _set_loaded(QSpinBox *spin, int value);

    // collecting (shape_inspector_collect.cpp)
    QVariantMap _get_current_properties() const;
    void _on_value_changed();
    void _on_name_editing_finished();
    double _value_of(const QDoubleSpinBox *spin) const;
    int _value_of(const QSpinBox *spin) const;
    bool _has_shape() const;

    ShapeInspectorWidget *const q;

    std::optional<QString> _current_shape_id;
    std::optional<ormund::ShapeType> _current_shape_type;
    std::optional<ormund::Color> _current_color;
    QString _current_shape_name;
    bool _loading = false;
    std::optional<QVariantMap> _last_applied_properties;
    QList<int> _fillet_edge_indices;
    QList<int> _corner_round_vertex_indices;
    QList<int> _polyline_round_vertex_indices;
    QString _current_plane_source;
    struct PointRow {
        QDoubleSpinBox *x;
        QDoubleSpinBox *y;
        QDoubleSpinBox *z;
    };
    QList<PointRow> _polyline_point_rows;
    bool _polyline_closed = false;

    // What the last load put into each spin box and what the box showed after it, so
    // that an untouched box gives back the loaded value rather than its bounded one.
    template<typename T>
    struct Loaded {
        T loaded;
        T shown;
    };
    QHash<const QDoubleSpinBox *, Loaded<double>> _loaded_values;
    QHash<const QSpinBox *, Loaded<int>> _loaded_counts;

    // controls built by _setup_ui
    QLineEdit *name_edit = nullptr;
    QGroupBox *size_group = nullptr;
    QFormLayout *size_layout = nullptr;
    QList<std::pair<QString, QDoubleSpinBox *>> size_spinboxes;
    QList<std::pair<QString, QSpinBox *>> array_count_spinboxes;
    QList<std::pair<QString, QDoubleSpinBox *>> array_spacing_spinboxes;
    QGroupBox *array_group = nullptr;
    QGroupBox *plane_info_group = nullptr;
    QLabel *plane_source_label = nullptr;
    QLabel *plane_normal_label = nullptr;
    QLabel *plane_origin_label = nullptr;
    QGroupBox *fillet_group = nullptr;
    QLabel *fillet_edges_label = nullptr;
    QPushButton *fillet_edit_btn = nullptr;
    QGroupBox *corner_round_group = nullptr;
    QLabel *corner_round_vertices_label = nullptr;
    QPushButton *corner_round_edit_btn = nullptr;
    QGroupBox *polyline_round_group = nullptr;
    QLabel *polyline_round_vertices_label = nullptr;
    QPushButton *polyline_round_edit_btn = nullptr;
    QGroupBox *polyline_group = nullptr;
    QWidget *_polyline_rows_container = nullptr;
    QFormLayout *_polyline_rows_form = nullptr;
    QPushButton *polyline_edit_btn = nullptr;
    QGroupBox *boolean_group = nullptr;
    QCheckBox *chk_remove_internal_edges = nullptr;
    QGroupBox *translation_group = nullptr;
    QDoubleSpinBox *trans_x = nullptr;
    QDoubleSpinBox *trans_y = nullptr;
    QDoubleSpinBox *trans_z = nullptr;
    QGroupBox *rotation_group = nullptr;
    QDoubleSpinBox *rot_x = nullptr;
    QDoubleSpinBox *rot_y = nullptr;
    QDoubleSpinBox *rot_z = nullptr;
    QGroupBox *appearance_group = nullptr;
    QPushButton *color_button = nullptr;
};

} // namespace tessaly
