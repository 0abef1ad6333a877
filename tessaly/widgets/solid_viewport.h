#pragma once

#include <tessaly/widgets/solid_viewport_export.h>

#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <ormund/models/shape_info.h>
#include <ormund/models/value_types.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <Aspect_GradientFillMethod.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace ormund {
class SelectionService;
class ViewService;
} // namespace ormund

namespace tessaly {

class SolidViewportPrivate;

/**
 * The 3D viewport: a widget painted by OCCT alone, over a viewer stack of its own (display
 * connection, OpenGL driver, viewer, one view, one interactive context) and the view and
 * selection services built on it.
 *
 * The view is bound to the widget's native window after the first show (on X11 only when
 * Qt runs on the "xcb" platform; never when QT_QPA_PLATFORM is "offscreen"). Until then,
 * and where no window can be bound, every operation still reaches the services, which
 * skip what needs pixels.
 *
 * The viewport orbits with the right button, pans with the middle button and zooms with
 * the wheel. A left click selects through the selection service (Ctrl or Shift adds to the
 * selection) and reports the selected ids through shape_selection_changed(); a right click
 * asks the host for a context menu through context_menu_requested(). Programmatic
 * selection (select_shapes(), select_shape(), clear_selection()) emits nothing, so both
 * directions of an outline's selection can be connected at once.
 *
 * The viewport follows a shape registry through the slots on_shape_created(),
 * on_shape_updated(), on_shape_removed() and on_all_cleared(). It never changes the model.
 *
 * Interactive modes, one at a time: drawing a 3D polyline (set_polyline_drawing()),
 * editing a polyline's vertices (set_polyline_edit()) and moving or turning a shape
 * (show_shape_gizmo()), all driven by one 3-axis manipulator, with floating readouts of
 * coordinates, segment length and rotation and, for the polylines, a table of keys. Each
 * mode reports its result through a signal and leaves the model to the host. An edit ends
 * as a cancel when the registry removes its polyline or clears everything; the
 * manipulator lets its shape go in the same cases.
 *
 * Errors: public methods let a Standard_Failure raised by OCCT reach their caller; Qt
 * event handlers, slots and timer callbacks catch every error and log it through the
 * logging category "tessaly.widgets.solid_viewport".
 */
class SOLID_VIEWPORT_EXPORT SolidViewport : public QWidget
{
    Q_OBJECT

public:
    /**
     * Builds the viewer stack, the services, the manipulator and the hidden overlay labels.
     * Nothing is drawn before the first show.
     *
     * @throws std::runtime_error "Viewer failed to initialize" when no viewer could be made
     *         (no display connection or OpenGL driver), or "Context failed to initialize"
     *         when the viewer was made but its view or interactive context was not. The
     *         cause is logged first.
     */
    explicit SolidViewport(QWidget *parent = nullptr);
    /// Takes the manipulator's presentations, then every other presentation out of the
    /// context and removes the view, before the native window goes.
    ~SolidViewport() override;

    /// No paint engine: OCCT paints the native window.
    QPaintEngine *paintEngine() const override;

    // Display and camera

    /// Shows @p shape under @p shape_id in @p color (none: the service's default colour);
    /// a true @p update redraws at once. Returns the id, or none when nothing was shown.
    std::optional<QString> display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                         const std::optional<ormund::Color> &color = std::nullopt, bool update = true);
    /// Erases the shape and the reference plane shown under @p shape_id (either, both or
    /// neither may exist), then redraws.
    void erase_shape(const QString &shape_id);
    /// Erases everything the view service shows. Does not redraw by itself.
    void erase_all();
    /// Fits the camera to what is shown, resizes the reference planes to the new scale and
    /// redraws.
    void fit_all();
    /// Redraws the view.
    void update_display();
    /// Turns the camera to a standard view direction.
    void set_projection(ormund::ViewDirection direction);
    /// Switches the projection and redraws.
    void set_projection_type(ormund::ProjectionType projection_type = ormund::ProjectionType::PERSPECTIVE);
    /// Switches how shapes are drawn and redraws.
    void set_display_mode(ormund::DisplayMode mode = ormund::DisplayMode::SHADED);
    /// A solid background, replacing any gradient.
    void set_background_color(const ormund::Color &color);
    /// A two-colour background; for the vertical method (the default) @p color1 is the top
    /// colour and @p color2 the bottom colour.
    void set_background_gradient(const ormund::Color &color1, const ormund::Color &color2,
                                 std::optional<Aspect_GradientFillMethod> method = std::nullopt);
    /// One transparency for every shape, 0.0 opaque to 1.0 transparent; redraws.
    void set_global_transparency(double transparency);

