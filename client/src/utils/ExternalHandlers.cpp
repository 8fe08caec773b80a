#include "utils/ExternalHandlers.h"

#include <QDesktopServices>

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
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace ExternalHandlers
