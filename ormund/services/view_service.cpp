#include <ormund/services/view_service.h>

#include <ormund/models/managed_shape.h>
#include <ormund/models/model_space.h>
#include <ormund/services/service_presentation_p.h>

#include <AIS_DisplayMode.hxx>
#include <AIS_ListOfInteractive.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <Graphic3d_Camera.hxx>
#include <Prs3d_Drawer.hxx>
#include <PrsMgr_Presentation.hxx>
#include <Quantity_Color.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ormund {

namespace {

Q_LOGGING_CATEGORY(lcViewService, "ormund.services.view_service")

/// Look of reference planes: a light blue, mostly transparent square with its border.
constexpr Color PLANE_COLOR{0.55, 0.72, 0.95};
constexpr double PLANE_TRANSPARENCY = 0.7;
/// Side of a plane square as a fraction of the larger view dimension.
constexpr double PLANE_VIEW_FRACTION = 0.5;
/// Side used while the view reports no usable size.
constexpr double PLANE_FALLBACK_SIZE = 100.0;
/// A plane is rebuilt only when its wanted size differs by more than this fraction.
constexpr double PLANE_RESIZE_TOLERANCE = 1e-3;
constexpr double FIT_MARGIN = 0.01;

Quantity_Color to_quantity(const Color &color)
{
    return Quantity_Color(std::clamp(color.r, 0.0, 1.0), std::clamp(color.g, 0.0, 1.0), std::clamp(color.b, 0.0, 1.0),
                          Quantity_TOC_RGB);
}

int ais_display_mode(DisplayMode mode)
{
    return mode == DisplayMode::WIREFRAME ? AIS_WireFrame : AIS_Shaded;
}

V3d_TypeOfOrientation orientation_for(ViewDirection direction)
{
    switch (direction) {
    case ViewDirection::ISO:
        return V3d_TypeOfOrientation_Zup_AxoRight;
    case ViewDirection::TOP:
        return V3d_TypeOfOrientation_Zup_Top;
    case ViewDirection::BOTTOM:
        return V3d_TypeOfOrientation_Zup_Bottom;
    case ViewDirection::RIGHT:
        return V3d_TypeOfOrientation_Zup_Right;
    case ViewDirection::LEFT:
        return V3d_TypeOfOrientation_Zup_Left;
    case ViewDirection::FRONT:
        return V3d_TypeOfOrientation_Zup_Front;
    case ViewDirection::BACK:
        return V3d_TypeOfOrientation_Zup_Back;
    }
    return V3d_TypeOfOrientation_Zup_AxoRight;
}

/// A square face of side @p size on the plane through @p origin with @p normal,
/// centred on the origin; null when it cannot be built.
TopoDS_Shape make_plane_face(const gp_Pnt &origin, const gp_Dir &normal, double size)
{
    const double half = size / 2.0;
    BRepBuilderAPI_MakeFace maker(gp_Pln(origin, normal), -half, half, -half, half);
    if (!maker.IsDone()) {
        return {};
    }
    return maker.Face();
}

bool is_finite(const Color &c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

bool is_finite(const gp_XYZ &v)
{
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

/// Largest |up . direction| of a camera whose up vector counts as perpendicular.
constexpr double UP_PERPENDICULAR_TOLERANCE = 1e-9;
/// Smallest |up x direction| from which a skewed up vector can be made perpendicular.
constexpr double UP_MIN_SINE = 1e-6;

/// Why OCCT could not project through @p camera, or an empty text when it can. An up
/// vector that is skewed but not along the view direction is made perpendicular first.
/// May throw what the camera's own computations throw.
QString camera_problem(Graphic3d_Camera &camera)
{
    if (!is_finite(camera.Eye().XYZ()) || !is_finite(camera.Center().XYZ()) || !is_finite(camera.Up().XYZ())
        || !is_finite(camera.Direction().XYZ())) {
        return QStringLiteral("non-finite eye, centre or axes");
    }
    if (!(std::isfinite(camera.Scale()) && camera.Scale() > 0.0)
        || !(std::isfinite(camera.Distance()) && camera.Distance() > 0.0)) {
        return QStringLiteral("scale %1, distance %2").arg(camera.Scale()).arg(camera.Distance());
    }
    if (std::abs(camera.Up().Dot(camera.Direction())) > UP_PERPENDICULAR_TOLERANCE) {
        if (camera.Up().XYZ().Crossed(camera.Direction().XYZ()).Modulus() < UP_MIN_SINE) {
            return QStringLiteral("up vector along the view direction");
        }
        camera.OrthogonalizeUp();
    }
    gp_Pln left, right, bottom, top, near_plane, far_plane;
    camera.Frustum(left, right, bottom, top, near_plane, far_plane);
    return {};
}

/// Runs @p change on the camera of @p view. When it throws, or leaves a camera that
/// cannot be projected, the camera is put back as it was and a warning names @p what.
/// Returns whether the change holds.
template<typename Change>
bool change_camera(const Handle(V3d_View) & view, const char *what, Change &&change)
{
    Handle(Graphic3d_Camera) saved = new Graphic3d_Camera();
    saved->Copy(view->Camera());
    QString problem;
    // The view's implicit update would draw a frame of its own, before the check and
    // before the caller's redraw.
    const bool implicit_updates = view->SetImmediateUpdate(Standard_False);
    try {
        change();
        problem = camera_problem(*view->Camera());
    } catch (const Standard_Failure &failure) {
        problem = QString::fromLatin1(failure.DynamicType()->Name()) + QStringLiteral(": ")
            + QString::fromLatin1(failure.GetMessageString());
    } catch (const std::exception &error) {
        problem = QString::fromLocal8Bit(error.what());
    }
    view->SetImmediateUpdate(implicit_updates);
    if (problem.isEmpty()) {
        return true;
    }
    view->Camera()->Copy(saved);
    qCWarning(lcViewService, "%s left the camera unchanged: %s", what, qPrintable(problem));
    return false;
}

/// The pixel that turns an orbit started at @p start as far as @p pixel does, modulo
/// @p turn pixels (a full turn; 0 for none), and that fits an int.
int orbit_pixel(int start, int pixel, qint64 turn)
{
    qint64 offset = qint64(pixel) - start;
    if (turn > 0) {
        offset %= turn;
        if (start + offset > std::numeric_limits<int>::max()) {
            offset -= turn;
        } else if (start + offset < std::numeric_limits<int>::min()) {
            offset += turn;
        }
    }
    return int(std::clamp<qint64>(start + offset, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// What a fit frames: the displayed presentations, except those sized from the view
/// (manipulators, markers, reference planes), which are marked infinite or kept at a screen
/// size by transform persistence. The view's own bounds leave out only some of them.
Bnd_Box fitted_bounds(const Handle(AIS_InteractiveContext) & context)
{
    Bnd_Box bounds;
    AIS_ListOfInteractive displayed;
    context->DisplayedObjects(displayed);
    for (const Handle(AIS_InteractiveObject) & object : displayed) {
        if (object->IsInfinite() || !object->TransformPersistence().IsNull()) {
            continue;
        }
        for (const Handle(PrsMgr_Presentation) & presentation : object->Presentations()) {
            if (presentation->IsDisplayed() && presentation->TransformPersistence().IsNull()) {
                bounds.Add(presentation->MinMaxValues());
            }
        }
    }
    return bounds;
}

} // namespace

ViewService::ViewService(const Handle(V3d_View) & view, const Handle(V3d_Viewer) & viewer,
                         const Handle(AIS_InteractiveContext) & context)
    : _view(view)
    , _viewer(viewer)
    , _context(context)
{
}

ViewService::~ViewService() = default;

bool ViewService::_has_window() const
{
    return !_view.IsNull() && _view->IfWindow();
}

void ViewService::_update_viewer()
{
    update_bound_views(_context);
}

void ViewService::must_be_resized()
{
    if (_has_window()) {
        _view->MustBeResized();
    }
}

void ViewService::redraw()
{
    if (_has_window()) {
        _view->Redraw();
    }
}

void ViewService::show_exposed()
{
    if (!_has_window()) {
        return;
    }
    if (_view->IsInvalidated()) {
        _view->Redraw();
    } else {
        _view->RedrawImmediate();
    }
}

void ViewService::_mark_stale()
{
    // OCCT shows its last frame again on an expose; a change not drawn yet makes that
    // frame stale, so the next expose draws the scene anew.
    _view->Invalidate();
}

void ViewService::setup_initial_view()
{
    if (_view.IsNull()) {
        return;
    }
    _orbit.reset();
    change_camera(_view, "Initial view", [this] {
        _view->SetProj(V3d_TypeOfOrientation_Zup_AxoRight, Standard_False);
        _view->Camera()->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
    });
    fit_all();
}

void ViewService::_apply_look(const Handle(AIS_Shape) & ais) const
{
    ais->Attributes()->SetFaceBoundaryDraw(_display_mode == DisplayMode::BOTH);
    if (_transparency > 0.0) {
        ais->SetTransparency(_transparency);
    } else {
        ais->UnsetTransparency();
    }
}

std::optional<QString> ViewService::display_shape(const TopoDS_Shape &shape, const QString &shape_id,
                                                  const std::optional<Color> &color, bool update,
                                                  std::optional<double> width, Graphic3d_ZLayerId layer)
{
    if (_context.IsNull() || shape.IsNull() || shape_id.isEmpty()) {
        return std::nullopt;
    }
    if (color && !is_finite(*color)) {
        qCWarning(lcViewService, "Cannot display shape %s: its colour is not finite", qPrintable(shape_id));
        return std::nullopt;
    }
    Handle(ServicePresentation) ais = new ServicePresentation(shape);
    try {
        ais->SetColor(to_quantity(color.value_or(DEFAULT_SHAPE_COLOR)));
        if (width && std::isfinite(*width) && *width > 0.0) {
            ais->SetWidth(*width);
        }
        _apply_look(ais);
        ais->SetDisplayMode(ais_display_mode(_display_mode));
        ais->SetZLayer(layer);
        // Not pickable until the next activation sweep loads it into the selector.
        _context->Display(ais, ais_display_mode(_display_mode), -1, Standard_False);
    } catch (const Standard_Failure &failure) {
        qCWarning(lcViewService, "Cannot display shape %s: %s", qPrintable(shape_id), failure.GetMessageString());
        if (_context->DisplayStatus(ais) != PrsMgr_DisplayStatus_None) {
            _context->Remove(ais, Standard_False);
        }
        return std::nullopt;
    }

    const auto previous = _shapes.constFind(shape_id);
    if (previous != _shapes.cend()) {
        _remove_presentation(previous->ais_shape);
    }
    ShapeInfo info;
    info.shape_id = shape_id;
    info.ais_shape = ais;
    info.shape = shape;
    info.color = color;
    info.visible = true;
    _shapes.insert(shape_id, info);
    _ids_by_presentation.insert(ais.get(), shape_id);
    if (update) {
        _update_viewer();
    } else {
        _mark_stale();
    }
    return shape_id;
}

double ViewService::_plane_display_size() const
{
    if (_view.IsNull()) {
        return PLANE_FALLBACK_SIZE;
    }
    double width = 0.0;
    double height = 0.0;
    _view->Size(width, height);
    const double size = std::max(width, height) * PLANE_VIEW_FRACTION;
    return std::isfinite(size) && size > 0.0 ? size : PLANE_FALLBACK_SIZE;
}

bool ViewService::display_plane(const QString &shape_id, const Vec3 &origin, const Vec3 &normal)
{
    const std::optional<Vec3> unit_normal = unit_vector(normal);
    if (_context.IsNull() || shape_id.isEmpty() || !within_model_limit(origin) || !unit_normal) {
        return false;
    }
    PlaneEntry entry;
    entry.origin = gp_Pnt(origin.x, origin.y, origin.z);
    entry.normal = gp_Dir(unit_normal->x, unit_normal->y, unit_normal->z);
    entry.size = _plane_display_size();
    const TopoDS_Shape face = make_plane_face(entry.origin, entry.normal, entry.size);
    if (face.IsNull()) {
        return false;
    }
    Handle(ServicePresentation) ais = new ServicePresentation(face);
    ais->SetColor(to_quantity(PLANE_COLOR));
    ais->SetTransparency(PLANE_TRANSPARENCY);
    ais->Attributes()->SetFaceBoundaryDraw(Standard_True);
    // The plane follows the view scale, so it must not count in the fitted bounds.
    ais->SetInfiniteState(Standard_True);
    ais->SetDisplayMode(AIS_Shaded);
    _context->Display(ais, AIS_Shaded, -1, Standard_False);
    _context->SelectionManager()->Load(ais);
    entry.ais = ais;

    const auto previous = _planes.constFind(shape_id);
    if (previous != _planes.cend()) {
        _remove_presentation(previous->ais);
    }
    _planes.insert(shape_id, entry);
    _ids_by_presentation.insert(ais.get(), shape_id);
    _update_viewer();
    return true;
}

void ViewService::_remove_presentation(const Handle(AIS_InteractiveObject) & ais)
{
    if (ais.IsNull()) {
        return;
    }
    _ids_by_presentation.remove(ais.get());
    if (!_context.IsNull()) {
        _context->Remove(ais, Standard_False);
    }
}

void ViewService::erase_shape(const QString &shape_id, bool update)
{
    const auto it = _shapes.find(shape_id);
    if (it == _shapes.end()) {
        return;
    }
    const Handle(AIS_Shape) ais = it->ais_shape;
    _shapes.erase(it);
    _remove_presentation(ais);
    if (update) {
        _update_viewer();
    } else {
        _mark_stale();
    }
}

void ViewService::erase_plane(const QString &shape_id, bool update)
{
    const auto it = _planes.find(shape_id);
    if (it == _planes.end()) {
        return;
    }
    const Handle(AIS_Shape) ais = it->ais;
    _planes.erase(it);
    _remove_presentation(ais);
    if (update) {
        _update_viewer();
    } else {
        _mark_stale();
    }
}

void ViewService::erase_all()
{
    const QMap<QString, ShapeInfo> shapes = std::exchange(_shapes, {});
    const QMap<QString, PlaneEntry> planes = std::exchange(_planes, {});
    for (const ShapeInfo &info : shapes) {
        _remove_presentation(info.ais_shape);
    }
    for (const PlaneEntry &entry : planes) {
        _remove_presentation(entry.ais);
    }
    _ids_by_presentation.clear();
    _update_viewer();
}

void ViewService::fit_all()
{
    if (_view.IsNull()) {
        return;
    }
    _orbit.reset();
    change_camera(_view, "Fit all", [this] {
        // Fitting a flat scene seen head-on puts the eye on the centre: keep the distance.
        const double distance = _view->Camera()->Distance();
        const Bnd_Box bounds = _context.IsNull() ? _view->View()->MinMaxValues() : fitted_bounds(_context);
        _view->FitAll(bounds, FIT_MARGIN, Standard_False);
        if (!(_view->Camera()->Distance() > 0.0)) {
            _view->Camera()->SetDistance(distance);
        }
        _view->ZFitAll();
    });
    redraw();
}

void ViewService::update_plane_display_sizes()
{
    if (_context.IsNull() || _planes.isEmpty()) {
        return;
    }
    const double size = _plane_display_size();
    bool changed = false;
    for (PlaneEntry &entry : _planes) {
        if (std::abs(entry.size - size) <= PLANE_RESIZE_TOLERANCE * size) {
            continue;
        }
        const TopoDS_Shape face = make_plane_face(entry.origin, entry.normal, size);
        if (face.IsNull()) {
            continue;
        }
        entry.ais->SetShape(face);
        entry.size = size;
        // Recomputes presentation and selection; the pick priority is re-applied by
        // ServicePresentation::ComputeSelection.
        _context->Redisplay(entry.ais, Standard_False, Standard_True);
        changed = true;
    }
    if (changed) {
        _update_viewer();
    }
}

void ViewService::set_projection(ViewDirection direction)
{
    if (!is_member(direction)) {
        qCWarning(lcViewService, "Refused view direction %d: no such direction", int(direction));
        return;
    }
    if (_view.IsNull()) {
        return;
    }
    _orbit.reset();
    change_camera(_view, "Standard view",
                  [this, direction] { _view->SetProj(orientation_for(direction), Standard_False); });
    redraw();
}

void ViewService::set_projection_type(ProjectionType projection_type)
{
    if (!is_member(projection_type)) {
        qCWarning(lcViewService, "Refused projection type %d: no such type", int(projection_type));
        return;
    }
    if (_view.IsNull()) {
        return;
    }
    _orbit.reset();
    change_camera(_view, "Projection type", [this, projection_type] {
        _view->Camera()->SetProjectionType(projection_type == ProjectionType::PERSPECTIVE
                                               ? Graphic3d_Camera::Projection_Perspective
                                               : Graphic3d_Camera::Projection_Orthographic);
    });
}

void ViewService::set_display_mode(DisplayMode mode)
{
    if (!is_member(mode)) {
        qCWarning(lcViewService, "Refused display mode %d: no such mode", int(mode));
        return;
    }
    _display_mode = mode;
    if (_context.IsNull()) {
        return;
    }
    for (const ShapeInfo &info : std::as_const(_shapes)) {
        info.ais_shape->Attributes()->SetFaceBoundaryDraw(mode == DisplayMode::BOTH);
        _context->SetDisplayMode(info.ais_shape, ais_display_mode(mode), Standard_False);
        _context->Redisplay(info.ais_shape, Standard_False);
    }
}

void ViewService::set_background_color(const Color &color)
{
    if (!is_finite(color)) {
        qCWarning(lcViewService, "Refused background colour: a component is not finite");
        return;
    }
    if (_view.IsNull()) {
        return;
    }
    const Quantity_Color solid = to_quantity(color);
    _view->SetBgGradientColors(solid, solid, Aspect_GradientFillMethod_None, Standard_False);
    _view->SetBackgroundColor(solid);
    redraw();
}

void ViewService::set_background_gradient(const Color &color1, const Color &color2, Aspect_GradientFillMethod method)
{
    if (!is_finite(color1) || !is_finite(color2)) {
        qCWarning(lcViewService, "Refused background gradient: a colour component is not finite");
        return;
    }
    if (method < Aspect_GradientFillMethod_None || method > Aspect_GradientFillMethod_Elliptical) {
        qCWarning(lcViewService, "Refused background gradient: %d names no fill method", int(method));
        return;
    }
    if (_view.IsNull()) {
        return;
    }
    _view->SetBgGradientColors(to_quantity(color1), to_quantity(color2), method, Standard_False);
    redraw();
}

void ViewService::set_global_transparency(double transparency, bool update)
{
    if (!std::isfinite(transparency)) {
        return;
    }
    _transparency = std::clamp(transparency, 0.0, 1.0);
    if (_context.IsNull()) {
        return;
    }
    for (const ShapeInfo &info : std::as_const(_shapes)) {
        if (_transparency > 0.0) {
            _context->SetTransparency(info.ais_shape, _transparency, Standard_False);
        } else {
            _context->UnsetTransparency(info.ais_shape, Standard_False);
        }
    }
    if (update) {
        _update_viewer();
    } else {
        _mark_stale();
    }
}

void ViewService::start_rotation(int x, int y)
{
    _orbit.reset();
    if (!_has_window()) {
        return;
    }
    if (!change_camera(_view, "Orbit start", [this, x, y] { _view->StartRotation(x, y); })) {
        return;
    }
    // V3d_View::Rotation turns by half a turn per view width (height) of pointer offset,
    // the width measured as StartRotation measures it.
    double width = 0.0;
    double height = 0.0;
    _view->Size(width, height);
    _orbit = Orbit{x, y, 2 * qint64(_view->Convert(width)), 2 * qint64(_view->Convert(height))};
}

void ViewService::rotate(int x, int y)
{
    if (!_orbit || !_has_window()) {
        return;
    }
    // V3d_View::Rotate brings an angle into one turn by subtracting whole turns one at a
    // time: reduce the offset here, so a far pointer jump costs no more than a short one.
    const int reduced_x = orbit_pixel(_orbit->x, x, _orbit->turn_x);
    const int reduced_y = orbit_pixel(_orbit->y, y, _orbit->turn_y);
    if (change_camera(_view, "Orbit", [this, reduced_x, reduced_y] { _view->Rotation(reduced_x, reduced_y); })) {
        redraw();
    }
}

void ViewService::pan(int dx, int dy)
{
    if (!_has_window()) {
        return;
    }
    // A pan resets the start state that V3d_View::Rotation turns from.
    _orbit.reset();
    // V3d_View::Pan takes y upward; Qt's pixel deltas grow downward. -INT_MIN overflows.
    const int up = dy == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -dy;
    if (change_camera(_view, "Pan", [this, dx, up] { _view->Pan(dx, up, 1.0, Standard_True); })) {
        redraw();
    }
}

void ViewService::zoom(double factor)
{
    if (_view.IsNull() || !std::isfinite(factor) || factor <= 0.0) {
        return;
    }
    const double scale = _view->Camera()->Scale();
    double target = scale / factor;
    // Clamp only the way the zoom goes, so a view already beyond a bound can come back.
    if (factor > 1.0) {
        target = std::max(target, std::min(MIN_VIEW_SCALE, scale));
    } else {
        target = std::min(target, std::max(MAX_VIEW_SCALE, scale));
    }
    if (target == scale) {
        return;
    }
    change_camera(_view, "Zoom", [this, target] {
        _view->Camera()->SetScale(target);
        _view->AutoZFit();
    });
}

Handle(AIS_InteractiveObject) ViewService::_find_presentation(const QString &shape_id) const
{
    const auto shape = _shapes.constFind(shape_id);
    if (shape != _shapes.cend()) {
        return Handle(AIS_InteractiveObject)(shape->ais_shape);
    }
    const auto plane = _planes.constFind(shape_id);
    if (plane != _planes.cend()) {
        return Handle(AIS_InteractiveObject)(plane->ais);
    }
    return {};
}

void ViewService::select_shapes(const QStringList &shape_ids)
{
    if (_context.IsNull()) {
        return;
    }
    _context->ClearSelected(Standard_False);
    QSet<const AIS_InteractiveObject *> selected;
    for (const QString &shape_id : shape_ids) {
        const Handle(AIS_InteractiveObject) ais = _find_presentation(shape_id);
        if (ais.IsNull() || !_context->IsDisplayed(ais) || selected.contains(ais.get())) {
            continue;
        }
        // Whole-object selection goes through the owner of selection mode 0, which
        // exists only once that mode has been computed: in another pick mode, compute it
        // by activating mode 0 for a moment.
        if (ais->GlobalSelOwner().IsNull()) {
            _context->SetSelectionModeActive(ais, 0, Standard_True, AIS_SelectionModesConcurrency_Multiple);
            _context->SetSelectionModeActive(ais, 0, Standard_False);
        }
        if (ais->GlobalSelOwner().IsNull()) {
            continue;
        }
        _context->AddOrRemoveSelected(ais, Standard_False);
        selected.insert(ais.get());
    }
    _update_viewer();
}

QMap<QString, ShapeInfo> ViewService::get_all_shapes() const
{
    return _shapes;
}

std::optional<ShapeInfo> ViewService::get_shape_info(const QString &shape_id) const
{
    const auto it = _shapes.constFind(shape_id);
    if (it == _shapes.cend()) {
        return std::nullopt;
    }
    return *it;
}

int ViewService::get_shape_count() const
{
    return static_cast<int>(_shapes.size());
}

void ViewService::set_shape_visibility(const QString &shape_id, bool visible, bool update)
{
    if (_context.IsNull()) {
        return;
    }
    Handle(AIS_InteractiveObject) ais;
    bool *visible_flag = nullptr;
    if (const auto shape = _shapes.find(shape_id); shape != _shapes.end()) {
        ais = shape->ais_shape;
        visible_flag = &shape->visible;
    } else if (const auto plane = _planes.find(shape_id); plane != _planes.end()) {
        ais = plane->ais;
        visible_flag = &plane->visible;
    } else {
        return;
    }
    if (*visible_flag == visible) {
        return;
    }
    *visible_flag = visible;
    // Erase drops the object's pick modes and Display restores none, so the modes are kept
    // in the context's record of the object, out of the selector, while it is hidden
    // (SelectionService::set_mode keeps that record current), and activated again when it
    // is shown.
    TColStd_ListOfInteger modes;
    _context->ActivatedModes(ais, modes);
    if (visible) {
        _context->Display(ais, ais->DisplayMode(), -1, Standard_False);
        _context->Deactivate(ais);
        // A redisplay while hidden can leave stale pick entities in the selector.
        _context->SelectionManager()->RecomputeSelection(ais, Standard_True);
        for (const Standard_Integer mode : modes) {
            _context->SetSelectionModeActive(ais, mode, Standard_True, AIS_SelectionModesConcurrency_Multiple);
        }
    } else {
        _context->Erase(ais, Standard_False);
        for (const Standard_Integer mode : modes) {
            _context->SetSelectionModeActive(ais, mode, Standard_True, AIS_SelectionModesConcurrency_Multiple,
                                             Standard_True);
            _context->SelectionManager()->Deactivate(ais, mode);
        }
    }
    if (update) {
        _update_viewer();
    } else {
        _mark_stale();
    }
}

bool ViewService::is_shape_visible(const QString &shape_id) const
{
    if (const auto shape = _shapes.constFind(shape_id); shape != _shapes.cend()) {
        return shape->visible;
    }
    if (const auto plane = _planes.constFind(shape_id); plane != _planes.cend()) {
        return plane->visible;
    }
    return false;
}

Handle(AIS_InteractiveObject) ViewService::get_plane_ais(const QString &shape_id) const
{
    const auto it = _planes.constFind(shape_id);
    return it == _planes.cend() ? Handle(AIS_InteractiveObject)() : Handle(AIS_InteractiveObject)(it->ais);
}

std::optional<QString> ViewService::get_shape_id_for_ais_shape(const Handle(AIS_InteractiveObject) & ais) const
{
    if (ais.IsNull()) {
        return std::nullopt;
    }
    const auto it = _ids_by_presentation.constFind(ais.get());
    if (it == _ids_by_presentation.cend()) {
        return std::nullopt;
    }
    return *it;
}

Handle(AIS_InteractiveContext) ViewService::get_context() const
{
    return _context;
}

} // namespace ormund
