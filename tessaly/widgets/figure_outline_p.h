#pragma once

#include <tessaly/widgets/figure_outline.h>
#include <tessaly/widgets/outline_tree_p.h>

#include <QHash>
#include <QLoggingCategory>

class QKeyEvent;
class QTreeWidgetItem;

Q_DECLARE_LOGGING_CATEGORY(lcFigureOutline)

namespace tessaly {

/// The figure outline's tree: Delete asks for every selected shape to be deleted.
class FigureOutlineTree : public OutlineTree
{
    Q_OBJECT

public:
    explicit FigureOutlineTree(FigureOutlineWidget *outer, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FigureOutlineWidget *const _outer;
};

class FigureOutlineWidgetPrivate
{
public:
    explicit FigureOutlineWidgetPrivate(FigureOutlineWidget *q);

    void _setup_ui();
    void _on_item_changed(QTreeWidgetItem *item, int column);
    void _on_selection_changed();
    void _on_context_menu(const QPoint &position);

    FigureOutlineWidget *const q;
    /// Shape id to the row that shows it, top-level and child rows alike; an id leaves
    /// with its row.
    QHash<QString, QTreeWidgetItem *> _shapes;
    FigureOutlineTree *tree = nullptr;
};

} // namespace tessaly
