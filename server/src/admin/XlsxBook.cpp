/*
 * Builds .xlsx workbooks through libxlsxwriter, which writes only to a named file. writeXlsx
 * creates that file inside a temporary folder, fills each sheet through writeCell, closes the
 * workbook to write it out and then reads the bytes back. Library errors go through check, which
 * turns them into std::runtime_error, so a caller gets either the whole file or an exception.
 * asOfText formats the moment shown at the top of every sheet.
 */
#include "admin/XlsxBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <xlsxwriter.h>

#include <memory>
#include <stdexcept>

namespace {

// Lets a unique_ptr own the workbook, so an exception thrown while the sheets are filled still
// closes it and frees it.
struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("xlsx: ") + lxw_strerror(error));
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value,
               lxw_format *format = nullptr)
{
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers go through double because the library stores every number as one; text is
        // passed as UTF-8, the encoding libxlsxwriter takes.
        check(worksheet_write_number(sheet, row, column, double(value.toLongLong()), format));
        return;
    default:
        check(worksheet_write_string(sheet, row, column, value.toString().toUtf8().constData(),
                                     format));
    }
}

} // namespace

QString asOfText(const QDateTime &moment)
{
    // Converted to UTC first, so the text does not depend on the server's time zone.
    return moment.toUTC().toString(QStringLiteral("dd.MM.yyyy HH:mm 'UTC'"));
}

QByteArray writeXlsx(const QList<XlsxSheet> &sheets, const QDateTime &dataAsOf)
{
    // The library writes to a file only; a private folder keeps it from anyone else.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("xlsx: no temporary folder");
    const QString path = folder.filePath(QStringLiteral("export.xlsx"));
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new(QFile::encodeName(path).constData()));
        if (!workbook)
            throw std::runtime_error("xlsx: cannot start the workbook");
        lxw_format *bold = workbook_add_format(workbook.get());
        format_set_bold(bold);
        const QString asOf = QStringLiteral("Данные на: ") + asOfText(dataAsOf);
        for (const XlsxSheet &sheet : sheets) {
            lxw_worksheet *worksheet
                = workbook_add_worksheet(workbook.get(), sheet.name.left(31).toUtf8().constData());
            if (!worksheet)
                throw std::runtime_error("xlsx: bad sheet name");
            writeCell(worksheet, 0, 0, asOf);
            // Row 0 holds the date line and row 1 the bold headings; data row n lands on sheet row
            // n + 2, so the first data row is the third line.
            for (qsizetype column = 0; column < sheet.headings.size(); ++column)
                writeCell(worksheet, 1, lxw_col_t(column), sheet.headings.at(column), bold);
            for (qsizetype row = 0; row < sheet.rows.size(); ++row) {
                const QVariantList &cells = sheet.rows.at(row);
                for (qsizetype column = 0; column < cells.size(); ++column)
                    writeCell(worksheet, lxw_row_t(row + 2), lxw_col_t(column), cells.at(column));
            }
        }
        // release() hands the pointer over before closing, so the deleter does not close it a
        // second time; closing is what writes the file, and its error is checked.
        check(workbook_close(workbook.release()));
    }
    // Read while the temporary folder is still in scope; the folder and the file are removed when
    // it goes out of scope at the return.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("xlsx: written file unreadable");
    return file.readAll();
}
