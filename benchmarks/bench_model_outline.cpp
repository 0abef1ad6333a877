// Cost per row of the model outline following a shape registry, shown on screen: rows
// created, renamed and removed one by one through the registry adapter's signals (removed
// in the order of creation, and in a shuffled order), and one select_shapes() of 1 000
// ids, beside a bare QTreeWidget with the same tree settings (but rows of their own
// heights, as a QTreeWidget lays them out by default), shown the same way and driven by
// the same signals, doing the same row work: item, text,
// id, type, type icon (made once), italic font for planes and sketches, flags, check box,
// a hash from id to row and one from id to name. The two run in alternating rounds, and
// each figure is the median of the rounds.
//
// Usage: bench_model_outline [--rows N] [--rounds R]; by default 1 000, 10 000 and 50 000
// rows. Under callgrind, run one round of one size and compare the inclusive cost of
// announce_all<phase, ModelOutlineWidget> (one per phase: create, update, removal in
// creation and in shuffled order; the creation before the shuffled removal counts twice)
// and of ModelOutlineWidget::select_shapes with that of the same functions for BareOutline.

#include <tessaly/managers/shape_registry.h>
#include <tessaly/resources/glyph_source.h>
#include <tessaly/widgets/model_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int SELECTED = 1000;
constexpr int SHAPE_TYPE_COUNT = int(ormund::ShapeType::FACE) + 1;

struct Figures {
    double create_us = 0;
    double update_us = 0;
    double select_us = 0;
    double remove_us = 0;
    double remove_random_us = 0;
};

const struct {
    const char *label;
    double Figures::*field;
} OPERATIONS[] = {
    {"create (registry signal)", &Figures::create_us},
    {"update (registry signal)", &Figures::update_us},
    {"select_shapes, per id", &Figures::select_us},
    {"remove, in creation order", &Figures::remove_us},
    {"remove, in random order", &Figures::remove_random_us},
};

// Records of every shape type in turn, and the same records renamed.
struct Sample {
    QList<ormund::ManagedShapePtr> created;
    QList<ormund::ManagedShapePtr> renamed;
    QList<ormund::ManagedShapePtr> shuffled;
    QStringList selection;
};

Sample make_sample(int count)
{
    Sample sample;
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_shared<ormund::ManagedShape>();
        shape->shape_id = QStringLiteral("shape_%1").arg(i);
        shape->shape_type = ormund::ShapeType(i % SHAPE_TYPE_COUNT);
        shape->name = QStringLiteral("Shape %1").arg(i);
        sample.created.append(shape);
        auto renamed = std::make_shared<ormund::ManagedShape>(*shape);
        renamed->name = QStringLiteral("Part %1").arg(i);
        sample.renamed.append(renamed);
    }
    sample.shuffled = sample.created;
    std::shuffle(sample.shuffled.begin(), sample.shuffled.end(), std::mt19937(count));
    // SELECTED distinct ids spread evenly over the rows.
    const int step = std::max<int>(1, count / SELECTED);
    for (int i = 0; i < SELECTED && i * step < count; ++i) {
        sample.selection.append(sample.created.at(i * step)->shape_id);
    }
    return sample;
}

bool is_italic(std::optional<ormund::ShapeType> type)
{
    return type == ormund::ShapeType::PLANE || type == ormund::ShapeType::SKETCH;
}

// A QTreeWidget that lets the bare work reach its rows' model indexes, as a subclass can.
class BareTree : public QTreeWidget
{
public:
    using QTreeWidget::indexFromItem;
};

// The bare work of the outline's rows, as slots of the registry's signals.
class BareOutline : public QObject
{
public:
    BareOutline()
    {
        tree.setHeaderLabels({QStringLiteral("Shape")});
        tree.setColumnCount(1);
        tree.header()->hide();
        tree.setAlternatingRowColors(true);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree.setIndentation(20);
        tree.setDragDropMode(QAbstractItemView::InternalMove);
        tree.setDefaultDropAction(Qt::MoveAction);
        tree.setContextMenuPolicy(Qt::CustomContextMenu);
        for (int i = 0; i < SHAPE_TYPE_COUNT; ++i) {
            icons[std::size_t(i)] = tessaly::_get_icon_for_type(ormund::ShapeType(i));
        }
    }

