#pragma once

// Internal to the figure_inspector library and its tests; not installed.

#include <tessaly/widgets/figure_inspector.h>

#include <ormund/enums.h>

#include <QList>
#include <QLoggingCategory>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;

Q_DECLARE_LOGGING_CATEGORY(lcFigureInspector)

namespace tessaly::figure_inspector {

/**
 * Reads a number text: white space around it is ignored; then an optional sign and
 * either a decimal number (digits with an optional decimal point, at least one digit,
 * single underscores between two digits, an optional exponent "e" or "E" with an
 * optional sign and digits) or one of the words inf, infinity and nan in any case.
 * A number too large for a double gives an infinity, one too small zero.
 *
 * Returns none for any other text, the empty text included.
 */
std::optional<double> parse_number_text(const QString &text);

/// @p value in fixed-point notation with three decimals ("1.500", "-0.000", "inf", "nan").
QString coordinate_text(double value);

/// Which rows of the dictionary a kind of figure reads and writes.
enum class FigureForm { NONE, RECTANGLE, CIRCLE, LINE, ARC, BOOLEAN, POLYLINE };

/// The form of @p shape_type; NONE for a kind without a page of its own or no kind.
FigureForm form_of(std::optional<ormund::ShapeType> shape_type);

/// What a load writes into the page of one form: the dictionary's values converted, and
/// the defaults of the keys it does not hold. Only the fields of `form` are meaningful.
struct FigureValues {
    FigureForm form = FigureForm::NONE;
    double local_u = 0.0;
    double local_v = 0.0;
    double width = 0.0;
    double height = 0.0;
    double radius = 0.0;
    bool filled = false;
    QPointF p1;
    QPointF p2;
    QPointF start;
    QPointF mid;
    QPointF end;
    bool remove_internal_edges = false;
    /// The u and v cell texts of each polyline point, in point order.
    QList<std::pair<QString, QString>> point_texts;
    bool closed = false;
};

/**
 * Converts the figure property dictionary @p props for the page of @p shape_type.
 *
 * Throws std::invalid_argument naming the first key, in key-table order, whose value the
 * page cannot show: a number key that is neither a number, a bool nor a number text; a
 * point that is not a sequence of at least two such numbers; a `points_uv` that is not a
 * sequence, or an entry of it that is not a pair of numbers (integers, floats or bools).
 */
FigureValues read_figure_values(std::optional<ormund::ShapeType> shape_type, const QVariantMap &props);

/// Item data role under which a point cell keeps its last accepted text.
inline constexpr int PREVIOUS_TEXT_ROLE = Qt::UserRole;

/// A new point-table cell showing @p text, which is also its last accepted text.
QTableWidgetItem *make_point_cell(const QString &text);

} // namespace tessaly::figure_inspector

namespace tessaly {

/// State and controls of a FigureInspectorWidget.
class FigureInspectorWidgetPrivate
{
public:
    explicit FigureInspectorWidgetPrivate(FigureInspectorWidget *owner);

    // Stack index of each page.
    static constexpr int PAGE_RECT = 0;
    static constexpr int PAGE_CIRCLE = 1;
    static constexpr int PAGE_LINE = 2;
    static constexpr int PAGE_ARC = 3;
    static constexpr int PAGE_POLYLINE = 4;
    static constexpr int PAGE_NONE = 5;
    static constexpr int PAGE_BOOLEAN = 6;

    void _setup_ui();
    QDoubleSpinBox *_make_coord_spin();
    QDoubleSpinBox *_make_compact_spin();
    QDoubleSpinBox *_make_size_spin();
    QDoubleSpinBox *_make_spin(double minimum, double maximum, int minimum_width);

    struct UvRow {
        QWidget *row;
        QDoubleSpinBox *spin_x;
        QDoubleSpinBox *spin_y;
    };
    UvRow _make_uv_row();
    QWidget *_make_page_rect();
    QWidget *_make_page_circle();
    QWidget *_make_page_line();
    QWidget *_make_page_arc();
    QWidget *_make_page_polyline();
    QWidget *_make_page_none();
    QWidget *_make_page_boolean();

    void _on_closed_changed(int state);
    void _on_poly_table_changed(QTableWidgetItem *item);
    void _on_poly_add_row();
    void _on_poly_remove_row();

    void _configure_size_fields(std::optional<ormund::ShapeType> shape_type);
    void _set_enabled(bool enabled);
    void _on_name_finished();
    void _on_value_changed();
    bool _is_showing_shape() const;

    void _load_properties(const QVariantMap &props, const figure_inspector::FigureValues &values);
    QVariantMap _collect_properties() const;

    FigureInspectorWidget *const q;

    std::optional<QString> _current_shape_id;
    std::optional<ormund::ShapeType> _current_shape_type;
    QString _current_shape_name;
    bool _loading = false;
    std::optional<QVariantMap> _last_applied_properties;

    QLineEdit *name_edit = nullptr;
    QStackedWidget *_stack = nullptr;

    QGroupBox *position_group = nullptr;
    QDoubleSpinBox *spin_u = nullptr;
    QDoubleSpinBox *spin_v = nullptr;
    QGroupBox *size_group = nullptr;
    QDoubleSpinBox *spin_width = nullptr;
    QDoubleSpinBox *spin_height = nullptr;
    QCheckBox *chk_filled_rect = nullptr;

    QDoubleSpinBox *spin_cu = nullptr;
    QDoubleSpinBox *spin_cv = nullptr;
    QDoubleSpinBox *spin_radius = nullptr;
    QCheckBox *chk_filled_circle = nullptr;

    QDoubleSpinBox *spin_u1 = nullptr;
    QDoubleSpinBox *spin_v1 = nullptr;
    QDoubleSpinBox *spin_u2 = nullptr;
    QDoubleSpinBox *spin_v2 = nullptr;

    QDoubleSpinBox *spin_arc_start_u = nullptr;
    QDoubleSpinBox *spin_arc_start_v = nullptr;
    QDoubleSpinBox *spin_arc_mid_u = nullptr;
    QDoubleSpinBox *spin_arc_mid_v = nullptr;
    QDoubleSpinBox *spin_arc_end_u = nullptr;
    QDoubleSpinBox *spin_arc_end_v = nullptr;

    QTableWidget *_poly_table = nullptr;
    QPushButton *_btn_add_row = nullptr;
    QPushButton *_btn_remove_row = nullptr;
    QCheckBox *chk_closed = nullptr;
    QCheckBox *chk_filled_poly = nullptr;

    QCheckBox *chk_remove_internal_edges = nullptr;
};

} // namespace tessaly
