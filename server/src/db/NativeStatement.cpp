/*
 * Turns a QVariant into the kind, bytes and integer that the client libraries bind. A null variant
 * becomes Null, and any type not listed throws DatabaseError.
 */
#include "db/NativeStatement.h"

#include "db/DatabaseError.h"

NativeStatement::BoundValue NativeStatement::bound(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return {BoundValue::Kind::Bytes, value.toByteArray()};
    case QMetaType::QString:
        return {BoundValue::Kind::Text, value.toString().toUtf8()};
    // Bool binds as an integer, so true becomes 1 and false becomes 0.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return {BoundValue::Kind::Integer, {}, value.toLongLong()};
    default:
        throw DatabaseError("statement bound with a value of unsupported type");
    }
}
