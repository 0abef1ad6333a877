#pragma once

#include <tessaly/widgets/path_prompt_export.h>

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>

class QCheckBox;
class QListWidget;

namespace tessaly {

/// Text of one listed point: "(u,  v)", each coordinate in fixed-point notation with
/// three decimals and a full stop as the decimal separator whatever the locale.
PATH_PROMPT_EXPORT QString path_point_text(const QPointF &point);

/**
 * Dialog that confirms a polyline drawn on a sketch plane.
 *
 * It lists the picked (u, v) points and offers two choices: whether the polyline is
 * closed and, for a closed one only, whether its surface is filled. It creates nothing
 * itself; the caller reads is_closed() and is_filled() in its slot of accepted().
 *
 * The dialog deletes itself whenever it closes (Qt::WA_DeleteOnClose): a caller that
 * keeps a pointer to it drops that pointer in its slots of accepted() and rejected().
 * It sets no modality: show() runs it modeless, exec() modal.
 */
class PATH_PROMPT_EXPORT PathPrompt : public QDialog
{
    Q_OBJECT

public:
    /// Builds the dialog listing a copy of @p points (possibly none); does not show it.
    explicit PathPrompt(const QList<QPointF> &points, QWidget *parent = nullptr);
    ~PathPrompt() override;

    /// Lists @p points in place of the listed ones; the check boxes keep their states.
    void update_points(const QList<QPointF> &points);

    /// Whether "Close polyline" is checked.
    bool is_closed() const;

    /// Whether "Fill surface" is checked; it can be checked only while the polyline is
    /// closed, and it is unchecked whenever the close box is.
    bool is_filled() const;

    /// The "Close polyline" check box.
    QCheckBox *chk_closed() const { return _chk_closed; }

    /// The "Fill surface" check box, enabled exactly while the close box is checked.
    QCheckBox *chk_fill() const { return _chk_fill; }

private:
    void _setup_ui();
    void _on_closed_changed(int state);

    QList<QPointF> _points;
    QListWidget *_point_list = nullptr;
    QCheckBox *_chk_closed = nullptr;
    QCheckBox *_chk_fill = nullptr;
};

} // namespace tessaly
