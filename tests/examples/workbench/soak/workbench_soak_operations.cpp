// The soak driver's operations: direct calls on the host's registries and widgets, with
// values that are sometimes out of range on purpose.
#include "workbench_soak.h"

#include "workbench_window.h"

#include <ormund/models/property_dicts.h>
#include <ormund/models/shape_properties.h>
#include <tessaly/managers/figure_registry.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/widgets/plane_canvas.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <limits>
#include <optional>

namespace {

// Past this many top-level shapes the draws favour removal, so the scenes stay small.
constexpr int CROWDED = 12;

// A size or coordinate: mostly ordinary, sometimes zero, negative, huge or not finite.
double random_value(QRandomGenerator &random, double typical)
{
    // Four of the 20 numbers give a special value, 5% each; the other 80% give 0.1 to just under
    // 2.1 times @p typical, so a typical 20 yields 2 to 42.
    switch (random.bounded(20)) {
    case 0:
        return 0.0;
    case 1:
        return -typical;
    case 2:
        return 1e9;
    case 3:
        return std::numeric_limits<double>::quiet_NaN();
    default:
        return typical * (0.1 + 2.0 * random.generateDouble());
    }
}

double random_coordinate(QRandomGenerator &random)
{
    // Negates half of the values, so ordinary coordinates lie between 6 and 126 on either side of
    // zero. The special values of random_value() come through as well.
    return random.bounded(2) ? random_value(random, 60.0) : -random_value(random, 60.0);
}

QPointF random_uv(QRandomGenerator &random)
{
    // The braces fix the order of the draws, first u and then v.
    return {random_coordinate(random), random_coordinate(random)};
}

// A random top-level id of @p registry, or none when it is empty.
std::optional<QString> random_id(QRandomGenerator &random, const ormund::RegistryCore &registry)
{
    const QStringList ids = registry.shape_ids();
    // An empty registry returns before any draw, as there is no index to draw from.
    if (ids.isEmpty())
        return std::nullopt;
    return ids.at(int(random.bounded(ids.size())));
}

// The record of @p ms with one of its numbers changed; null when it has none.
ormund::ShapePropertiesPtr perturbed(QRandomGenerator &random, const ormund::ManagedShape &ms)
{
    // Both are needed: the record supplies the numbers, and the type tells properties_from_dict()
    // what to build from them.
    if (!ms.properties || !ms.shape_type)
        return nullptr;
    QVariantMap dict = ms.properties->to_dict();
    QStringList numbers;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        // Only doubles are candidates; integers, booleans, texts and lists stay as they are.
        if (it.value().typeId() == QMetaType::Double)
            numbers.append(it.key());
    }
    if (numbers.isEmpty())
        return nullptr;
    const QString key = numbers.at(int(random.bounded(numbers.size())));
    // The old magnitude serves as the typical size, but at least 1, so that a zero can change too:
    // 0 mostly becomes 0.1 to 2.1, and -50 mostly becomes 5 to 105. For a NaN, std::max() returns
    // its first argument, 1.
    dict.insert(key, random_value(random, std::max(1.0, std::abs(dict.value(key).toDouble()))));
    // The change goes into the dictionary and a new record is built from it, so the shape's own
    // record is not written to here.
    return ormund::properties_from_dict(*ms.shape_type, dict).record;
}

// The overloads of outcome() put a registry's answer into the step's description, so a refused
// call shows in the log and is not treated as an error.
QString outcome(const std::optional<QString> &id)
{
    return id ? *id : QStringLiteral("refused");
}

QString outcome(bool done)
{
    return done ? QStringLiteral("done") : QStringLiteral("refused");
}

// Walks submenus depth first and keeps only the leaves: an action that opens a menu is replaced by
// that menu's entries, and separators are dropped. Disabled actions are still included.
QList<QAction *> menu_actions(const QList<QAction *> &actions)
{
    QList<QAction *> found;
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu())
            found += menu_actions(menu->actions());
        else if (!action->isSeparator())
            found.append(action);
    }
    return found;
}

} // namespace

