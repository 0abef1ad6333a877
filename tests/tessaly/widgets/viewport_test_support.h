#pragma once

// Helpers of the viewport's tests: a host window, shapes and pick priorities, beside the
// shared pixel, image and log helpers.

#include <tessaly/widgets/solid_viewport.h>

#include <support/log_capture.h>
#include <support/pixels.h>

#include <AIS_InteractiveContext.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>
#include <Select3D_SensitiveEntity.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>

#include <QLabel>
#include <QList>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace viewport_test {

using tessaly::SolidViewport;
using tessaly::testing::close_to;
using tessaly::testing::has_window;
using tessaly::testing::is_reddish;
using tessaly::testing::LogCapture;
using tessaly::testing::pixel_of;
using tessaly::testing::ViewImage;

/// An axis-aligned box centred on @p centre with edge length @p size.
inline TopoDS_Shape make_box(double size = 20.0, const gp_Pnt &centre = gp_Pnt(0.0, 0.0, 0.0))
{
    const gp_Pnt corner(centre.X() - size / 2.0, centre.Y() - size / 2.0, centre.Z() - size / 2.0);
    return BRepPrimAPI_MakeBox(corner, size, size, size).Shape();
}

/// Pick priorities of the owners of @p object's selection in @p mode; empty when that
/// selection was never computed.
inline QList<int> owner_priorities(const Handle(AIS_InteractiveObject) & object, int mode = 0)
{
    QList<int> priorities;
    if (object.IsNull() || !object->HasSelection(mode)) {
        return priorities;
    }
    for (const Handle(SelectMgr_SensitiveEntity) & entity : object->Selection(mode)->Entities()) {
        const Handle(SelectMgr_EntityOwner) owner = entity->BaseSensitive()->OwnerId();
        if (!owner.IsNull()) {
            priorities.append(owner->Priority());
        }
    }
    return priorities;
}

/// Whether the pick mode @p mode is active on @p object in @p context.
inline bool is_mode_active(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_InteractiveObject) & object,
                           int mode = 0)
{
    TColStd_ListOfInteger modes;
    context->ActivatedModes(object, modes);
    for (const Standard_Integer m : modes) {
        if (m == mode) {
            return true;
        }
    }
    return false;
}

/// A top-level window holding one viewport.
class Host
{
public:
    Host()
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        viewport = new SolidViewport(&window);
        layout->addWidget(viewport);
    }

    /// Shows the window and waits for the deferred set-up and the re-sync.
    bool show_and_set_up()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            return false;
        }
        if (!QTest::qWaitFor([this] { return has_window(viewport->get_view()); })) {
            return false;
        }
        return QTest::qWaitFor([this] { return window_size() == viewport->size() * viewport->devicePixelRatio(); });
    }

    QSize window_size() const
    {
        Standard_Integer w = 0;
        Standard_Integer h = 0;
        viewport->get_view()->Window()->Size(w, h);
        return {w, h};
    }

    QLabel *overlay(int index) const
    {
        return viewport->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).value(index);
    }

    QWidget window;
    SolidViewport *viewport = nullptr;
};

/// The viewport's logging category, for a LogCapture.
inline constexpr const char *VIEWPORT_LOG = "tessaly.widgets.solid_viewport";

} // namespace viewport_test
