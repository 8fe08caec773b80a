#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One sheet of an exported workbook: a heading row and the rows under it. Integer cells become
// numbers, everything else text; a null cell stays empty.
struct XlsxSheet
{
    QString name; // at most 31 characters are kept, as spreadsheets allow
    QStringList headings;
    QList<QVariantList> rows;
};

// Writes the sheets as an .xlsx file (libxlsxwriter) and answers its bytes. Every sheet opens
// with the line "Данные на: …" stating when the data was read, then the headings, then the
// rows. Throws std::runtime_error when the file cannot be written.
QByteArray writeXlsx(const QList<XlsxSheet> &sheets, const QDateTime &dataAsOf);

// The "Данные на: …" line's moment, also used in the file names of the exports.
QString asOfText(const QDateTime &moment);
