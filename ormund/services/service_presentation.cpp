/*
 * Stores a pick priority on a presentation and pushes it down to the entity owners, where OCCT
 * reads it while picking. Setting it stamps the owners of selections already computed, and
 * ComputeSelection stamps those computed later, so it does not matter whether the priority or the
 * activation comes first. A separate helper redraws the windowed views of a viewer.
 */
#include <ormund/services/service_presentation_p.h>

#include <SelectMgr_SensitiveEntity.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

IMPLEMENT_STANDARD_RTTIEXT(ormund::ServicePresentation, AIS_Shape)

namespace ormund {

void apply_selection_priority(const Handle(SelectMgr_Selection) & selection, int priority)
{
    if (selection.IsNull()) {
        return;
    }
    for (const Handle(SelectMgr_SensitiveEntity) & entity : selection->Entities()) {
        if (entity.IsNull() || entity->BaseSensitive().IsNull()) {
            continue;
        }
        const Handle(SelectMgr_EntityOwner) &owner = entity->BaseSensitive()->OwnerId();
        if (!owner.IsNull()) {
            owner->SetPriority(priority);
        }
    }
}

void update_bound_views(const Handle(AIS_InteractiveContext) & context)
{
    if (context.IsNull() || context->CurrentViewer().IsNull()) {
        return;
    }
    for (const Handle(V3d_View) & view : context->CurrentViewer()->DefinedViews()) {
        if (!view.IsNull() && view->IfWindow()) {
            view->Redraw();
        }
    }
}

void ServicePresentation::set_selection_priority(int priority)
{
    _priority = priority;
    for (const Handle(SelectMgr_Selection) & selection : Selections()) {
        apply_selection_priority(selection, priority);
    }
}

void ServicePresentation::ComputeSelection(const Handle(SelectMgr_Selection) & selection, const Standard_Integer mode)
{
    // The base call creates the owners, so the priority has to follow it; without a stored
    // priority they keep the ones set there.
    AIS_Shape::ComputeSelection(selection, mode);
    if (_priority) {
        apply_selection_priority(selection, *_priority);
    }
}

} // namespace ormund