    Q_NEVER_INLINE void on_shape_created(const QString &shape_id, const ormund::ManagedShapePtr &shape)
    {
        auto *item = new QTreeWidgetItem(QStringList{shape->name});
        item->setData(0, Qt::UserRole, shape_id);
        item->setData(0, tessaly::TYPE_ROLE, QVariant::fromValue(*shape->shape_type));
        item->setIcon(0, icons[std::size_t(*shape->shape_type)]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable
                       | Qt::ItemIsDragEnabled);
        item->setCheckState(0, Qt::Checked);
        if (is_italic(shape->shape_type)) {
            QFont font = item->font(0);
            font.setItalic(true);
            item->setFont(0, font);
        }
        tree.addTopLevelItem(item);
        rows_by_id.insert(shape_id, item);
        names.insert(shape_id, shape->name);
    }

    Q_NEVER_INLINE void on_shape_updated(const QString &shape_id, const ormund::ManagedShapePtr &shape)
    {
        QTreeWidgetItem *item = rows_by_id.value(shape_id);
        const QSignalBlocker blocker(&tree);
        item->setText(0, shape->name);
        names.insert(shape_id, shape->name);
        if (shape->shape_type != ormund::ShapeType::SKETCH) {
            qDeleteAll(item->takeChildren());
        }
    }

    Q_NEVER_INLINE void on_shape_removed(const QString &shape_id)
    {
        QTreeWidgetItem *item = rows_by_id.take(shape_id);
        names.remove(shape_id);
        delete tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
    }

    Q_NEVER_INLINE void select_shapes(const QStringList &shape_ids)
    {
        QItemSelection selection;
        for (const QString &shape_id : shape_ids) {
            if (QTreeWidgetItem *item = rows_by_id.value(shape_id)) {
                const QModelIndex index = tree.indexFromItem(item);
                selection.select(index, index);
            }
        }
        const QSignalBlocker blocker(&tree);
        tree.clearSelection();
        tree.selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    BareTree tree;
    std::array<QIcon, SHAPE_TYPE_COUNT> icons;
    QHash<QString, QTreeWidgetItem *> rows_by_id;
    QHash<QString, QString> names;
};

// Shows @p widget and lets it settle, then runs what its first show left pending.
void show_settled(QWidget &widget)
{
    widget.resize(320, 600);
    widget.show();
    const QDeadlineTimer deadline(5000);
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
}

double elapsed_us(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e3;
}

// What the registry announces for each record of a round.
enum class Phase { Create, Update, RemoveInOrder, RemoveShuffled };

// The registry's signal of @p phase for each of @p records; one function per phase and
// target, so that callgrind tells them apart.
template<Phase phase, typename Target>
Q_NEVER_INLINE void announce_all(tessaly::ShapeRegistry &registry, const QList<ormund::ManagedShapePtr> &records)
{
    for (const ormund::ManagedShapePtr &shape : records) {
        if constexpr (phase == Phase::Create) {
            Q_EMIT registry.shape_created(shape->shape_id, shape);
        } else if constexpr (phase == Phase::Update) {
            Q_EMIT registry.shape_updated(shape->shape_id, shape);
        } else {
            Q_EMIT registry.shape_removed(shape->shape_id);
        }
    }
}

// Microseconds per record of announce_all(); what the view left pending is run
// afterwards, untimed.
template<Phase phase, typename Target>
double per_record_us(tessaly::ShapeRegistry &registry, const QList<ormund::ManagedShapePtr> &records)
{
    QElapsedTimer timer;
    timer.start();
    announce_all<phase, Target>(registry, records);
    const double us = elapsed_us(timer) / records.size();
    QCoreApplication::processEvents();
    return us;
}

// One round of @p target (the outline or the bare tree) following @p registry.
template<typename Target>
Figures run_round(tessaly::ShapeRegistry &registry, Target &target, const Sample &sample)
{
    Figures figures;
    figures.create_us = per_record_us<Phase::Create, Target>(registry, sample.created);
    figures.update_us = per_record_us<Phase::Update, Target>(registry, sample.renamed);

    QElapsedTimer timer;
    timer.start();
    target.select_shapes(sample.selection);
    figures.select_us = elapsed_us(timer) / sample.selection.size();
    target.select_shapes({});
    QCoreApplication::processEvents();

    figures.remove_us = per_record_us<Phase::RemoveInOrder, Target>(registry, sample.created);
    per_record_us<Phase::Create, Target>(registry, sample.created);
    figures.remove_random_us = per_record_us<Phase::RemoveShuffled, Target>(registry, sample.shuffled);
    return figures;
}

template<typename Target>
void connect_rows(tessaly::ShapeRegistry &registry, Target *target)
{
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, target, &Target::on_shape_created);
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_updated, target, &Target::on_shape_updated);
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_removed, target, &Target::on_shape_removed);
}

