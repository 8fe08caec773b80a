#pragma once

#include <QByteArray>
#include <QVariantList>

class SqlRow;

// A statement prepared once on a connection through the database's own client library, for the
// few reads that run on nearly every request: Qt SQL's bookkeeping around each run (it builds
// the result's field record afresh every time) costs as much as the query itself. Used only
// from the thread of the Database that made it.
class NativeStatement
{
public:
    virtual ~NativeStatement() = default;
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    // Runs the statement with values bound in order (QByteArray as bytes, QString as text,
    // integers); the first row, or nullptr when there is none. The row is valid until reset().
    // Throws DatabaseError.
    virtual const SqlRow *run(const QVariantList &values) = 0;

    // Drops the result. Until then an SQLite statement holds its read transaction open, which
    // blocks checkpoints and other processes' writes.
    virtual void reset() = 0;

protected:
    NativeStatement() = default;

    // A bound value as the client libraries take it.
    struct BoundValue
    {
        enum class Kind { Null, Bytes, Text, Integer };
        Kind kind = Kind::Null;
        QByteArray bytes; // the UTF-8 of a text
        qint64 integer = 0;
    };
    static BoundValue bound(const QVariant &value); // throws DatabaseError
};
