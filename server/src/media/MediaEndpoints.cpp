/*
 * Serves the video files under <media>/<audience>/ without sign-in, with one route per audience. A
 * file name is accepted only if the folder listing contains it. The file's size and the Range
 * header then decide between a 200, 206 or 416 answer. The body is described as a file slice that
 * the HTTP layer sends. Every way of not finding the file gives the same not-found error.
 */
#include "media/MediaEndpoints.h"

#include "http/Router.h"
#include "media/ByteRange.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each name is both a route prefix and a subfolder of the media directory.
const QStringList audiences{QStringLiteral("teen"), QStringLiteral("parent")};

ApiResponse notFound()
{
    return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Видео не найдено"));
}

} // namespace

MediaEndpoints::MediaEndpoints(QString mediaDirectory)
    : m_directory(std::move(mediaDirectory))
{}

void MediaEndpoints::registerRoutes(Router &router) const
{
    // The route lambdas capture this, so this object must outlive the router's use of them.
    for (const QString &audience : audiences) {
        router.add(HttpMethod::Get, QStringLiteral("/%1/<file>").arg(audience), Access::Anonymous,
                   [this, audience](const ApiRequest &request) -> HandlerResult {
                       return serve(audience, request.pathParameters.value(QStringLiteral("file")),
                                    request.header("range"));
                   });
    }
}

ApiResponse MediaEndpoints::serve(const QString &audience, const QString &fileName,
                                  const QByteArray &rangeHeader) const
{
    // With no media directory configured, every request is answered as not found.
    if (m_directory.isEmpty())
        return notFound();
    // The name must be one the folder itself lists, so no request can name a path outside it.
    const QDir folder(QDir(m_directory).filePath(audience));
    // A name with a slash or .. never appears in a listing, so it is rejected here.
    if (!folder.entryList(QDir::Files | QDir::Readable).contains(fileName))
        return notFound();
    const QFileInfo file(folder.filePath(fileName));

    // The Range header is read against the size of the listed file.
    const ByteRange range = byteRangeOf(rangeHeader, file.size());
    ApiResponse response;
    response.contentType = QByteArrayLiteral("video/mp4");
    response.headers.append({QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes")});
    const QByteArray size = QByteArray::number(file.size());
    switch (range.outcome) {
    case ByteRange::Outcome::Unsatisfiable:
        response = ApiResponse::error(StatusCode::RangeNotSatisfiable,
                                      QStringLiteral("Запрошенный диапазон вне файла"));
        response.headers.append({QByteArrayLiteral("Content-Range"), "bytes */" + size});
        return response;
    case ByteRange::Outcome::Part:
        response.status = StatusCode::PartialContent;
        // For first 500 and length 500 on a 1000-byte file this gives bytes 500-999/1000; the end
        // is inclusive.
        response.headers.append({QByteArrayLiteral("Content-Range"),
                                 "bytes " + QByteArray::number(range.first) + '-'
                                     + QByteArray::number(range.first + range.length - 1) + '/'
                                     + size});
        break;
    case ByteRange::Outcome::WholeFile:
        break;
    }
    // For WholeFile, byteRangeOf has set first to 0 and length to the file size, so the same slice
    // sends the whole file.
    response.file = FileSlice{file.absoluteFilePath(), range.first, range.length};
    return response;
}
