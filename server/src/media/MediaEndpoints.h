#pragma once

#include "http/ApiResponse.h"

#include <QString>

class Router;

// The lesson videos as a CDN: GET and HEAD /<audience>/<file> from the media folder, with
// single byte ranges, no sign-in (the program's video cache sends none). A larger operator
// serves the same folder from the reverse proxy or a CDN instead.
class MediaEndpoints
{
public:
    explicit MediaEndpoints(QString mediaDirectory);

    void registerRoutes(Router &router) const;

private:
    ApiResponse serve(const QString &audience, const QString &fileName,
                      const QByteArray &rangeHeader) const;

    QString m_directory;
};
