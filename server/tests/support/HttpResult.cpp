#include "HttpResult.h"

#include <QJsonDocument>

namespace testsupport {

QJsonObject HttpResult::json() const
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace testsupport
