#include <ormund/services/sketch_service.h>
