// The example host's wiring: registry to viewport, bars to viewport, selection to the
// fillet prompt and the prompt's record back to the registry.
#include "workbench_window.h"

#include <ormund/enums.h>
#include <ormund/services/view_service.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/edge_blend_prompt.h>
#include <tessaly/widgets/pick_bar.h>
#include <tessaly/widgets/solid_viewport.h>

#include <support/pixels.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <V3d_View.hxx>

namespace {

class TestWorkbench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shows_the_registry_shapes();
    void pick_bar_sets_the_viewport_mode();
    void fillet_prompt_applies_to_the_selected_shape();

private:
    std::unique_ptr<WorkbenchWindow> _window;
};

void TestWorkbench::init()
{
    _window = std::make_unique<WorkbenchWindow>();
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    if (!_window->viewport())
        QSKIP("no viewer on this display");
    const Handle(V3d_View) view = _window->viewport()->get_view();
    QTRY_VERIFY(!view->Window().IsNull());
}

void TestWorkbench::cleanup()
{
    _window.reset();
}

void TestWorkbench::shows_the_registry_shapes()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    const auto view_service = _window->viewport()->get_view_service();
    QVERIFY(registry->shape_count() >= 2);
    for (const ormund::ManagedShapePtr &shape : registry->get_all_shapes()) {
        if (shape->shape_type == ormund::ShapeType::PLANE)
            QVERIFY2(!view_service->get_plane_ais(shape->shape_id).IsNull(), qPrintable(shape->shape_id));
        else
            QVERIFY2(view_service->get_shape_info(shape->shape_id).has_value(), qPrintable(shape->shape_id));
    }
}

void TestWorkbench::pick_bar_sets_the_viewport_mode()
{
    auto *pick_bar = _window->findChild<tessaly::PickBar *>();
    QVERIFY(pick_bar);
    pick_bar->set_mode(ormund::SelectionMode::EDGE);
    QCOMPARE(_window->viewport()->get_selection_mode(), ormund::SelectionMode::EDGE);
    pick_bar->set_mode(ormund::SelectionMode::VOLUME);
    QCOMPARE(_window->viewport()->get_selection_mode(), ormund::SelectionMode::VOLUME);
}

void TestWorkbench::fillet_prompt_applies_to_the_selected_shape()
{
    tessaly::ShapeRegistry *registry = _window->registry();
    tessaly::SolidViewport *viewport = _window->viewport();
    registry->clear();
    const std::optional<QString> box_id = registry->create_box();
    QVERIFY(box_id);
    viewport->fit_all();

    // Select the box with a click on its top face.
    const ormund::BoxProperties box;
    const QPoint top = tessaly::testing::pixel_of(viewport->get_view(), gp_Pnt(box.width / 2, box.depth / 2, box.height));
    QTest::mouseMove(viewport, top);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, top);

    auto *action = _window->findChild<QAction *>(QStringLiteral("apply_fillet"));
    QVERIFY(action);
    action->trigger();
    auto *prompt = _window->findChild<tessaly::EdgeBlendPrompt *>();
    QVERIFY2(prompt, "the prompt opens for the selected box");
    QVERIFY(prompt->isVisible());
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::EDGE);

    prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(registry->shape_count(), 1);
    const ormund::ManagedShapePtr fillet = registry->get_all_shapes().first();
    QCOMPARE(fillet->shape_type, ormund::ShapeType::FILLET);
    QCOMPARE(fillet->components.size(), 1);
    QCOMPARE(fillet->components.first()->shape_id, *box_id);
    QCOMPARE(viewport->get_selection_mode(), ormund::SelectionMode::VOLUME);
    QVERIFY(viewport->get_view_service()->get_shape_info(fillet->shape_id).has_value());
}

} // namespace

QTEST_MAIN(TestWorkbench)
#include "test_workbench.moc"
