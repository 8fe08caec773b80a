/*
 * Matches percent-encoded request paths against route patterns split on "/", one segment at a
 * time. Literal segments must be equal, while a "<name>" segment captures any non-empty segment,
 * decoded. match tries routes in the order they were added and returns the first whose method
 * fits, with GET routes also serving HEAD. If some pattern fitted but no method did, it reports
 * WrongMethod; if none fitted, NotFound. maxBodyBytes takes the largest limit among all patterns
 * that fit, whatever their method.
 */
#include "http/Router.h"

#include <QUrl>

namespace {

bool isParameter(const QString &segment)
{
    // At least one character must sit between the brackets, so "<>" stays a literal segment.
    return segment.size() > 2 && segment.startsWith(QLatin1Char('<'))
        && segment.endsWith(QLatin1Char('>'));
}

// Fills parameters when every segment fits.
bool fits(const QStringList &pattern, const QStringList &path, QHash<QString, QString> *parameters)
{
    if (pattern.size() != path.size())
        return false;
    QHash<QString, QString> captured;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &expected = pattern.at(i);
        if (isParameter(expected)) {
            if (path.at(i).isEmpty())
                return false;
            // Decoding happens after splitting, so "a%2Fb" is captured as "a/b" within a single
            // parameter.
            captured.insert(expected.mid(1, expected.size() - 2),
                            QUrl::fromPercentEncoding(path.at(i).toUtf8()));
        } else if (expected != path.at(i)) {
            return false;
        }
    }
    *parameters = std::move(captured);
    return true;
}

} // namespace

void Router::add(HttpMethod method, const QString &pattern, Access access, Handler handler,
                 qint64 maxBodyBytes)
{
    m_routes.push_back(
        Route{method, pattern.split(QLatin1Char('/')), access, std::move(handler), maxBodyBytes});
}

qint64 Router::maxBodyBytes(const QString &encodedPath) const
{
    const QStringList path = encodedPath.split(QLatin1Char('/'));
    qint64 largest = 0;
    for (const Route &route : m_routes) {
        QHash<QString, QString> parameters;
        if (fits(route.segments, path, &parameters))
            largest = qMax(largest, route.maxBodyBytes);
    }
    // A path that no pattern fits, or one whose fitting routes all have a limit of zero or less,
    // gets defaultMaxBodyBytes.
    return largest > 0 ? largest : defaultMaxBodyBytes;
}

RouteMatch Router::match(HttpMethod method, const QString &encodedPath) const
{
    const QStringList path = encodedPath.split(QLatin1Char('/'));
    RouteMatch result;
    for (const Route &route : m_routes) {
        QHash<QString, QString> parameters;
        if (!fits(route.segments, path, &parameters))
            continue;
        // HEAD asks what GET would answer, without the body.
        if (route.method == method
            || (method == HttpMethod::Head && route.method == HttpMethod::Get))
            return RouteMatch{RouteMatch::Outcome::Found, &route, std::move(parameters)};
        result.outcome = RouteMatch::Outcome::WrongMethod;
    }
    return result;
}