Figures time_outline(const Sample &sample)
{
    tessaly::ShapeRegistry registry;
    tessaly::ModelOutlineWidget outline;
    connect_rows(registry, &outline);
    show_settled(outline);
    return run_round(registry, outline, sample);
}

Figures time_bare(const Sample &sample)
{
    tessaly::ShapeRegistry registry;
    BareOutline bare;
    connect_rows(registry, &bare);
    show_settled(bare.tree);
    return run_round(registry, bare, sample);
}

Figures median_of(const std::vector<Figures> &rounds)
{
    Figures median;
    for (const auto &operation : OPERATIONS) {
        std::vector<double> values;
        for (const Figures &figures : rounds) {
            values.push_back(figures.*operation.field);
        }
        std::sort(values.begin(), values.end());
        median.*operation.field = values[values.size() / 2];
    }
    return median;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    std::vector<int> counts{1000, 10000, 50000};
    int rounds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            counts = {std::max(1, std::atoi(argv[i + 1]))};
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    // The type icons are rendered once in a process; neither side pays it in its rows.
    for (int i = 0; i < SHAPE_TYPE_COUNT; ++i) {
        tessaly::_get_icon_for_type(ormund::ShapeType(i));
    }

    std::vector<std::pair<int, std::pair<Figures, Figures>>> results;
    for (const int count : counts) {
        const Sample sample = make_sample(count);
        std::vector<Figures> outline_rounds;
        std::vector<Figures> bare_rounds;
        // Alternate which goes first, so that drift in the machine's load falls on both alike.
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                outline_rounds.push_back(time_outline(sample));
                bare_rounds.push_back(time_bare(sample));
            } else {
                bare_rounds.push_back(time_bare(sample));
                outline_rounds.push_back(time_outline(sample));
            }
        }
        results.push_back({count, {median_of(outline_rounds), median_of(bare_rounds)}});
    }

    std::printf("Per row, shown, median of %d alternating rounds (outline / bare QTreeWidget = ratio)\n", rounds);
    for (const auto &[count, figures] : results) {
        std::printf("%6d rows\n", count);
        for (const auto &operation : OPERATIONS) {
            const double outline = figures.first.*operation.field;
            const double bare = figures.second.*operation.field;
            std::printf("  %-26s %8.3f us / %8.3f us = %.2fx\n", operation.label, outline, bare, outline / bare);
        }
    }
    if (results.size() > 1) {
        std::printf("Cost per row at %d rows over the cost at %d rows\n", results.back().first,
                    results.front().first);
        for (const auto &operation : OPERATIONS) {
            const double outline_scale =
                results.back().second.first.*operation.field / (results.front().second.first.*operation.field);
            const double bare_scale =
                results.back().second.second.*operation.field / (results.front().second.second.*operation.field);
            std::printf("  %-26s outline %.2fx, bare %.2fx\n", operation.label, outline_scale, bare_scale);
        }
    }
    return 0;
}
