/*
 * Wraps one prepared SQLite statement that is bound, stepped once and reset before its next use.
 * The constructor prepares it; run binds each value by position, steps once and returns this
 * object as the SqlRow whose private column reads go to the current row, or null when the
 * statement yields no row. reset must come between runs: it rewinds, clears the bindings and only
 * then frees the kept bound values. Every SQLite failure becomes a DatabaseError carrying the
 * connection's message.
 */
#include "db/SqliteStatement.h"

#include "db/DatabaseError.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3 *connection, const QString &sql)
    : m_connection(connection)
{
    const QByteArray text = sql.toUtf8();
    // The byte length is passed so SQLite needs no terminator, and SQLITE_PREPARE_PERSISTENT tells
    // SQLite the statement is kept and reused.
    if (sqlite3_prepare_v3(m_connection, text.constData(), int(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr)
        != SQLITE_OK) {
        fail("cannot prepare statement");
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

const SqlRow *SqliteStatement::run(const QVariantList &values)
{
    // A count mismatch is refused before anything is bound, so neither the statement nor m_bound
    // changes.
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        throw DatabaseError("statement bound with the wrong number of values");
    // m_bound keeps each converted value alive after this loop because blobs and texts are bound
    // with SQLITE_STATIC, which makes SQLite read this memory in place instead of copying it.
    m_bound.reserve(values.size());
    for (int i = 0; i < int(values.size()); ++i) {
        const BoundValue &value = m_bound.emplace_back(bound(values.at(i)));
        // SQLite numbers parameters from 1, so the third value (i = 2) binds to position 3.
        const int position = i + 1;
        int result = SQLITE_OK;
        switch (value.kind) {
        case BoundValue::Kind::Null:
            result = sqlite3_bind_null(m_statement, position);
            break;
        case BoundValue::Kind::Bytes:
            result = sqlite3_bind_blob(m_statement, position, value.bytes.constData(),
                                       int(value.bytes.size()), SQLITE_STATIC);
            break;
        case BoundValue::Kind::Text:
            // Text goes in with its byte length, so it needs no terminator; sqlite3_bind_text
            // takes the bytes as UTF-8.
            result = sqlite3_bind_text(m_statement, position, value.bytes.constData(),
                                       int(value.bytes.size()), SQLITE_STATIC);
            break;
        case BoundValue::Kind::Integer:
            result = sqlite3_bind_int64(m_statement, position, value.integer);
            break;
        }
        if (result != SQLITE_OK)
            fail("cannot bind value");
    }
    // Only one step is taken, so a caller sees at most the first row.
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return this;
    case SQLITE_DONE:
        return nullptr;
    default:
        // fail never returns, so this case needs no return value.
        fail("statement failed");
    }
}

void SqliteStatement::reset()
{
    // Rewinding and clearing the bindings first drops SQLite's pointers into m_bound before those
    // values are freed; in the other order, the statement would briefly point at freed memory.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_bound.clear();
}

bool SqliteStatement::isNull(int column) const
{
    // NULL is detected by the column's storage type, because integer() would read NULL as 0 and
    // text() as an empty string.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // sqlite3_column_text runs before sqlite3_column_bytes, so the byte count is the length of the
    // UTF-8 form just fetched; passing it keeps embedded zero bytes.
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column));
}

void SqliteStatement::fail(const char *what) const
{
    // The message comes from the connection, so it describes the latest failing call on it.
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(m_connection));
}
