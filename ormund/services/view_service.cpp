#include <ormund/services/view_service.h>
