#pragma once

#include <QByteArray>
#include <QVariant>

/// Converts UTF-8 JSON text into a tree of QVariant values: objects become
/// QVariantMap, arrays QVariantList, strings QString, null an invalid QVariant,
/// booleans bool, and numbers the first of int, uint, qlonglong, qulonglong that
/// holds them exactly, else double. The root must be an object or an array and
/// only white space may follow it; a byte-order mark, any parse error or a nesting
/// deeper than 512 levels gives an invalid QVariant. Any thread.
QVariant variantFromJson(const QByteArray &json);

/// Writes `value` as compact UTF-8 JSON: bool, the integer types (keeping their
/// signedness), double and float ("%.15g"; not-a-number and infinities as null),
/// QChar as its decimal digit value (-1 when it is no digit), QVariantMap as an
/// object in key order, QVariantList and QStringList as arrays, QString as a
/// string; every other type, the invalid QVariant included, as null. Any thread.
QByteArray variantToJson(const QVariant &value);
