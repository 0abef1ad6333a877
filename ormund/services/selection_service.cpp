/*
 * Drives picking and highlighting in an AIS interactive context. Setting a mode activates the
 * matching selection mode on the service's own presentations; a move or click then detects what
 * lies under a pixel, and the query methods read the result back as objects, sub-shapes or
 * indices. The selection itself lives in the context, while the service holds the pick mode, an
 * enabled flag and the list of excluded objects. Queries walk the context's single selection
 * cursor, so one such loop must not be nested inside another.
 */
#include <ormund/services/selection_service.h>

#include <ormund/services/service_presentation_p.h>
#include <ormund/services/view_service.h>

#include <AIS_ListOfInteractive.hxx>
#include <Prs3d_Drawer.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QLoggingCategory>

#include <algorithm>

namespace ormund {

namespace {

Q_LOGGING_CATEGORY(lcSelectionService, "ormund.services.selection_service")

/// Hover and selection highlight colours.
const Quantity_Color HOVER_COLOR(0.0, 0.75, 1.0, Quantity_TOC_RGB);
const Quantity_Color SELECTED_COLOR(1.0, 0.55, 0.0, Quantity_TOC_RGB);

// Translates to the integer modes of AIS_Shape, for example 2 for edges and 4 for faces. A value
// outside the enum ends at 0, the mode for the whole shape.
int ais_selection_mode(SelectionMode mode)
{
    switch (mode) {
    case SelectionMode::VOLUME:
        return AIS_Shape::SelectionMode(TopAbs_SHAPE);
    case SelectionMode::SURFACE:
        return AIS_Shape::SelectionMode(TopAbs_FACE);
    case SelectionMode::EDGE:
        return AIS_Shape::SelectionMode(TopAbs_EDGE);
    case SelectionMode::VERTEX:
        return AIS_Shape::SelectionMode(TopAbs_VERTEX);
    }
    return 0;
}

/// Sub-shape type picked in @p mode; TopAbs_SHAPE for whole objects.
TopAbs_ShapeEnum subshape_type(SelectionMode mode)
{
    // VOLUME leaves the switch to give TopAbs_SHAPE, which get_selected_subshapes() takes as a
    // sign that there are no sub-shapes to report.
    switch (mode) {
    case SelectionMode::SURFACE:
        return TopAbs_FACE;
    case SelectionMode::EDGE:
        return TopAbs_EDGE;
    case SelectionMode::VERTEX:
        return TopAbs_VERTEX;
    case SelectionMode::VOLUME:
        break;
    }
    return TopAbs_SHAPE;
}

// Detection projects a pixel through the view's window, so a view without one cannot be used.
bool can_pick(const Handle(V3d_View) & view)
{
    return !view.IsNull() && view->IfWindow();
}

/// Detects what lies under the pixel (@p x, @p y) of @p view, highlighting it when
/// @p hover. The depth range is fitted to the scene first: a view that defers its redraws
/// fits it only when it draws, and a pick reads it before.
void detect(const Handle(AIS_InteractiveContext) & context, int x, int y, const Handle(V3d_View) & view, bool hover)
{
    view->AutoZFit();
    context->MoveTo(x, y, view, hover ? Standard_True : Standard_False);
}

void set_highlight(const Handle(Prs3d_Drawer) & style, const Quantity_Color &color)
{
    if (style.IsNull()) {
        return;
    }
    style->SetColor(color);
    // Highlights by recolouring the object rather than by drawing a bounding box.
    style->SetMethod(Aspect_TOHM_COLOR);
}

} // namespace

SelectionService::SelectionService(const Handle(AIS_InteractiveContext) & context)
    : _context(context)
{
}

SelectionService::~SelectionService() = default;

void SelectionService::_update_viewer() const
{
    update_bound_views(_context);
}

// Edits the context's own highlight styles in place. The Local styles apply to picked sub-shapes
// and the other two to whole objects, so both sets are needed for the colours to match across pick
// modes.
void SelectionService::configure_selection_colors()
{
    if (_context.IsNull()) {
        return;
    }
    set_highlight(_context->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic), HOVER_COLOR);
    set_highlight(_context->HighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic), HOVER_COLOR);
    set_highlight(_context->HighlightStyle(Prs3d_TypeOfHighlight_Selected), SELECTED_COLOR);
    set_highlight(_context->HighlightStyle(Prs3d_TypeOfHighlight_LocalSelected), SELECTED_COLOR);
}

