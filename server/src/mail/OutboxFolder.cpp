/*
 * Writes each claimed message as an .eml file in a folder only the owner may read. The folder is
 * created on first use. Each delivery writes a hidden temporary file named after the claim,
 * flushes and fsyncs it, and only then renames it over the final name. Because the final name
 * depends only on the message, a repeated delivery replaces the earlier file.
 */
#include "mail/OutboxFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool ensurePrivateFolder(const QString &path)
{
    // An existing folder is used as it is found; owner-only permissions are set only when this
    // code creates it.
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path) && QFile::setPermissions(path, ownerOnly | QFileDevice::ExeOwner);
}

} // namespace

OutboxFolder::OutboxFolder(QString directory)
    : m_directory(std::move(directory))
{}

QString OutboxFolder::fileNameFor(const ClaimedMail &mail)
{
    QString moment = mail.createdAt;
    // The dashes and colons of createdAt are dropped, and the id is zero-padded to nine digits: id
    // 42 becomes 000000042.
    moment.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    return QStringLiteral("%1-%2.eml").arg(moment).arg(mail.id, 9, 10, QLatin1Char('0'));
}

QString OutboxFolder::deliver(const ClaimedMail &mail, const std::atomic<bool> &)
{
    if (!ensurePrivateFolder(m_directory))
        return QStringLiteral("cannot create the outbox folder %1").arg(m_directory);

    const QDir folder(m_directory);
    const QString finalPath = folder.filePath(fileNameFor(mail));
    // Unique per claim: a sender whose lease ran out may still be writing its own copy.
    const QString temporaryPath
        = folder.filePath(QStringLiteral(".%1.%2.tmp").arg(fileNameFor(mail), mail.claimToken));
    QFile file(temporaryPath);
    // NewOnly fails if the temporary file already exists, so two claims never write into one file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return QStringLiteral("cannot create %1: %2").arg(temporaryPath, file.errorString());
    // A short write, a failed flush or a failed fsync all count as failure before the rename is
    // tried.
    const bool written = file.write(mail.content) == mail.content.size() && file.flush()
        && ::fsync(file.handle()) == 0;
    file.close();
    // On POSIX, rename replaces an existing final file in one step. On any failure the temporary
    // file is removed, so a failed attempt leaves nothing behind.
    if (!written
        || std::rename(QFile::encodeName(temporaryPath).constData(),
                       QFile::encodeName(finalPath).constData())
            != 0) {
        QFile::remove(temporaryPath);
        return QStringLiteral("cannot write %1").arg(finalPath);
    }
    return {};
}
