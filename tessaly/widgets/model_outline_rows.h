#pragma once

/**
 * @file
 * The row type role and the type icons of the model outline, which the figure outline
 * uses for its rows too.
 *
 * Internal to the library: it is not part of the library's public API and may change
 * without notice; hosts do not use it.
 */

#include <tessaly/widgets/model_outline_export.h>

#include <ormund/enums.h>

#include <QIcon>

#include <optional>

namespace tessaly {

/**
 * Item-data role under which an outline row keeps the ormund::ShapeType of its shape
 * (Qt::UserRole + 1); Qt::UserRole keeps the shape id. Internal to the library.
 */
inline constexpr int TYPE_ROLE = Qt::UserRole + 1;

/**
 * The type icon of @p shape_type: get_icon() of the type's icon name at 16 px in the
 * palette's window-text colour. A null icon for none, or when the icon set has no
 * resource of that name. Internal to the library.
 */
MODEL_OUTLINE_EXPORT QIcon _get_icon_for_type(std::optional<ormund::ShapeType> shape_type);

} // namespace tessaly
