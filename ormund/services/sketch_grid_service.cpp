#include <ormund/services/sketch_grid_service.h>
