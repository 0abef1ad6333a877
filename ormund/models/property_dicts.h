#pragma once

#include <ormund/enums.h>
#include <ormund/models/shape_properties.h>
#include <ormund/ormund_export.h>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace ormund {

/// A property record read from a property dictionary, or the reason why none was read.
struct ORMUND_EXPORT PropertiesReading {
    /// The record; null when the dictionary was refused.
    ShapePropertiesPtr record;
    /// Why the dictionary was refused; empty when the record was read.
    QString error;

    explicit operator bool() const { return record != nullptr; }
};

/// The inverse of ShapeProperties::to_dict(): the record of @p type's kind that
/// @p dict describes.
///
/// Record kind by type: BOX, SPHERE, CYLINDER, CONE and TORUS their own records;
/// PLANE PlaneProperties; POLYLINE PolylineProperties; UNION and SUBTRACTION
/// BooleanProperties; FILLET FilletProperties; CORNER_ROUND and POLYLINE_ROUND
/// CornerRoundProperties; RECTANGLE, CIRCLE, LINE, ARC and SKETCH_POLYLINE the sketch
/// records. Every other type has no record and is refused.
///
/// Every field of the record must be present (keys as to_dict() writes them; other
/// keys are ignored), except `plane_id` of a sketch record, which is none when the
/// key is missing or null. Values are read strictly by kind:
/// - numbers: any integer or floating-point value that is finite (not a boolean, not
///   text);
/// - flags: booleans; texts: strings; indices: integers, or floating-point values
///   that are whole numbers in the range of `int`;
/// - `translation` and `rotation`: a dictionary of the numbers `x`, `y` and `z`;
/// - pairs (u, v): any sequence of at least two numbers (QPointF, a list);
/// - 3D points: ormund::Vec3 or any sequence of at least three numbers;
/// - point and index lists: any sequence of those items.
/// A dictionary that breaks any of these rules is refused with a message that names
/// the key; no partly filled record is ever returned.
ORMUND_EXPORT PropertiesReading properties_from_dict(ShapeType type, const QVariantMap &dict);

/// The items of a list-like dictionary value: a QVariantList, any sequential container
/// in a QVariant (QList<double>, QList<QPointF>, ...), a QPointF as its two coordinates
/// or an ormund::Vec3 as its three. None for anything else, texts and dictionaries
/// included.
ORMUND_EXPORT std::optional<QVariantList> sequence_items(const QVariant &value);

/// A finite number from an integer or floating-point value; none for anything else
/// (NaN, infinities, booleans and texts included).
ORMUND_EXPORT std::optional<double> finite_number(const QVariant &value);

/// A whole number in the range of `int` from an integer or floating-point value; none
/// for anything else (fractions, booleans, texts included).
ORMUND_EXPORT std::optional<int> index_value(const QVariant &value);

} // namespace ormund
