#include <ormund/models/managed_shape.h>

namespace {

// Registers the record pointer so that it can travel through queued signals and QVariant.
const int MANAGED_SHAPE_PTR_TYPE = qRegisterMetaType<ormund::ManagedShapePtr>();

} // namespace
