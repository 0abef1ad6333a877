// Cost per row of the model outline following a shape registry: rows created through the
// registry adapter's signals, one select_shapes() of 1 000 ids, and removal of every row
// one by one through the same signals (with the selection emptied first, so that the
// figure is the row work and not the reports of a shrinking selection), beside a bare
// QTreeWidget driven by the same signals doing the same row work (item, text, id, type,
// icon, flags, check box, a hash from id to row) in the same run.

#include <tessaly/managers/shape_registry.h>
#include <tessaly/resources/glyph_source.h>
#include <tessaly/widgets/model_outline.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int SELECTED = 1000;
constexpr int ROUNDS = 5;
constexpr int TYPE_ROLE = Qt::UserRole + 1;

struct Figures {
    double create_us = 0;
    double select_us = 0;
    double remove_us = 0;
};

QList<ormund::ManagedShapePtr> make_records(int count)
{
    QList<ormund::ManagedShapePtr> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_shared<ormund::ManagedShape>();
        shape->shape_id = QStringLiteral("box_%1").arg(i);
        shape->shape_type = ormund::ShapeType::BOX;
        shape->name = QStringLiteral("Box %1").arg(i);
        records.append(shape);
    }
    return records;
}

// SELECTED distinct ids spread evenly over the rows.
QStringList selection_of(const QList<ormund::ManagedShapePtr> &records)
{
    const int step = std::max<int>(1, records.size() / SELECTED);
    QStringList ids;
    for (int i = 0; i < SELECTED; ++i) {
        ids.append(records.at(i * step)->shape_id);
    }
    return ids;
}

double elapsed_us(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e3;
}

// Microseconds per record of announcing each of @p records as created through @p registry.
double announce_created_us(tessaly::ShapeRegistry &registry, const QList<ormund::ManagedShapePtr> &records)
{
    QElapsedTimer timer;
    timer.start();
    for (const ormund::ManagedShapePtr &shape : records) {
        Q_EMIT registry.shape_created(shape->shape_id, shape);
    }
    return elapsed_us(timer) / records.size();
}

// Microseconds per record of announcing each of @p records as removed through @p registry.
double announce_removed_us(tessaly::ShapeRegistry &registry, const QList<ormund::ManagedShapePtr> &records)
{
    QElapsedTimer timer;
    timer.start();
    for (const ormund::ManagedShapePtr &shape : records) {
        Q_EMIT registry.shape_removed(shape->shape_id);
    }
    return elapsed_us(timer) / records.size();
}

Figures time_outline(const QList<ormund::ManagedShapePtr> &records, const QStringList &selection)
{
    tessaly::ShapeRegistry registry;
    tessaly::ModelOutlineWidget outline;
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, &outline,
                     &tessaly::ModelOutlineWidget::on_shape_created);
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_removed, &outline,
                     &tessaly::ModelOutlineWidget::on_shape_removed);
    Figures figures;
    QElapsedTimer timer;

    figures.create_us = announce_created_us(registry, records);

    timer.start();
    outline.select_shapes(selection);
    figures.select_us = elapsed_us(timer) / SELECTED;
    outline.select_shapes({});

    figures.remove_us = announce_removed_us(registry, records);
    return figures;
}

Figures time_bare(const QList<ormund::ManagedShapePtr> &records, const QStringList &selection)
{
    tessaly::ShapeRegistry registry;
    QTreeWidget tree;
    tree.setColumnCount(1);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHash<QString, QTreeWidgetItem *> rows_by_id;
    const QIcon icon = tessaly::get_icon(QStringLiteral("box"));
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, &tree,
                     [&](const QString &shape_id, const ormund::ManagedShapePtr &shape) {
                         auto *item = new QTreeWidgetItem(QStringList{shape->name});
                         item->setData(0, Qt::UserRole, shape_id);
                         item->setData(0, TYPE_ROLE, QVariant::fromValue(*shape->shape_type));
                         item->setIcon(0, icon);
                         item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                        | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
                         item->setCheckState(0, Qt::Checked);
                         tree.addTopLevelItem(item);
                         rows_by_id.insert(shape_id, item);
                     });
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_removed, &tree, [&](const QString &shape_id) {
        QTreeWidgetItem *item = rows_by_id.take(shape_id);
        delete tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
    });
    Figures figures;
    QElapsedTimer timer;

    figures.create_us = announce_created_us(registry, records);

    timer.start();
    {
        const QSignalBlocker blocker(&tree);
        tree.clearSelection();
        for (const QString &shape_id : selection) {
            if (QTreeWidgetItem *item = rows_by_id.value(shape_id)) {
                item->setSelected(true);
            }
        }
    }
    figures.select_us = elapsed_us(timer) / SELECTED;
    {
        const QSignalBlocker blocker(&tree);
        tree.clearSelection();
    }

    figures.remove_us = announce_removed_us(registry, records);
    return figures;
}

template<typename Run>
Figures median_of_rounds(Run run)
{
    std::vector<Figures> rounds;
    for (int i = 0; i < ROUNDS; ++i) {
        rounds.push_back(run());
    }
    const auto median = [&rounds](double Figures::*field) {
        std::vector<double> values;
        for (const Figures &figures : rounds) {
            values.push_back(figures.*field);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(&Figures::create_us), median(&Figures::select_us), median(&Figures::remove_us)};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    std::vector<std::pair<int, std::pair<Figures, Figures>>> results;
    for (const int count : {1000, 10000}) {
        const QList<ormund::ManagedShapePtr> records = make_records(count);
        const QStringList selection = selection_of(records);
        const Figures outline = median_of_rounds([&] { return time_outline(records, selection); });
        const Figures bare = median_of_rounds([&] { return time_bare(records, selection); });
        results.push_back({count, {outline, bare}});
    }

    std::printf("Per row, median of %d rounds (outline / bare QTreeWidget = ratio)\n", ROUNDS);
    const struct {
        const char *label;
        double Figures::*field;
    } operations[] = {
        {"create (registry signal)", &Figures::create_us},
        {"select_shapes, per id", &Figures::select_us},
        {"remove (registry signal)", &Figures::remove_us},
    };
    for (const auto &[count, figures] : results) {
        std::printf("%6d rows\n", count);
        for (const auto &operation : operations) {
            const double outline = figures.first.*operation.field;
            const double bare = figures.second.*operation.field;
            std::printf("  %-26s %8.3f us / %8.3f us = %.2fx\n", operation.label, outline, bare, outline / bare);
        }
    }
    std::printf("Cost per row at %d rows over the cost at %d rows\n", results.back().first, results.front().first);
    for (const auto &operation : operations) {
        const double outline_scale =
            results.back().second.first.*operation.field / (results.front().second.first.*operation.field);
        const double bare_scale =
            results.back().second.second.*operation.field / (results.front().second.second.*operation.field);
        std::printf("  %-26s outline %.2fx, bare %.2fx\n", operation.label, outline_scale, bare_scale);
    }
    return 0;
}
