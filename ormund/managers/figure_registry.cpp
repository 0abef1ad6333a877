#include <ormund/managers/figure_registry.h>
