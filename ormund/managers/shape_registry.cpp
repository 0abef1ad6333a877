#include <ormund/managers/shape_registry.h>
