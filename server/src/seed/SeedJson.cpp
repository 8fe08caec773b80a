/*
 * Opens and parses one seed file from the seed folder. An absent file gives a null document, which
 * every seed reader treats as "nothing to load"; a file that exists but cannot be opened or is not
 * valid JSON throws SeedError with the file path and Qt's reason.
 */
#include "seed/SeedJson.h"

#include "seed/SeedError.h"

#include <QFile>

QJsonDocument readSeedJson(const QDir &directory, const QString &name)
{
    QFile file(directory.filePath(name));
    // Absence is not an error; the caller checks isNull on the result.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        throw SeedError(QStringLiteral("Не удалось прочитать файл %1: %2")
                            .arg(file.fileName(), file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Because parse failures throw here, a caller sees a null document only for a file that does
    // not exist.
    if (error.error != QJsonParseError::NoError) {
        throw SeedError(QStringLiteral("Файл %1 содержит некорректный JSON: %2")
                            .arg(file.fileName(), error.errorString()));
    }
    return document;
}
