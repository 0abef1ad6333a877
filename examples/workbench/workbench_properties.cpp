/*
 * Copies the record's dictionary and writes the edited entries over the copy; keys the record
 * lacks are added too.
 */
#include "workbench_properties.h"

#include <ormund/models/shape_properties.h>

QVariantMap merged_properties(const ormund::ManagedShape &shape, const QVariantMap &edited)
{
    if (!shape.properties)
        return {};
    QVariantMap merged = shape.properties->to_dict();
    for (auto it = edited.cbegin(); it != edited.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}
