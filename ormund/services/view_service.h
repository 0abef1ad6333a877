#pragma once

#include <ormund/enums.h>
#include <ormund/models/shape_info.h>
#include <ormund/models/value_types.h>
#include <ormund/ormund_export.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <Aspect_GradientFillMethod.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ormund {

/// Display and camera service of one viewer.
///
/// Shows shapes and reference planes by string id in the viewer's own interactive
/// context, and drives the camera of its view. Every presentation it displays is an
/// `AIS_Shape` of the internal subclass `ServicePresentation`; `SelectionService` uses that
/// type to tell the service's presentations from anything else shown in the context (a
/// manipulator's parts, a viewer's own markers), which neither service ever touches.
///
/// Shapes and planes live in two separate id spaces: `get_shape_info`, `get_all_shapes`
/// and `get_shape_count` cover shapes, `get_plane_ais` covers planes, and the id queries
/// (`get_shape_id_for_ais_shape`, visibility, `select_shapes`) cover both.
///
/// A new presentation is displayed without any pick mode; it becomes pickable when the
/// selection service next activates its mode (`SelectionService::set_mode`).
///
/// Nothing here throws for ordinary input: an unknown id, a null shape or a null
/// handle given to the constructor make the call do nothing. Calls that need pixels
/// (`pan`, `start_rotation`, `rotate`) do nothing while the view has no window bound, and
/// redraws are skipped then. Values that nothing could draw (a colour with a non-finite
/// component, an enumeration value that names no member) are refused with a logged
/// warning, changing nothing.
///
/// The camera operations (`setup_initial_view`, `fit_all`, `set_projection`,
/// `set_projection_type`, `start_rotation`, `rotate`, `pan`, `zoom`) never throw: a change
/// that OCCT fails to make, or that would leave a camera it cannot project (a non-finite
/// eye or centre, a non-positive scale or distance, an up vector along the view
/// direction), is undone and logged as a warning through "ormund.services.view_service".
/// After each of them the up vector is perpendicular to the view direction. None of them
/// draws through the view's implicit update: those that redraw ask `V3d_View::Redraw` once
/// the camera holds.
class ORMUND_EXPORT ViewService
{
public:
    /// Smallest and largest view scale (the height of the view in model units) that
    /// `zoom` reaches; a zoom stops at the bound it would cross. A fit may leave the range
    /// (a scene larger than `MAX_VIEW_SCALE`); zooming further out of it is then ignored.
    static constexpr double MIN_VIEW_SCALE = 1e-6;
    static constexpr double MAX_VIEW_SCALE = 1e12;

    /// Builds the service over a view, its viewer and the interactive context of that
    /// viewer. The service keeps all three alive.
    ViewService(const Handle(V3d_View) & view, const Handle(V3d_Viewer) & viewer,
                const Handle(AIS_InteractiveContext) & context);
    ~ViewService();

    ViewService(const ViewService &) = delete;
    ViewService &operator=(const ViewService &) = delete;

    /// The window changed size: the view follows it. Does nothing without a window.
    void must_be_resized();
    /// Repaints the view at once. Does nothing without a window.
    void redraw();
    /// Shows the view again after its window was uncovered: OCCT's last frame while the
    /// scene has not changed since it was drawn (a change made without an update marks it
    /// stale), else a full redraw. Does nothing without a window.
    void show_exposed();
    /// Puts the camera in its initial state: isometric view direction, orthographic
    /// projection, fitted to what is shown. Ends a running orbit.
    void setup_initial_view();