// The operations fetch the registries when they run instead of keeping pointers. They use _window
// unchecked because run() tests it right before each step.
void SoakDriver::_add_registry_operations()
{
    add_operation(QStringLiteral("create shape"), 6, [this](QRandomGenerator &random) {
        tessaly::ShapeRegistry *shapes = _window->registry();
        // Stops creating at 12 shapes. The skipped step makes no further draws but still counts as
        // one event.
        if (shapes->shape_count() >= CROWDED)
            return QStringLiteral("skipped, crowded");
        // Drawn before the kind of shape, so every kind takes these three draws; the plane uses
        // only the x value and the polyline none of them.
        const ormund::Vec3 at{random_coordinate(random), random_coordinate(random), random_coordinate(random)};
        switch (random.bounded(6)) {
        case 0: {
            ormund::BoxProperties box;
            box.width = random_value(random, 20.0);
            box.depth = random_value(random, 20.0);
            box.height = random_value(random, 20.0);
            box.translation = at;
            return QStringLiteral("box ") + outcome(shapes->create_box(box));
        }
        case 1: {
            ormund::CylinderProperties cylinder;
            cylinder.radius = random_value(random, 8.0);
            cylinder.height = random_value(random, 20.0);
            cylinder.translation = at;
            return QStringLiteral("cylinder ") + outcome(shapes->create_cylinder(cylinder));
        }
        case 2: {
            ormund::SphereProperties sphere;
            sphere.radius = random_value(random, 10.0);
            sphere.translation = at;
            return QStringLiteral("sphere ") + outcome(shapes->create_sphere(sphere));
        }
        case 3: {
            ormund::TorusProperties torus;
            // The ranges overlap on purpose of the draw: ordinary major radii run from 1.5 to 31.5
            // and minor ones from 0.4 to 8.4, so a tube thicker than its ring can come up.
            torus.major_radius = random_value(random, 15.0);
            torus.minor_radius = random_value(random, 4.0);
            torus.translation = at;
            return QStringLiteral("torus ") + outcome(shapes->create_torus(torus));
        }
        case 4: {
            ormund::PlaneProperties plane;
            // Only these three fields are drawn; the others keep the defaults of the record.
            plane.origin_x = at.x;
            plane.normal_x = random.generateDouble();
            plane.normal_y = random.generateDouble();
            return QStringLiteral("plane ") + outcome(shapes->create_plane(plane));
        }
        default: {
            QList<ormund::Vec3> points;
            // One to five points, so a polyline of a single point is among the requests.
            const int count = 1 + int(random.bounded(5));
            for (int i = 0; i < count; ++i)
                points.append({random_coordinate(random), random_coordinate(random), random_coordinate(random)});
            return QStringLiteral("polyline ") + outcome(shapes->create_polyline(points, random.bounded(2) == 0));
        }
        }
    });
    add_operation(QStringLiteral("change shape"), 5, [this](QRandomGenerator &random) {
        tessaly::ShapeRegistry *shapes = _window->registry();
        const std::optional<QString> id = random_id(random, *shapes);
        if (!id)
            return QStringLiteral("none");
        switch (random.bounded(4)) {
        case 0:
            // One name in four consists of blanks only; the others are "Part 0" to "Part 99", so
            // two shapes may be given the same name.
            return *id + QStringLiteral(" renamed ")
                + outcome(shapes->rename_shape(*id,
                                               random.bounded(4) ? QStringLiteral("Part %1").arg(random.bounded(100))
                                                                 : QStringLiteral("  ")));
        case 1:
            // The last component runs up to 1.2, so about one colour in six exceeds the usual
            // range of 0 to 1.
            return *id + QStringLiteral(" coloured ")
                + outcome(shapes->set_shape_color(
                    *id,
                    ormund::Color{random.generateDouble(), random.generateDouble(), random.generateDouble() * 1.2}));
        case 2: {
            ormund::FilletProperties fillet;
            fillet.fillet_radius = random_value(random, 1.0);
            // Half of the calls leave the edge list at its default. The others name one edge from
            // 0 to 11, which matches the 12 edges of a plain box but can be out of range for
            // shapes with fewer, such as a sphere.
            if (random.bounded(2))
                fillet.edge_indices = {int(random.bounded(12))};
            return *id + QStringLiteral(" filleted ") + outcome(shapes->fillet_shape(*id, fillet));
        }
        default: {
            // The && evaluates perturbed() only when the shape was found, so a null pointer is not
            // dereferenced. perturbed() may itself return null, which is passed on to the
            // registry.
            const ormund::ManagedShapePtr ms = shapes->get_shape(*id);
            return *id + QStringLiteral(" updated ")
                + outcome(ms && shapes->update_properties(*id, perturbed(random, *ms)));
        }
        }
    });
    add_operation(QStringLiteral("create figure"), 6, [this](QRandomGenerator &random) {
        tessaly::FigureRegistry *figures = _window->figure_registry();
        // The figures have their own count, so a crowded viewport does not stop the drawing of
        // figures.
        if (figures->shape_count() >= CROWDED)
            return QStringLiteral("skipped, crowded");
        switch (random.bounded(5)) {
        case 0:
            return QStringLiteral("rectangle ")
                + outcome(figures->create_rectangle(random_coordinate(random), random_coordinate(random),
                                                    random_value(random, 30.0), random_value(random, 30.0)));
        case 1:
            return QStringLiteral("circle ")
                + outcome(figures->create_circle(random_coordinate(random), random_coordinate(random),
                                                 random_value(random, 15.0)));
        case 2:
            return QStringLiteral("line ") + outcome(figures->create_line(random_uv(random), random_uv(random)));
        case 3:
            return QStringLiteral("arc ")
                + outcome(figures->create_arc(random_uv(random), random_uv(random), random_uv(random)));
        default: {
            QList<QPointF> points;
            const int count = 1 + int(random.bounded(6));
            for (int i = 0; i < count; ++i)
                points.append(random_uv(random));
            // Drawn first because the last argument depends on it: that one is true only for a
            // closed polyline, and then in half of the cases, a quarter overall. An open polyline
            // skips the second draw.
            const bool closed = random.bounded(2) == 0;
            return QStringLiteral("polyline ")
                + outcome(figures->create_sketch_polyline(points, closed, closed && random.bounded(2) == 0));
        }
        }
    });
    add_operation(QStringLiteral("change figure"), 5, [this](QRandomGenerator &random) {
        tessaly::FigureRegistry *figures = _window->figure_registry();
        const std::optional<QString> id = random_id(random, *figures);
        if (!id)
            return QStringLiteral("none");
        // One step in four renames the figure; the others change one number of its record.
        if (random.bounded(4) == 0)
            return *id + QStringLiteral(" renamed ")
                + outcome(figures->rename_shape(*id, QStringLiteral("Figure %1").arg(random.bounded(100))));
        const ormund::ManagedShapePtr ms = figures->get_shape(*id);
        return *id + QStringLiteral(" updated ") + outcome(ms && figures->update_shape(*id, perturbed(random, *ms)));
    });
    // Removal, history and clearing, on one registry or the other.
    add_operation(QStringLiteral("registry history"), 8, [this](QRandomGenerator &random) {
        const bool sketch = random.bounded(2) == 0;
        // Both registries are used through their common base, so one piece of code serves either.
        // The casts give the conditional a single type.
        ormund::RegistryCore *registry = sketch ? static_cast<ormund::RegistryCore *>(_window->figure_registry())
                                                : static_cast<ormund::RegistryCore *>(_window->registry());
        const QString which = sketch ? QStringLiteral("figures ") : QStringLiteral("shapes ");
        // The extra share for removal comes from undo alone. Of 20 numbers, removal normally takes
        // 5, undo 7, redo 7 and clearing 1; from 12 shapes on, removal takes 9 and undo 3, while
        // redo and clearing keep theirs.
        const int crowding = registry->shape_count() >= CROWDED ? 4 : 0;
        const int pick = int(random.bounded(20));
        if (pick < 5 + crowding) {
            // The id is drawn only on this branch, so undo, redo and clear make no further draw.
            const std::optional<QString> id = random_id(random, *registry);
            return which + QStringLiteral("remove ")
                + (id ? *id + u' ' + outcome(registry->remove_shape(*id)) : QStringLiteral("none"));
        }
        if (pick < 12)
            return which + QStringLiteral("undo ") + outcome(registry->undo());
        if (pick < 19)
            return which + QStringLiteral("redo ") + outcome(registry->redo());
        registry->clear();
        return which + QStringLiteral("clear");
    });
}

