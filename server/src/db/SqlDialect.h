#pragma once

#include "db/DatabaseAddress.h"

#include <QString>
#include <QStringList>

// The few places where SQLite and PostgreSQL want different SQL. Every area writes its
// statements once and asks this class only for these pieces. What both already speak needs no
// help and is written as it stands: `?` for bound values, INSERT … ON CONFLICT (…) DO UPDATE
// SET c = excluded.c or DO NOTHING (upserts), RETURNING, CASE, COALESCE, substr.
// Moments are text in the stored-time format (db/StoredTime.h) in both.
class SqlDialect
{
public:
    explicit SqlDialect(DatabaseAddress::Engine engine);

    DatabaseAddress::Engine engine() const { return m_engine; }

    // Column types. idKey: a 64-bit key the database assigns (SQLite may hand out the id of
    // a deleted newest row again); idKeyNeverReused: one it never hands out twice.
    QString idKey() const;
    QString idKeyNeverReused() const;
    QString bytes() const;

    // The current moment, moved by whole seconds, as an SQL expression in the stored-time
    // format, read from the database's clock: every instance then judges time alike.
    QString momentFromNow(int seconds = 0) const;

    // Opens a transaction that will write. SQLite takes the write lock at once: a transaction
    // that read first and wants to write later fails instead of waiting when another process
    // wrote meanwhile. PostgreSQL reads committed data and serialises on the rows it writes.
    QString beginWriting() const;

    // Lets this connection's commits return before they reach the disk. A crash of the program
    // loses nothing; a crash of the machine may lose the last moments of such commits, never
    // corrupt the database. Only for writes that are cheap to lose and sent again anyway.
    QString commitWithoutWaitingForDisk() const;

    // The schema level: the statements that, inside the migration transaction, keep a second
    // instance starting at the same moment from migrating too, and reading and writing it.
    QStringList lockSchema() const;
    QString readSchemaLevel() const;
    QString writeSchemaLevel(int level) const;

private:
    DatabaseAddress::Engine m_engine;
};
