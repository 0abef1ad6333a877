#include <ormund/services/selection_service.h>
