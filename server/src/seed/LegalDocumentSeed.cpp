/*
 * Reads the seed folder's list of legal documents, checks each entry's slug, title and version
 * date in file order, and loads each document's text from legal/<slug>.txt. readSeedJson supplies
 * the parsed list or a null document, badEntry builds the numbered message for a failed check, and
 * readText reads the body. The first problem throws SeedError, so a list comes back only when
 * every entry and its text file pass; a missing list gives an empty result.
 */
#include "seed/LegalDocumentSeed.h"

#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString listName = QStringLiteral("legal_documents.json");

// number is the entry's 1-based position in the list, so the operator can find it in the file.
SeedError badEntry(qsizetype number, const QString &problem)
{
    return SeedError(
        QStringLiteral("Файл %1: у записи %2 %3").arg(listName).arg(number).arg(problem));
}

QString readText(const QDir &directory, const QString &slug)
{
    QFile file(directory.filePath(QStringLiteral("legal/%1.txt").arg(slug)));
    // A missing or unreadable text file stops the whole load instead of publishing an empty
    // document.
    if (!file.open(QIODevice::ReadOnly)) {
        throw SeedError(QStringLiteral("Не удалось прочитать текст документа %1: %2")
                            .arg(file.fileName(), file.errorString()));
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

QList<LegalDocument> readLegalDocuments(const QDir &seedDirectory)
{
    const QJsonDocument list = readSeedJson(seedDirectory, listName);
    if (list.isNull())
        return {};
    if (!list.isArray())
        throw SeedError(QStringLiteral("Файл %1 должен содержать список документов").arg(listName));

    // A slug names a file and a path segment; "documents" is the list's own path.
    static const QRegularExpression slugShape(QStringLiteral("\\A[a-z0-9-]{1,40}\\z"));
    QList<LegalDocument> documents;
    for (const QJsonValue &entry : list.array()) {
        // documents holds only accepted entries and every refusal throws, so its size plus one is
        // this entry's 1-based position: the third entry is reported as 3.
        const qsizetype number = documents.size() + 1;
        // An entry that is not an object becomes an empty object and then fails the slug check.
        const QJsonObject object = entry.toObject();
        LegalDocument document;
        document.slug = object.value(QStringLiteral("slug")).toString();
        document.title = object.value(QStringLiteral("title")).toString().trimmed();
        document.versionDate = object.value(QStringLiteral("version_date")).toString();
        // The \A and \z anchors make the whole slug match: "privacy-policy" passes, while
        // "Privacy", "a/b" or a 41-character slug fail.
        if (!slugShape.match(document.slug).hasMatch()
            || document.slug == QLatin1String("documents"))
            throw badEntry(number, QStringLiteral("недопустимый slug"));
        if (document.title.isEmpty())
            throw badEntry(number, QStringLiteral("нет названия"));
        // An impossible day, such as month 13, also fails here, not only a different layout.
        if (!QDate::fromString(document.versionDate, Qt::ISODate).isValid())
            throw badEntry(number, QStringLiteral("дата версии не в виде ГГГГ-ММ-ДД"));
        // The text is read only after the checks, so the path is built from a slug with no slashes
        // or dots.
        document.content = readText(seedDirectory, document.slug);
        documents.append(document);
    }
    return documents;
}
