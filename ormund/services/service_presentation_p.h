#pragma once

// Internal to the core layer: the presentation type of the view service, shared with
// the selection service.

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <SelectMgr_Selection.hxx>
#include <Standard_Type.hxx>

#include <optional>

namespace ormund {

/// Sets @p priority on every owner of @p selection.
void apply_selection_priority(const Handle(SelectMgr_Selection) & selection, int priority);

/// Redraws the views of the context's viewer that have a window bound; views without
/// one are skipped (drawing into them is undefined).
void update_bound_views(const Handle(AIS_InteractiveContext) & context);

/// An `AIS_Shape` displayed by a `ViewService`.
///
/// The type marks presentations as the view service's own, and keeps a pick priority
/// that is applied to every selection computed for the object, so the priority survives
/// re-activation and recomputation (a redisplay builds new owners).
class ServicePresentation : public AIS_Shape
{
    DEFINE_STANDARD_RTTIEXT(ServicePresentation, AIS_Shape)
public:
    explicit ServicePresentation(const TopoDS_Shape &shape)
        : AIS_Shape(shape)
    {
    }

    /// The pick priority given to the object, or none for OCCT's standard priorities.
    std::optional<int> selection_priority() const { return _priority; }
    /// Keeps @p priority and applies it to the selections computed so far.
    void set_selection_priority(int priority);

protected:
    void ComputeSelection(const Handle(SelectMgr_Selection) & selection, const Standard_Integer mode) override;

private:
    std::optional<int> _priority;
};

DEFINE_STANDARD_HANDLE(ServicePresentation, AIS_Shape)

} // namespace ormund
