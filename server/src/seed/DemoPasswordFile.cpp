/*
 * Writes the demo accounts' e-mails and passwords to a file opened for appending, so earlier lines
 * stay. The open call applies owner-only permissions to a new file, and setPermissions applies
 * them to an existing one. Any failure, including a short write or a failed flush, throws
 * SeedError with the file's error text.
 */
#include "seed/DemoPasswordFile.h"

#include "seed/SeedError.h"

#include <QFile>

void appendDemoPasswords(const QString &path, const QList<DemoCredentials> &accounts)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly)
        || !file.setPermissions(ownerOnly)) {
        throw SeedError(QStringLiteral("Не удалось записать файл с паролями демо-учётных записей "
                                       "%1: %2")
                            .arg(path, file.errorString()));
    }
    QByteArray lines;
    for (const DemoCredentials &account : accounts)
        lines += account.email.toUtf8() + '\t' + account.password.toUtf8() + '\n';
    if (file.write(lines) != lines.size() || !file.flush()) {
        throw SeedError(QStringLiteral("Не удалось записать файл с паролями демо-учётных записей "
                                       "%1: %2")
                            .arg(path, file.errorString()));
    }
}
