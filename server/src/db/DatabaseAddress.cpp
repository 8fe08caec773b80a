#include "db/DatabaseAddress.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw DatabaseError(message.toStdString());
}

bool namesPostgres(const QString &scheme)
{
    return scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres");
}

} // namespace

DatabaseAddress DatabaseAddress::parse(const QString &text)
{
    static const QRegularExpression urlScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch scheme = urlScheme.match(text);
    DatabaseAddress address;
    if (!scheme.hasMatch()) {
        address.m_filePath = text;
        return address;
    }
    if (!namesPostgres(scheme.captured(1).toLower())) {
        refuse(QStringLiteral("Неизвестный вид адреса базы данных «%1»: укажите путь к файлу "
                              "SQLite или адрес postgresql://пользователь@сервер:порт/база")
                   .arg(scheme.captured(1)));
    }

    // user[:password]@host[:port]/name, each part optional but the name; IPv6 hosts in [].
    static const QRegularExpression postgres(QStringLiteral(
        R"(^[^:]+://(?:([^:@/]*)(:[^@/]*)?@)?(\[[^\]/]*\]|[^:/?#]*)(?::(\d{1,5}))?/([^?#]*)$)"));
    const QRegularExpressionMatch parts = postgres.match(text);
    if (!parts.hasMatch()) {
        if (text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#'))) {
            refuse(QStringLiteral("Адрес базы данных не должен содержать параметров после «?» "
                                  "или «#»: задайте их переменными окружения (PGSSLMODE и др.)"));
        }
        // Not repeated back: a mistyped address may still hold a password.
        refuse(QStringLiteral("Некорректный адрес базы данных: нужен вид "
                              "postgresql://пользователь@сервер:порт/база"));
    }
    // The password group includes its ':', so even "app:@host/db" with an empty password is
    // refused.
    if (parts.capturedLength(2) > 0) {
        refuse(QStringLiteral("Пароль в адресе базы данных не допускается: задайте его в "
                              "переменной окружения PGPASSWORD или в файле ~/.pgpass"));
    }
    const auto decoded
        = [&parts](int part) { return QUrl::fromPercentEncoding(parts.captured(part).toUtf8()); };
    const QString name = decoded(5);
    if (name.isEmpty())
        refuse(QStringLiteral("В адресе базы данных не указано имя базы: …/имя_базы"));
    // An absent port becomes -1; the pattern allows up to five digits, so 0 and values above 65535
    // are caught here.
    const int port = parts.captured(4).isEmpty() ? -1 : parts.captured(4).toInt();
    if (port == 0 || port > 65535)
        refuse(QStringLiteral("Некорректный порт в адресе базы данных: %1").arg(port));

    address.m_engine = Engine::Postgres;
    // Brackets of an IPv6 host are removed after decoding: "[::1]" becomes "::1"; an empty host
    // stays empty.
    address.m_host = decoded(3).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    address.m_port = port;
    address.m_user = decoded(1);
    address.m_databaseName = name;
    return address;
}
