// A host built against the installed package.
#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>
#include <tessaly/managers/shape_registry.h>
#include <tessaly/resources/glyph_source.h>
#include <tessaly/widgets/camera_bar.h>
#include <tessaly/widgets/solid_viewport.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    const auto type = ormund::from_value<ormund::ShapeType>(QStringLiteral("box"));
    if (type != ormund::ShapeType::BOX || !ormund::is_volume_type(type))
        return 1;

    // The default icons are registered by loading the library.
    if (tessaly::get_icon(QStringLiteral("box")).isNull())
        return 2;

    tessaly::ShapeRegistry registry;
    int created = 0;
    QObject::connect(&registry, &tessaly::ShapeRegistry::shape_created, &app, [&created] { ++created; });
    if (!registry.create_box() || created != 1)
        return 3;

    tessaly::CameraBar bar;
    if (bar.get_display_mode() != ormund::to_value(ormund::DisplayMode::SHADED))
        return 4;

    // Referenced so that the viewport library is linked and loaded.
    return &tessaly::SolidViewport::staticMetaObject ? 0 : 5;
}
