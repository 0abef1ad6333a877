// A host that includes the inspectors by their module paths and shows a shape in each.
#include <tessaly/widgets/figure_inspector.h>
#include <tessaly/widgets/shape_inspector.h>

#include <QApplication>
#include <QLineEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    tessaly::ShapeInspectorWidget shape_inspector;
    if (!shape_inspector.set_shape(QStringLiteral("box_1"), ormund::ShapeType::BOX, QStringLiteral("Box"))
        || shape_inspector.current_shape_id() != QStringLiteral("box_1"))
        return 1;

    tessaly::FigureInspectorWidget figure_inspector;
    figure_inspector.set_shape(QStringLiteral("rect_1"), ormund::ShapeType::RECTANGLE, QStringLiteral("Rect"));
    return figure_inspector.name_edit()->text() == QStringLiteral("Rect") ? 0 : 2;
}
