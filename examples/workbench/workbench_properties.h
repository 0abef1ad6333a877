#pragma once

#include <ormund/models/managed_shape.h>

#include <QVariantMap>

/// The property dictionary of @p shape's record with the entries of @p edited written
/// over it: an inspector emits only the keys its page shows, the record's other fields
/// stay. Empty when the shape has no property record.
QVariantMap merged_properties(const ormund::ManagedShape &shape, const QVariantMap &edited);
