#pragma once

#include "db/NativeStatement.h"
#include "db/SqlRow.h"

#include <QByteArray>
#include <QString>

struct pg_conn;
struct pg_result;

// A NativeStatement on the libpq connection Qt SQL holds, prepared under its own name (Qt's
// statements are named otherwise) and run with text results. It lives as long as the connection
// and is not deallocated: closing the connection drops it.
class PostgresStatement final : public NativeStatement, private SqlRow
{
public:
    // name: unique on the connection. Throws DatabaseError.
    PostgresStatement(pg_conn *connection, const QByteArray &name, const QString &sql);
    ~PostgresStatement() override;

    const SqlRow *run(const QVariantList &values) override;
    void reset() override;

private:
    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QString text(int column) const override;

    [[noreturn]] void fail(const char *what);

    pg_conn *m_connection;
    QByteArray m_name;
    int m_parameterCount = 0;
    pg_result *m_result = nullptr;
};
