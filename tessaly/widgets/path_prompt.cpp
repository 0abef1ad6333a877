/*
 * Builds a dialog that shows points as text and collects two linked choices. The constructor fills
 * the list through path_point_text(), which update_points() uses too, so both write a point alike.
 * A change of the close box runs _on_closed_changed(), which keeps the fill box in step; OK and
 * Cancel go straight to QDialog's accept() and reject().
 */
#include <tessaly/widgets/path_prompt.h>

#include <ormund/support/whole_units.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessaly {

QString path_point_text(const QPointF &point)
{
    // The point (1.5, -2) reads "(1.500,  -2.000)".
    return QLatin1Char('(') + ormund::fixed_point(point.x(), 3) + QLatin1String(",  ")
        + ormund::fixed_point(point.y(), 3) + QLatin1Char(')');
}

PathPrompt::PathPrompt(const QList<QPointF> &points, QWidget *parent)
    : QDialog(parent)
    , _points(points)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Confirm Polyline"));
    setMinimumWidth(280);
    _setup_ui();
}

PathPrompt::~PathPrompt() = default;

void PathPrompt::_setup_ui()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    // Created without a parent; adding it to the dialog's layout below makes the dialog its owner.
    auto *group = new QGroupBox(QStringLiteral("Picked Points"));
    auto *group_layout = new QVBoxLayout(group);

    _point_list = new QListWidget;
    _point_list->setMaximumHeight(180);
    for (const QPointF &point : std::as_const(_points))
        _point_list->addItem(path_point_text(point));

    group_layout->addWidget(_point_list);
    layout->addWidget(group);

    _chk_closed = new QCheckBox(QStringLiteral("Close polyline"));
    _chk_fill = new QCheckBox(QStringLiteral("Fill surface"));
    // The close box starts unchecked, and no stateChanged comes for that, so the matching state is
    // set by hand.
    _chk_fill->setEnabled(false);
    connect(_chk_closed, &QCheckBox::stateChanged, this, &PathPrompt::_on_closed_changed);
    layout->addWidget(_chk_closed);
    layout->addWidget(_chk_fill);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PathPrompt::update_points(const QList<QPointF> &points)
{
    _point_list->clear();
    for (const QPointF &point : points)
        _point_list->addItem(path_point_text(point));
}

bool PathPrompt::is_closed() const
{
    return _chk_closed->isChecked();
}

bool PathPrompt::is_filled() const
{
    return _chk_fill->isChecked();
}

void PathPrompt::_on_closed_changed(int state)
{
    const bool closed = state != 0;
    _chk_fill->setEnabled(closed);
    // Disabling a check box leaves its check mark, so without this is_filled() could report true
    // for an open polyline.
    if (!closed)
        _chk_fill->setChecked(false);
}

} // namespace tessaly