    // Shapes on display

    /// Hides or shows the shape or plane shown under @p shape_id and redraws.
    void set_shape_visibility(const QString &shape_id, bool visible);
    /// Whether the shape or plane under @p shape_id is shown; false for an unknown id.
    bool is_shape_visible(const QString &shape_id) const;
    /// The view service's record of @p shape_id, or none.
    std::optional<ormund::ShapeInfo> get_shape_info(const QString &shape_id) const;
    /// Every shown shape by id.
    QMap<QString, ormund::ShapeInfo> get_all_shapes() const;
    /// Number of shown shapes.
    int get_shape_count() const;

    // Selection

    /// Makes the shapes of @p shape_ids the selection. Emits nothing and does not redraw
    /// by itself.
    void select_shapes(const QStringList &shape_ids);
    /// Makes the one shape @p shape_id the selection. Emits nothing.
    void select_shape(const QString &shape_id);
    /// Empties the selection. Emits nothing.
    void clear_selection();
    /// The selected presentations, in selection order.
    QList<Handle(AIS_InteractiveObject)> get_selected_shapes() const;
    /// The selected sub-shapes of the current pick mode, unfiltered (faces in the SURFACE
    /// mode).
    QList<TopoDS_Shape> get_selected_face_shapes() const;
    /// Switches click selection and hover detection on or off.
    void set_selection_enabled(bool enabled);
    /// Whether click selection and hover detection are on.
    bool is_selection_enabled() const;
    /// Sets the pick granularity and redraws.
    void set_selection_mode(ormund::SelectionMode mode);
    /// The pick granularity.
    ormund::SelectionMode get_selection_mode() const;

    // Accessors

    /// The view service of this viewport. Its calls ask the view for a redraw; the frame
    /// comes at the next event-loop pass (see get_view()).
    std::shared_ptr<ormund::ViewService> get_view_service() const;
    /// The selection service of this viewport; hand it to the blend prompts.
    std::shared_ptr<ormund::SelectionService> get_selection_service() const;
    /// The viewer.
    Handle(V3d_Viewer) get_viewer() const;
    /**
     * The one view of the viewer. The viewport alone draws into it: at most one frame per
     * event-loop pass, only while it is shown with its updates enabled.
     *
     * A host may change the camera and the scene through it and ask for a redraw
     * (`V3d_View::Redraw`, `RedrawImmediate`, or an update of the context or viewer): the
     * request is recorded and the frame comes at the next event-loop pass, one for all the
     * requests made until then. A host must not draw past the viewport: `V3d_View::Update`,
     * or implicit updates switched on with `SetImmediateUpdate(true)` (they are off),
     * draw at once, also into a hidden or closed window; such a frame while the viewport
     * cannot show it is logged as a warning. `setUpdatesEnabled(false)` holds frames back
     * for a batch of changes; enabling updates again draws them in one frame. `ToPixMap`
     * and `Dump` render off-screen at once, shown or not.
     */
    Handle(V3d_View) get_view() const;
    /// The interactive context in which shapes, previews and the manipulator are shown.
    Handle(AIS_InteractiveContext) get_context() const;

    // Interactive modes