// Compares handles, so it matches the same object and not an equal shape.
bool SelectionService::_is_excluded(const Handle(AIS_InteractiveObject) & ais) const
{
    return std::find(_excluded.cbegin(), _excluded.cend(), ais) != _excluded.cend();
}

// A refused value leaves the previous mode in force. A valid one is stored even without a context,
// so get_mode() reports it either way.
void SelectionService::set_mode(SelectionMode mode)
{
    if (!is_member(mode)) {
        qCWarning(lcSelectionService, "Refused pick mode %d: no such mode", int(mode));
        return;
    }
    _mode = mode;
    if (_context.IsNull()) {
        return;
    }
    const int ais_mode = ais_selection_mode(mode);
    AIS_ListOfInteractive objects;
    // No kind filter is given, so the list covers hidden objects as well as displayed ones.
    _context->ObjectsInside(objects, AIS_KindOfInteractive_None, -1);
    for (const Handle(AIS_InteractiveObject) & object : objects) {
        // Objects that are not service presentations keep whatever selection modes they have.
        if (Handle(ServicePresentation)::DownCast(object).IsNull()) {
            continue;
        }
        // The selection manager has to know an object before one of its modes can be activated.
        if (!_context->SelectionManager()->Contains(object)) {
            _context->SelectionManager()->Load(object);
        }
        // Without this step a mode change would make excluded objects pickable again.
        if (_is_excluded(object)) {
            _context->Deactivate(object);
            continue;
        }
        // Single concurrency: the mode ends up the only active one; a mode already active
        // stays so, which keeps its selected owners. Forced so that hidden presentations
        // record the current mode, which ViewService::set_shape_visibility activates when
        // they are shown again.
        const bool hidden = _context->DisplayStatus(object) != PrsMgr_DisplayStatus_Displayed;
        _context->SetSelectionModeActive(object, ais_mode, Standard_True, AIS_SelectionModesConcurrency_Single,
                                         Standard_True);
        if (hidden) {
            // The forced activation reaches the selector too: keep a hidden presentation
            // out of picking until it is shown.
            _context->SelectionManager()->Deactivate(object, ais_mode);
        }
    }
}

SelectionMode SelectionService::get_mode() const
{
    return _mode;
}

void SelectionService::set_enabled(bool enabled)
{
    _enabled = enabled;
}

bool SelectionService::is_enabled() const
{
    return _enabled;
}

void SelectionService::clear()
{
    if (_context.IsNull()) {
        return;
    }
    // Clears without a redraw, so the views are refreshed once by the call below.
    _context->ClearSelected(Standard_False);
    _update_viewer();
}

// The context lists one entry per selected owner, so an object with three selected edges comes up
// three times; it is returned once, in order of first appearance.
QList<Handle(AIS_InteractiveObject)> SelectionService::get_selected_shapes() const
{
    QList<Handle(AIS_InteractiveObject)> result;
    if (_context.IsNull()) {
        return result;
    }
    for (_context->InitSelected(); _context->MoreSelected(); _context->NextSelected()) {
        const Handle(AIS_InteractiveObject) object = _context->SelectedInteractive();
        if (!object.IsNull() && !result.contains(object)) {
            result.append(object);
        }
    }
    return result;
}

// Returns nothing in VOLUME mode. Otherwise the type test skips selected owners that do not fit
// the current mode, such as a face while edges are picked.
QList<TopoDS_Shape> SelectionService::get_selected_subshapes() const
{
    QList<TopoDS_Shape> result;
    const TopAbs_ShapeEnum type = subshape_type(_mode);
    if (_context.IsNull() || type == TopAbs_SHAPE) {
        return result;
    }
    for (_context->InitSelected(); _context->MoreSelected(); _context->NextSelected()) {
        const Handle(StdSelect_BRepOwner) owner = Handle(StdSelect_BRepOwner)::DownCast(_context->SelectedOwner());
        if (!owner.IsNull() && owner->HasShape() && owner->Shape().ShapeType() == type) {
            result.append(owner->Shape());
        }
    }
    return result;
}

