// A host that links the 3D viewport alone and starts from the installed prefix as it is:
// the viewport's own dependencies are found through the libraries' run path.
#include <tessaly/widgets/solid_viewport.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaly::SolidViewport viewport;
    return viewport.get_shape_count() == 0 ? 0 : 1;
}