    /**
     * True starts drawing a 3D polyline: a left click on the scene places the first vertex
     * (on the surface under the pointer, else on the manipulator's XY plane, rounded to
     * whole units), every later vertex comes from an arrow drag of the manipulator, Backspace
     * removes the last vertex, R resets the manipulator's axes, a left double-click finishes
     * (polyline_drawing_completed() with two vertices or more) and Escape cancels
     * (polyline_drawing_cancelled()). Click selection is off while drawing.
     *
     * A polyline edit under way is cancelled first (polyline_edit_cancelled()), and the
     * manipulator is taken from the shape it moves; a drawing under way is cancelled and
     * started anew. False cancels a drawing under way; it emits polyline_drawing_cancelled()
     * also when none was under way, and leaves a polyline edit or a shape manipulation alone.
     */
    void set_polyline_drawing(bool enabled);
    /**
     * True starts editing the vertices @p points of the polyline @p shape_id: a left click
     * selects a vertex, an arrow drag of the manipulator moves it, a left double-click
     * finishes (polyline_edit_completed() with two vertices or more) and Escape cancels
     * (polyline_edit_cancelled()). The points are copied. Click selection is off while
     * editing.
     *
     * Refused, with a logged warning and no change, when the shape registry followed
     * through the registry slots holds no polyline under @p shape_id, or when a point is
     * not finite. Otherwise a drawing or an edit under way is cancelled first (with its
     * signal), and the manipulator is taken from the shape it moves.
     *
     * False cancels an edit under way, ignoring the other arguments; it leaves a drawing or
     * a shape manipulation alone.
     */
    void set_polyline_edit(const QString &shape_id, const QList<ormund::Vec3> &points, bool enabled);
    /**
     * Attaches the manipulator to the shape @p shape_id at its placement: translation
     * (@p tx, @p ty, @p tz) and XYZ Euler angles in degrees (@p rx_deg, @p ry_deg,
     * @p rz_deg). The manipulator is drawn over solid geometry. An arrow drag moves the
     * shape's presentation along the manipulator's axis as a preview and reports the new
     * absolute translation through shape_gizmo_translated(); a ring drag turns it and
     * reports the new absolute angles through shape_gizmo_rotated(). The model is not
     * touched: the host applies the reports, and the presentation is put back at the
     * release. A drag under way on another shape is ended first.
     *
     * Refused, with a logged warning and no change, while a polyline is drawn or edited,
     * when the shape registry followed through the registry slots holds no shape
     * @p shape_id, or when a value is not finite.
     */
    void show_shape_gizmo(const QString &shape_id, double tx, double ty, double tz, double rx_deg, double ry_deg,
                          double rz_deg);
    /// Detaches the manipulator from the shape it moves or turns and hides it, unless a
    /// polyline is being drawn or edited (the manipulator then serves the polyline). A drag
    /// under way ends without a report: the shape is drawn at its placement again and the
    /// readouts are hidden.
    void hide_shape_gizmo();

public Q_SLOTS:
    /// Shows a new registry shape: a reference plane from its plane properties, any other
    /// shape from its geometry; then makes it pickable with its pick priority (0 for a
    /// plane, 5 for any other shape).
    void on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape);
    /// Shows a changed registry shape anew, with the pick activation and priority of a new one.
    void on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &managed_shape);
    /// Erases a removed registry shape; lets the manipulator go when it was attached to it.
    void on_shape_removed(const QString &shape_id);
    /// Erases everything and lets the manipulator go of any shape.
    void on_all_cleared();

Q_SIGNALS:
    /// A click selection or a right-click re-selection changed the selection; @p shape_ids
    /// may be empty.
    void shape_selection_changed(const QStringList &shape_ids);
    /// A right click asks for a context menu for @p shape_ids (may be empty) at the global
    /// screen position @p global_pos.
    void context_menu_requested(const QStringList &shape_ids, const QPoint &global_pos);
    /// A 3D polyline was drawn through @p points.
    void polyline_drawing_completed(const QList<ormund::Vec3> &points);
    /// Drawing a 3D polyline was cancelled.
    void polyline_drawing_cancelled();
    /// The vertices of the polyline @p shape_id were edited to @p points.
    void polyline_edit_completed(const QString &shape_id, const QList<ormund::Vec3> &points);
    /// Editing the polyline @p shape_id was cancelled.
    void polyline_edit_cancelled(const QString &shape_id);
    /// The manipulator moved @p shape_id to the absolute translation (@p x, @p y, @p z).
    void shape_gizmo_translated(const QString &shape_id, double x, double y, double z);
    /// The manipulator turned @p shape_id to the absolute XYZ Euler angles, in degrees.
    void shape_gizmo_rotated(const QString &shape_id, double rx, double ry, double rz);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    /// A close request the window system sends to the viewport's own native window closes
    /// the window the viewport lies in, not the viewport.
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<SolidViewportPrivate> const d;
};

} // namespace tessaly
