#pragma once

#include <ormund/enums.h>
#include <ormund/ormund_export.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_View.hxx>

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ormund {

class ViewService;

/// Picking service of one viewer.
///
/// Activates the pick mode on the presentations that a `ViewService` displays in the
/// same interactive context (recognised by their type, see `ViewService`); objects that
/// anyone else put in the context (a manipulator's parts, a viewer's markers) are never
/// activated, deactivated or given a priority by a mode change.
///
/// Pick modes map to `AIS_Shape` selection modes: `VOLUME` the whole shape, `SURFACE`
/// faces, `EDGE` edges, `VERTEX` vertices.
///
/// Pixel picks (`select`, `move_to`) do nothing on a null view or on a view without a
/// window; they fit the view's depth range to the scene before they pick. Nothing here throws for ordinary input; a null context makes every call do
/// nothing and every query answer empty.
class ORMUND_EXPORT SelectionService
{
public:
    /// Builds the service over an interactive context, in `VOLUME` mode, enabled.
    explicit SelectionService(const Handle(AIS_InteractiveContext) & context);
    ~SelectionService();

    SelectionService(const SelectionService &) = delete;
    SelectionService &operator=(const SelectionService &) = delete;

    /// Sets the context's hover and selection highlight colours, for whole objects and
    /// for sub-shapes.
    void configure_selection_colors();

    /// Makes @p mode the pick mode and activates it, and it alone, on every presentation
    /// a view service displays in the context, except the excluded ones, which end up with
    /// no pick mode; a hidden presentation takes the mode once it is shown again and is
    /// not picked before. Setting the current mode again re-runs this activation, so
    /// presentations displayed since become pickable. Modes already active are kept, so
    /// the current selection survives a re-run. Pick priorities given with
    /// `set_shape_selection_priority` survive it too. A value that names no mode is refused
    /// with a warning logged through "ormund.services.selection_service": the mode and
    /// every activation stay as they were.
    void set_mode(SelectionMode mode);
    /// The current pick mode.
    SelectionMode get_mode() const;

    /// Switches click selection and hover detection on or off. This is a flag that the
    /// viewers test before picking; it leaves the context's activation untouched.
    void set_enabled(bool enabled);
    /// Whether click selection and hover detection are on.
    bool is_enabled() const;

    /// Empties the selection and redraws.
    void clear();
    /// The selected presentations, each once, in selection order.
    QList<Handle(AIS_InteractiveObject)> get_selected_shapes() const;
    /// The selected sub-shapes of the current mode (faces in `SURFACE`, edges in `EDGE`,
    /// vertices in `VERTEX`), in selection order; empty in `VOLUME` mode.
    QList<TopoDS_Shape> get_selected_subshapes() const;

    /// Click selection at the widget pixel (@p x, @p y) of @p view: a true @p replace
    /// makes what lies under the pixel the whole selection (nothing under it clears the
    /// selection); a false one adds it to the current selection. Redraws.
    void select(int x, int y, const Handle(V3d_View) & view, bool replace);
    /// Detection at the widget pixel (@p x, @p y) of @p view, leaving the selection
    /// unchanged; a true @p hover redraws the dynamic highlight at once, a false one
    /// only refreshes what `get_hovered_shape_id` reports.
    void move_to(int x, int y, const Handle(V3d_View) & view, bool hover);
    /// The id under which @p view_service displays the presentation detected by the
    /// last `move_to` or `select`, or none when nothing, or none of its presentations,
    /// is detected.
    std::optional<QString> get_hovered_shape_id(const ViewService &view_service) const;

    /// Gives @p ais the pick priority @p priority: where two presentations lie under the
    /// pointer at the same depth, the higher priority wins. For a view service's
    /// presentation the priority is kept through later activations and recomputations;
    /// on any other object it applies to the pick modes computed so far. A null handle is
    /// ignored.
    void set_shape_selection_priority(const Handle(AIS_InteractiveObject) & ais, int priority);

    /// Keeps @p ais out of picking: it loses its pick modes now and no later activation
    /// reaches it until it is released. A null handle is ignored.
    void exclude_from_selection(const Handle(AIS_InteractiveObject) & ais);
    /// Releases @p ais; it becomes pickable at the next activation (`set_mode`).
    void remove_excluded(const Handle(AIS_InteractiveObject) & ais);
    /// Releases every excluded presentation.
    void clear_excluded();

    /// Indices of the selected edges within @p base_shape: 0-based positions in the
    /// order of `TopExp::MapShapes(base_shape, TopAbs_EDGE)`, ascending, each once.
    /// Selected edges that are not part of @p base_shape are left out; empty when none is
    /// selected or @p base_shape is null.
    QList<int> get_selected_edge_indices(const TopoDS_Shape &base_shape) const;
    /// Indices of the selected vertices within @p base_shape, as for edges, in the order
    /// of `TopExp::MapShapes(base_shape, TopAbs_VERTEX)`.
    QList<int> get_selected_vertex_indices(const TopoDS_Shape &base_shape) const;

private:
    bool _is_excluded(const Handle(AIS_InteractiveObject) & ais) const;
    QList<int> _selected_indices(const TopoDS_Shape &base_shape, TopAbs_ShapeEnum type) const;
    void _update_viewer() const;

    Handle(AIS_InteractiveContext) _context;
    SelectionMode _mode = SelectionMode::VOLUME;
    bool _enabled = true;
    std::vector<Handle(AIS_InteractiveObject)> _excluded;
};

} // namespace ormund