// Detection has to run first, because SelectDetected() acts on its result. A click on empty space
// clears the selection when replacing and leaves it alone when adding.
void SelectionService::select(int x, int y, const Handle(V3d_View) & view, bool replace)
{
    if (_context.IsNull() || !can_pick(view)) {
        return;
    }
    detect(_context, x, y, view, false);
    if (replace) {
        _context->SelectDetected(AIS_SelectionScheme_Replace);
    } else if (_context->HasDetected()) {
        _context->SelectDetected(AIS_SelectionScheme_Add);
    }
    _update_viewer();
}

// Updates only what is detected; the selection stays as it is.
void SelectionService::move_to(int x, int y, const Handle(V3d_View) & view, bool hover)
{
    if (_context.IsNull() || !can_pick(view)) {
        return;
    }
    detect(_context, x, y, view, hover);
}

// Relies on the last detection, so the answer is as recent as the latest move_to() or select().
// HasDetected() is tested first because there is no detected object to ask for otherwise.
std::optional<QString> SelectionService::get_hovered_shape_id(const ViewService &view_service) const
{
    if (_context.IsNull() || !_context->HasDetected()) {
        return std::nullopt;
    }
    return view_service.get_shape_id_for_ais_shape(_context->DetectedInteractive());
}

void SelectionService::set_shape_selection_priority(const Handle(AIS_InteractiveObject) & ais, int priority)
{
    if (ais.IsNull()) {
        return;
    }
    // Service presentations take the priority through their own method. For other objects it is
    // applied to the selections that exist at this moment, so one computed later is not covered.
    if (const Handle(ServicePresentation) presentation = Handle(ServicePresentation)::DownCast(ais);
        !presentation.IsNull()) {
        presentation->set_selection_priority(priority);
        return;
    }
    for (const Handle(SelectMgr_Selection) & selection : ais->Selections()) {
        apply_selection_priority(selection, priority);
    }
}

// The object is remembered even without a context or before it is displayed; set_mode() then skips
// it. If the context already knows it, picking stops at once.
void SelectionService::exclude_from_selection(const Handle(AIS_InteractiveObject) & ais)
{
    if (ais.IsNull()) {
        return;
    }
    if (!_is_excluded(ais)) {
        _excluded.push_back(ais);
    }
    if (!_context.IsNull() && _context->DisplayStatus(ais) != PrsMgr_DisplayStatus_None) {
        _context->Deactivate(ais);
    }
}

// Only drops the entry and reactivates nothing: a service presentation becomes pickable again at
// the next set_mode().
void SelectionService::remove_excluded(const Handle(AIS_InteractiveObject) & ais)
{
    _excluded.erase(std::remove(_excluded.begin(), _excluded.end(), ais), _excluded.end());
}

void SelectionService::clear_excluded()
{
    _excluded.clear();
}

// Numbers the sub-shapes of the base shape in the order TopExp visits them, each distinct one
// once, so an edge shared by two faces has a single index. The lookup ignores orientation.
QList<int> SelectionService::_selected_indices(const TopoDS_Shape &base_shape, TopAbs_ShapeEnum type) const
{
    QList<int> result;
    if (_context.IsNull() || base_shape.IsNull()) {
        return result;
    }
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(base_shape, type, map);
    for (_context->InitSelected(); _context->MoreSelected(); _context->NextSelected()) {
        const Handle(StdSelect_BRepOwner) owner = Handle(StdSelect_BRepOwner)::DownCast(_context->SelectedOwner());
        if (owner.IsNull() || !owner->HasShape() || owner->Shape().ShapeType() != type) {
            continue;
        }
        const int index = map.FindIndex(owner->Shape());
        // The map counts from 1 and returns 0 for a shape it does not hold. The first edge
        // therefore becomes index 0, and a sub-shape picked on another object is skipped.
        if (index > 0 && !result.contains(index - 1)) {
            result.append(index - 1);
        }
    }
    // Sorting makes the result independent of the order in which things were clicked.
    std::sort(result.begin(), result.end());
    return result;
}

QList<int> SelectionService::get_selected_edge_indices(const TopoDS_Shape &base_shape) const
{
    return _selected_indices(base_shape, TopAbs_EDGE);
}

// A corner where several edges meet counts once, so a plain box gives indices from 0 to 7.
QList<int> SelectionService::get_selected_vertex_indices(const TopoDS_Shape &base_shape) const
{
    return _selected_indices(base_shape, TopAbs_VERTEX);
}

} // namespace ormund