    /// Shows @p shape under @p shape_id in @p color (none: `DEFAULT_SHAPE_COLOR`) with the
    /// line width @p width (none: 1.0), in the current display mode and transparency.
    /// An id already shown has its presentation removed and replaced by a new, visible
    /// one. A true @p update redraws at once.
    /// Returns the id, or none when nothing was shown (a null shape, an empty id, no
    /// context, a colour with a non-finite component); the presentation already shown
    /// under the id is then left as it was.
    /// The presentation is drawn in the Z layer @p layer: presentations replaced at every
    /// pointer move (previews) go to a layer of their own, so that replacing them leaves the
    /// default layer's culling tree over the scene as it is.
    std::optional<QString> display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                         const std::optional<Color> &color = std::nullopt, bool update = true,
                                         std::optional<double> width = std::nullopt,
                                         Graphic3d_ZLayerId layer = Graphic3d_ZLayerId_Default);
    /// Shows a reference plane under @p shape_id through @p origin with the normal
    /// @p normal: a translucent square face centred on the origin, sized to the view
    /// (see `update_plane_display_sizes`) and ignored by `fit_all`. A plane already shown
    /// under the id is replaced. Redraws. The normal is taken as the unit vector it points
    /// along, however large or small its components (see ormund::unit_vector). Returns
    /// false, changing nothing, for a zero or non-finite normal, an origin beyond
    /// ormund::MODEL_LIMIT or not finite, or an empty id.
    bool display_plane(const QString &shape_id, const Vec3 &origin, const Vec3 &normal);

    /// Removes the shape shown under @p shape_id from the context; an id that shows no
    /// shape is ignored. A true @p update redraws; by default the caller redraws once
    /// after all its changes (an erase is usually followed by a display or a redraw).
    void erase_shape(const QString &shape_id, bool update = false);
    /// Removes the reference plane shown under @p shape_id; an id that shows no plane is
    /// ignored. A true @p update redraws.
    void erase_plane(const QString &shape_id, bool update = true);
    /// Removes from the context every shape and plane this service displayed, then
    /// redraws. Presentations displayed into the context by anyone else stay.
    void erase_all();

    /// Fits the camera to everything shown and ends a running orbit. Presentations sized
    /// from the view never count: those marked infinite (`SetInfiniteState`, as reference
    /// planes are) or kept at a screen size by transform persistence, so a second fit
    /// leaves the camera where the first put it. A scene that cannot be fitted (bounds OCCT cannot project) leaves the camera
    /// as it was (logged). Redraws.
    void fit_all();
    /// Resizes every shown reference plane to the current view scale. Redraws when a
    /// plane changed.
    void update_plane_display_sizes();

    /// Turns the camera to a standard view direction (Z up), keeping its centre, and ends
    /// a running orbit. Redraws. A value that names no direction is refused (logged).
    void set_projection(ViewDirection direction);
    /// Switches between perspective and orthographic projection and ends a running orbit.
    /// A value that names no projection type is refused (logged).
    void set_projection_type(ProjectionType projection_type);
    /// Draws every shown shape, and shapes shown later, as wireframe, shaded, or shaded
    /// with its edges (`BOTH`). Reference planes keep their own look. A value that names
    /// no display mode is refused (logged).
    void set_display_mode(DisplayMode mode);
    /// A solid background in @p color, replacing any gradient. Redraws. A colour with a
    /// non-finite component is refused (logged); finite components are clamped to 0..1.
    void set_background_color(const Color &color);
    /// A gradient background from @p color1 to @p color2 (top to bottom for a vertical
    /// gradient) drawn with @p method. Redraws. Refused (logged, background unchanged)
    /// for a colour with a non-finite component or a @p method that is none of the named
    /// members `Aspect_GradientFillMethod_None` to `Aspect_GradientFillMethod_Elliptical`.
    void set_background_gradient(const Color &color1, const Color &color2, Aspect_GradientFillMethod method);
    /// Gives every shown shape, and shapes shown later, the transparency
    /// @p transparency (0.0 opaque to 1.0 transparent, clamped to that range; a
    /// non-finite value is ignored). Reference planes keep their own. A true @p update
    /// redraws.
    void set_global_transparency(double transparency, bool update = true);

    /// Starts an orbit at the widget pixel (@p x, @p y). Needs a window.
    void start_rotation(int x, int y);
    /// Orbits to the widget pixel (@p x, @p y) since `start_rotation`: a pointer offset
    /// of the view's width (height) turns the camera by half a turn about the screen's
    /// vertical (horizontal) axis. The angle of a step is taken modulo a full turn, so it
    /// never exceeds one. Ignored when no orbit runs: before any `start_rotation`, and
    /// once a camera change (`setup_initial_view`, `fit_all`, `set_projection`,
    /// `set_projection_type`, `pan`) has ended it; a zoom keeps it. Redraws. Needs a window.
    void rotate(int x, int y);
    /// Pans by a pointer delta in widget pixels (x to the right, y downward): the scene
    /// follows the pointer. Ends a running orbit. Redraws. Needs a window.
    void pan(int dx, int dy);
    /// Zooms about the view centre: a @p factor above 1 magnifies (1.2 zooms in, 0.8
    /// zooms out). The view scale stops at `MIN_VIEW_SCALE` and `MAX_VIEW_SCALE`; a zoom
    /// past the bound it stands on is ignored. A factor that is not a positive finite
    /// number is ignored.
    void zoom(double factor);

    /// Makes the presentations shown under @p shape_ids (shapes and planes) the selection
    /// of the context; ids that show nothing, or a hidden presentation, are skipped.
    /// Redraws.
    void select_shapes(const QStringList &shape_ids);

    /// Every shown shape by id (planes are not included).
    QMap<QString, ShapeInfo> get_all_shapes() const;
    /// The record of the shape shown under @p shape_id, or none.
    std::optional<ShapeInfo> get_shape_info(const QString &shape_id) const;
    /// Number of shown shapes (planes are not counted).
    int get_shape_count() const;

    /// Hides or shows the shape, or else the plane, shown under @p shape_id. A hidden
    /// presentation stays in the context and keeps its id, but is not picked; shown again,
    /// it is picked in the mode it had, or in the one `SelectionService::set_mode`
    /// activated meanwhile. Unknown ids are ignored. A true @p update redraws.
    void set_shape_visibility(const QString &shape_id, bool visible, bool update = true);
    /// Whether the shape, or else the plane, under @p shape_id is shown and not hidden;
    /// false for an unknown id.
    bool is_shape_visible(const QString &shape_id) const;

    /// The presentation of the reference plane shown under @p shape_id, or a null handle.
    Handle(AIS_InteractiveObject) get_plane_ais(const QString &shape_id) const;
    /// The id under which this service displays @p ais (a shape or a plane), or none for
    /// any other object, a null handle included.
    std::optional<QString> get_shape_id_for_ais_shape(const Handle(AIS_InteractiveObject) & ais) const;

    /// The interactive context the service was built over.
    Handle(AIS_InteractiveContext) get_context() const;

