#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;

// The tables the administrator may download, under the names and labels the console shows.
// Only this list decides what is read: a name from a request is looked up here and never
// reaches SQL. Secrets (password hashes, token hashes, one-time codes) are in none of them.
// An area whose data belongs in the backup adds one line to the list in BackupTables.cpp.
struct BackupTable
{
    QString name; // as the console names it, e.g. "auth_audit_logs"
    QString label; // "Журнал входов"
    QString selectSql; // our own SELECT of the columns below, in a stable order
    QStringList headings;
};

struct TableRows
{
    const BackupTable *table = nullptr;
    QList<QVariantList> rows;
};

namespace BackupTables {

const QList<BackupTable> &all();
const BackupTable *find(const QString &name);

TableRows read(const Database &database, const BackupTable &table);

// Headings and rows as CSV (RFC 4180, UTF-8 with a byte-order mark so spreadsheets pick the
// encoding, CRLF line ends).
QByteArray csv(const TableRows &rows);
// Every table as "<name>.csv" in one ZIP.
QByteArray zipOfAll(const Database &database, const QDateTime &readAt);
// Every table as one sheet of one workbook.
QByteArray workbookOfAll(const Database &database, const QDateTime &readAt);
QByteArray workbookOf(const Database &database, const BackupTable &table, const QDateTime &readAt);

} // namespace BackupTables
