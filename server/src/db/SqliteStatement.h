#pragma once

#include "db/NativeStatement.h"
#include "db/SqlRow.h"

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A NativeStatement on the sqlite3 connection Qt SQL holds. Finalized before that connection
// closes (Database owns both and closes in that order).
class SqliteStatement final : public NativeStatement, private SqlRow
{
public:
    SqliteStatement(sqlite3 *connection, const QString &sql); // throws DatabaseError
    ~SqliteStatement() override;

    const SqlRow *run(const QVariantList &values) override;
    void reset() override;

private:
    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QString text(int column) const override;

    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
    // Bound without a copy, so kept until the statement is reset.
    QList<BoundValue> m_bound;
};
