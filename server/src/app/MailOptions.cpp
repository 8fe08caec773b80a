/*
 * Turns the mail command-line options into MailSettings: the outbox folder and sender address
 * always, plus relay settings only when --smtp-url is given, with the relay password taken from a
 * file or the environment.
 */
#include "app/MailOptions.h"

#include "mail/MailAddress.h"

#include <QDir>
#include <QFile>

namespace {

std::optional<QString> relayPassword(const CommandOptions &options, QString *error)
{
    const QString file = options.value(QStringLiteral("smtp-password-file"));
    // Without a password file the environment variable is used; when it is unset, the password is
    // empty.
    if (file.isEmpty())
        return qEnvironmentVariable("TIVOLA_SMTP_PASSWORD");
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не удалось прочитать файл с паролем почтового сервера %1: %2")
                     .arg(file, source.errorString());
        return std::nullopt;
    }
    // Trimmed so a trailing newline in the file does not become part of the password.
    return QString::fromUtf8(source.readAll()).trimmed();
}

} // namespace

QList<KnownOption> mailOptionNames()
{
    return {{QStringLiteral("outbox")},
            {QStringLiteral("mail-from")},
            {QStringLiteral("smtp-url")},
            {QStringLiteral("smtp-user")},
            {QStringLiteral("smtp-password-file")}};
}

std::optional<MailSettings> readMailOptions(const CommandOptions &options,
                                            const QString &stateDirectory, QString *error)
{
    MailSettings mail;
    mail.outboxDirectory = QDir::cleanPath(options.value(
        QStringLiteral("outbox"), QDir(stateDirectory).filePath(QStringLiteral("outbox"))));
    // A --mail-from value is trimmed before the check; without the option, the default held by
    // MailSettings is checked the same way.
    mail.fromAddress = options.value(QStringLiteral("mail-from"), mail.fromAddress).trimmed();
    if (!isDeliverableAddress(mail.fromAddress)) {
        *error = QStringLiteral("Некорректный адрес для «--mail-from»: «%1»").arg(mail.fromAddress);
        return std::nullopt;
    }

    const QString url = options.value(QStringLiteral("smtp-url"));
    // Without a relay, --smtp-user and the password options are not read and the settings carry no
    // smtp part.
    if (url.isEmpty())
        return mail;
    SmtpSettings smtp;
    smtp.url = QUrl(url, QUrl::StrictMode);
    if (const std::optional<QString> problem = SmtpRelay::problemWithUrl(smtp.url)) {
        *error = QStringLiteral("«--smtp-url»: %1").arg(*problem);
        return std::nullopt;
    }
    smtp.user = options.value(QStringLiteral("smtp-user"));
    const std::optional<QString> password = relayPassword(options, error);
    if (!password)
        return std::nullopt;
    smtp.password = *password;
    mail.smtp = smtp;
    return mail;
}
