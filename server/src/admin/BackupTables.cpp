/*
 * Holds the fixed list of downloadable tables and turns their contents into CSV, ZIP or XLSX
 * bytes. read runs an entry's own SELECT and keeps each cell as a QVariant in column order. csv,
 * zipOfAll, workbookOfAll and workbookOf only reshape those rows. The list is a function-local
 * static, so pointers from find and in TableRows::table stay valid for the life of the program.
 */
#include "admin/BackupTables.h"

#include "admin/XlsxBook.h"
#include "admin/ZipArchive.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace BackupTables {

namespace {

// A NULL cell becomes an empty field.
QString csvField(const QVariant &value)
{
    if (value.isNull())
        return {};
    QString text = value.toString();
    // A cell starting like a formula would run as one when a spreadsheet opens the file.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())
        && value.typeId() == QMetaType::QString) {
        text.prepend(QLatin1Char('\''));
    }
    // The apostrophe is added before quoting. So the text =A1,"x" becomes "'=A1,""x""" with
    // doubled inner quotes and outer quotes.
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(','))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// Every line, the last included, ends in CRLF.
QString csvLine(const QVariantList &cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QVariant &cell : cells)
        fields.append(csvField(cell));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Table label, headings and rows map straight onto the sheet's name, header row and data.
XlsxSheet sheetOf(const TableRows &rows)
{
    return {rows.table->label, rows.table->headings, rows.rows};
}

} // namespace

// The entries' order is the order of files in the ZIP and of sheets in the full workbook.
const QList<BackupTable> &all()
{
    static const QList<BackupTable> list{
        {QStringLiteral("users"),
         QStringLiteral("Пользователи"),
         QStringLiteral("SELECT id, email, role, display_name, birth_date, created_at FROM users "
                        "ORDER BY id"),
         {QStringLiteral("ID"), QStringLiteral("Email"), QStringLiteral("Роль"),
          QStringLiteral("ФИО"), QStringLiteral("Дата рождения"),
          QStringLiteral("Дата регистрации")}},
        {QStringLiteral("auth_audit_logs"),
         QStringLiteral("Журнал входов"),
         QStringLiteral("SELECT id, user_id, email, success, client_ip, device_info, attempted_at "
                        "FROM auth_audit ORDER BY id"),
         {QStringLiteral("ID"), QStringLiteral("ID пользователя"), QStringLiteral("Email"),
          QStringLiteral("Успешно"), QStringLiteral("IP-адрес"), QStringLiteral("Устройство"),
          QStringLiteral("Время")}},
        {QStringLiteral("courses"),
         QStringLiteral("Темы"),
         QStringLiteral("SELECT id, audience, order_index, title FROM courses ORDER BY id"),
         {QStringLiteral("ID"), QStringLiteral("Аудитория"), QStringLiteral("Порядок"),
          QStringLiteral("Название")}},
        {QStringLiteral("lessons"),
         QStringLiteral("Уроки"),
         QStringLiteral("SELECT id, course_id, order_index, title, xp_reward, points_reward "
                        "FROM lessons ORDER BY id"),
         {QStringLiteral("ID"), QStringLiteral("ID темы"), QStringLiteral("Порядок"),
          QStringLiteral("Название"), QStringLiteral("XP"), QStringLiteral("Баллы")}},
        {QStringLiteral("lesson_progress"),
         QStringLiteral("Прогресс уроков"),
         QStringLiteral(
             "SELECT user_id, lesson_id, started_at, completed_at, completed_via, "
             "xp_earned, points_earned FROM lesson_progress ORDER BY user_id, lesson_id"),
         {QStringLiteral("ID пользователя"), QStringLiteral("ID урока"), QStringLiteral("Начат"),
          QStringLiteral("Завершён"), QStringLiteral("Способ завершения"), QStringLiteral("XP"),
          QStringLiteral("Баллы")}},
        {QStringLiteral("theme_progress"),
         QStringLiteral("Прогресс тем"),
         QStringLiteral("SELECT user_id, course_id, lessons_completed, completed_at "
                        "FROM theme_progress ORDER BY user_id, course_id"),
         {QStringLiteral("ID пользователя"), QStringLiteral("ID темы"),
          QStringLiteral("Уроков пройдено"), QStringLiteral("Завершена")}},
        {QStringLiteral("quiz_rewards"),
         QStringLiteral("Результаты тестов"),
         QStringLiteral("SELECT user_id, quiz_id, score, total, points_earned, rewarded_at "
                        "FROM quiz_rewards ORDER BY user_id, quiz_id"),
         {QStringLiteral("ID пользователя"), QStringLiteral("ID теста"),
          QStringLiteral("Верных ответов"), QStringLiteral("Вопросов"), QStringLiteral("Баллы"),
          QStringLiteral("Пройден")}},
    };
    return list;
}

// The name must match exactly, case included. The pointer returned points into the static list.
const BackupTable *find(const QString &name)
{
    for (const BackupTable &table : all()) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

// The column count is taken from the record once, before rows are read. A table with no rows still
// gives a TableRows with its table set.
TableRows read(const Database &database, const BackupTable &table)
{
    TableRows result{&table, {}};
    database.read(table.selectSql, {}, [&result](QSqlQuery &query) {
        const int columns = query.record().count();
        while (query.next()) {
            QVariantList cells;
            cells.reserve(columns);
            for (int column = 0; column < columns; ++column)
                cells.append(query.value(column));
            result.rows.append(cells);
        }
        return 0;
    });
    return result;
}

QByteArray csv(const TableRows &rows)
{
    // Headings go through csvLine as well, so they are escaped like data. The byte-order mark is
    // the first character of the text and becomes three UTF-8 bytes.
    QString text = QChar(0xFEFF)
        + csvLine(QVariantList(rows.table->headings.begin(), rows.table->headings.end()));
    for (const QVariantList &row : rows.rows)
        text += csvLine(row);
    return text.toUtf8();
}

// Each table is read and converted in turn, so the whole export holds every table's rows in memory
// at once. readAt is handed to the archive.
QByteArray zipOfAll(const Database &database, const QDateTime &readAt)
{
    ZipArchive archive(readAt);
    for (const BackupTable &table : all())
        archive.add(table.name + QStringLiteral(".csv"), csv(read(database, table)));
    return archive.finish();
}

// One sheet per table, in list order, all written with the same readAt.
QByteArray workbookOfAll(const Database &database, const QDateTime &readAt)
{
    QList<XlsxSheet> sheets;
    for (const BackupTable &table : all())
        sheets.append(sheetOf(read(database, table)));
    return writeXlsx(sheets, readAt);
}

QByteArray workbookOf(const Database &database, const BackupTable &table, const QDateTime &readAt)
{
    return writeXlsx({sheetOf(read(database, table))}, readAt);
}

} // namespace BackupTables
