/*
 * Passes addresses to the desktop's handlers or, when a test has set one, to a replacement
 * function kept in a function-local static. Web addresses must pass UrlPolicy first, and on Unix
 * desktops other than macOS they fall back to xdg-open.
 */
#include "utils/ExternalHandlers.h"

#include "config/UrlPolicy.h"

#include <QDesktopServices>
#include <QProcess>

namespace ExternalHandlers {

namespace {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> replacement;
    return replacement;
}

} // namespace

bool open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    // A set replacement takes the place of the system entirely.
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

QUrl telephoneLink(const QString &number)
{
    QString digits;
    for (const QChar c : number) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    // "(12) 3-4" becomes tel:1234; text with no digits yields an empty QUrl, which open() rejects.
    return digits.isEmpty() ? QUrl() : QUrl(QStringLiteral("tel:") + digits);
}

bool call(const QString &number)
{
    return open(telephoneLink(number));
}

bool openWebAddress(const QUrl &url)
{
    if (!UrlPolicy::allowsFetching(url))
        return false;
    if (open(url))
        return true;
    // With a replacement set, its refusal is final and no process is started.
    if (opener())
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
#else
    return false;
#endif
}

void setOpener(std::function<bool(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace ExternalHandlers
