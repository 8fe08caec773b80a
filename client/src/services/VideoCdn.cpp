/*
 * Turns a lesson's video reference into the CDN address it streams from and the name it is cached
 * under. Both go through normalizeKey, so a full address and a bare file name of one video give
 * the same name. The role's audience folder is put in front of the name, and isSafeStorageKey
 * screens each key before it is used as a file name.
 */
#include "services/VideoCdn.h"

#include "config/CdnConfig.h"
#include "config/UrlPolicy.h"

#include <QUrl>

namespace {

const QString parentFolder = QStringLiteral("parent");
const QString teenFolder = QStringLiteral("teen");

bool isAbsoluteWebAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// The path's segments as the URL spells them, each decoded on its own, so an encoded "/" stays
// inside its segment.
QStringList decodedPathSegments(const QUrl &url)
{
    // The path is split while still encoded, so "/x/a%2Fb.mp4" gives the segments "x" and
    // "a/b.mp4" rather than three segments.
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (!segments.isEmpty() && segments.first().isEmpty())
        segments.removeFirst(); // the path's leading "/"
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

bool isSafeCharacter(QChar c)
{
    // Letters and marks are judged by Unicode, so Cyrillic names pass, while "/", "\" and ":" are
    // not in the list and so never do.
    return c.isLetterOrNumber() || c.isMark() || QStringLiteral("._-()+ ").contains(c);
}

} // namespace

QString VideoCdn::normalizeKey(const QString &value)
{
    QString name = value.trimmed();
    if (isAbsoluteWebAddress(name)) {
        const QStringList segments = decodedPathSegments(QUrl(name));
        if (!segments.isEmpty())
            name = segments.last();
    }
    // This also cuts a decoded segment such as "a/b.mp4" down to "b.mp4", and a name without "/"
    // stays whole because lastIndexOf gives -1.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.startsWith(QChar(0x041F)) || name.startsWith(QChar(0x043F)))
        name.remove(0, 1);
    return name;
}

QString VideoCdn::audienceFolder(const QString &role)
{
    return role.toLower() == parentFolder ? parentFolder : teenFolder;
}

QString VideoCdn::cacheStorageKey(const QString &value, const QString &role)
{
    const QString name = normalizeKey(value);
    if (name.isEmpty())
        return {};
    const QString key = audienceFolder(role) + QStringLiteral("__") + name;
    return isSafeStorageKey(key) ? key : QString();
}

QString VideoCdn::lessonUrl(const QString &value, const QString &role)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (isAbsoluteWebAddress(trimmed))
        return UrlPolicy::allowsFetching(QUrl(trimmed)) ? trimmed : QString();
    const QString name = normalizeKey(trimmed);
    if (!name.toLower().endsWith(QLatin1String(".mp4")))
        return {};
    return CdnConfig::baseUrl() + QLatin1Char('/') + audienceFolder(role) + QLatin1Char('/') + name;
}

bool VideoCdn::cacheMatchesStream(const QString &key, const QString &url)
{
    if (key.startsWith(parentFolder + QStringLiteral("__")))
        return url.contains(QStringLiteral("/parent/"));
    if (key.startsWith(teenFolder + QStringLiteral("__")))
        return url.contains(QStringLiteral("/teen/"));
    // For keys without an audience prefix, an address that cannot be parsed counts as a match, and
    // a parsed one matches only when no path segment is exactly parent or teen.
    const QUrl parsed(url);
    if (!parsed.isValid())
        return true;
    const QStringList segments = decodedPathSegments(parsed);
    return !segments.contains(parentFolder) && !segments.contains(teenFolder);
}

bool VideoCdn::isSafeStorageKey(const QString &key)
{
    if (!key.toLower().endsWith(QLatin1String(".mp4")) || key.contains(QLatin1String("..")))
        return false;
    return std::all_of(key.cbegin(), key.cend(), isSafeCharacter);
}