private:
    /// A shown reference plane.
    struct PlaneEntry {
        Handle(AIS_Shape) ais;
        gp_Pnt origin;
        gp_Dir normal;
        double size = 0.0;
        bool visible = true;
    };

    /// A running orbit: its start pixel and the pointer offsets of a full turn.
    struct Orbit {
        int x = 0;
        int y = 0;
        qint64 turn_x = 0;
        qint64 turn_y = 0;
    };

    bool _has_window() const;
    void _update_viewer();
    void _mark_stale();
    void _apply_look(const Handle(AIS_Shape) & ais) const;
    void _remove_presentation(const Handle(AIS_InteractiveObject) & ais);
    double _plane_display_size() const;
    Handle(AIS_InteractiveObject) _find_presentation(const QString &shape_id) const;

    Handle(V3d_View) _view;
    Handle(V3d_Viewer) _viewer;
    Handle(AIS_InteractiveContext) _context;
    QMap<QString, ShapeInfo> _shapes;
    QMap<QString, PlaneEntry> _planes;
    QHash<const AIS_InteractiveObject *, QString> _ids_by_presentation;
    DisplayMode _display_mode = DisplayMode::SHADED;
    double _transparency = 0.0;
    std::optional<Orbit> _orbit;
};

} // namespace ormund