void SoakDriver::_add_widget_operations()
{
    add_operation(QStringLiteral("menu action"), 4, [this](QRandomGenerator &random) {
        // Collected anew each time, since earlier steps change which actions are enabled.
        QList<QAction *> enabled;
        for (QAction *action : menu_actions(_window->menuBar()->actions())) {
            if (action->isEnabled())
                enabled.append(action);
        }
        if (enabled.isEmpty())
            return QStringLiteral("none");
        QAction *action = enabled.at(int(random.bounded(enabled.size())));
        // Read before triggering, because the action's effect may change its text or delete it. A
        // dialog opened by trigger() blocks here until the driver's timer closes it.
        const QString text = action->text();
        action->trigger();
        return text;
    });
    add_operation(QStringLiteral("select"), 3, [this](QRandomGenerator &random) {
        const bool sketch = random.bounded(2) == 0;
        ormund::RegistryCore *registry = sketch ? static_cast<ormund::RegistryCore *>(_window->figure_registry())
                                                : static_cast<ormund::RegistryCore *>(_window->registry());
        // Holds one id at most. With an empty registry the viewer is given an empty list, so that
        // case is exercised as well.
        QStringList ids;
        if (const std::optional<QString> id = random_id(random, *registry))
            ids.append(*id);
        if (sketch && _window->sketch_canvas())
            _window->sketch_canvas()->select_shapes(ids);
        else if (!sketch && _window->viewport())
            _window->viewport()->select_shapes(ids);
        return (sketch ? QStringLiteral("figures ") : QStringLiteral("shapes ")) + ids.join(u',');
    });
}
