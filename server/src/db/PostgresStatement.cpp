/*
 * Wraps one libpq prepared statement. The constructor renumbers `?` placeholders as $1, $2 and so
 * on, and prepares the statement under the given name. run() binds each value as text or binary
 * and keeps the result. The row accessors then read that result's first row until reset() or a
 * failure clears it.
 */
#include "db/PostgresStatement.h"

#include "db/DatabaseError.h"

#include <libpq-fe.h>

#include <QVarLengthArray>

#include <charconv>

namespace {

// The SQL with numbered placeholders as UTF-8, plus the placeholder count that run() checks the
// values against.
struct NumberedStatement
{
    QByteArray sql;
    int parameterCount = 0;
};

// The statements are written with `?` for both engines; PostgreSQL numbers its placeholders.
// A `?` inside a quoted literal or name is not one.
NumberedStatement numberPlaceholders(const QString &sql)
{
    QString numbered;
    int parameterCount = 0;
    QChar quote;
    // For example, SELECT ? WHERE n = 'a?' becomes SELECT $1 WHERE n = 'a?' with one parameter. A
    // doubled quote inside a literal closes and reopens it, so the text stays quoted.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            numbered += u'$' + QString::number(++parameterCount);
            continue;
        }
        numbered += c;
    }
    return {numbered.toUtf8(), parameterCount};
}

// libpq's format codes for parameters and results.
constexpr int textFormat = 0;
constexpr int binaryFormat = 1;

} // namespace

PostgresStatement::PostgresStatement(pg_conn *connection, const QByteArray &name,
                                     const QString &sql)
    : m_connection(connection),
      m_name(name)
{
    const NumberedStatement numbered = numberPlaceholders(sql);
    m_parameterCount = numbered.parameterCount;
    // Parameter types are left to the server, which infers them from where each one stands.
    m_result = PQprepare(m_connection, m_name.constData(), numbered.sql.constData(),
                         m_parameterCount, nullptr);
    if (PQresultStatus(m_result) != PGRES_COMMAND_OK)
        fail("cannot prepare statement");
    // Clears the prepare result, so m_result stays null until run().
    reset();
}

PostgresStatement::~PostgresStatement()
{
    PQclear(m_result);
}

const SqlRow *PostgresStatement::run(const QVariantList &values)
{
    if (values.size() != m_parameterCount)
        throw DatabaseError("statement bound with the wrong number of values");
    QVarLengthArray<BoundValue, 4> bound;
    QVarLengthArray<const char *, 4> data;
    QVarLengthArray<int, 4> lengths;
    QVarLengthArray<int, 4> formats;
    for (const QVariant &value : values) {
        BoundValue &next = bound.emplace_back(NativeStatement::bound(value));
        if (next.kind == BoundValue::Kind::Integer)
            next.bytes = QByteArray::number(next.integer);
        // libpq reads a null pointer as SQL NULL.
        data.append(next.kind == BoundValue::Kind::Null ? nullptr : next.bytes.constData());
        lengths.append(int(next.bytes.size()));
        // Bytes travel as they are; bytea in text form would need escaping.
        formats.append(next.kind == BoundValue::Kind::Bytes ? binaryFormat : textFormat);
    }
    // The last argument asks for results in text form, which is why integer() parses digits and
    // text() decodes UTF-8.
    m_result = PQexecPrepared(m_connection, m_name.constData(), m_parameterCount, data.constData(),
                              lengths.constData(), formats.constData(), textFormat);
    if (PQresultStatus(m_result) != PGRES_TUPLES_OK)
        fail("statement failed");
    // The statement is itself the row: its accessors read row 0 of m_result.
    return PQntuples(m_result) > 0 ? this : nullptr;
}

void PostgresStatement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
}

bool PostgresStatement::isNull(int column) const
{
    return PQgetisnull(m_result, 0, column) != 0;
}

qint64 PostgresStatement::integer(int column) const
{
    const char *digits = PQgetvalue(m_result, 0, column);
    qint64 number = 0;
    std::from_chars(digits, digits + PQgetlength(m_result, 0, column), number);
    return number;
}

QString PostgresStatement::text(int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, 0, column), PQgetlength(m_result, 0, column));
}

void PostgresStatement::fail(const char *what)
{
    // When a libpq call returns no result, the connection's message is used instead. reset() then
    // frees any result before the throw.
    const std::string message = std::string(what) + ": "
        + (m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(m_connection));
    reset();
    throw DatabaseError(message);
}
