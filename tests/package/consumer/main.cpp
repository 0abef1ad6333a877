// A host built against the installed package.
#include <ormund/enums.h>
#include <ormund/models/managed_shape.h>

int main()
{
    const auto type = ormund::from_value<ormund::ShapeType>(QStringLiteral("box"));
    return type == ormund::ShapeType::BOX && ormund::is_volume_type(type) ? 0 : 1;
}
