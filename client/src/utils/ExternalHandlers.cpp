#include "ExternalHandlers.h"

#include <QDesktopServices>

namespace ExternalHandlers {

bool open(const QUrl &url)
{
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace ExternalHandlers
