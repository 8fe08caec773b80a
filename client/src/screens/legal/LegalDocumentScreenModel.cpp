/*
 * Loads one legal document by its slug and prepares it for display. runLoad fetches the document
 * and, on success, stores its version date and its content with the repeated header removed by
 * stripEmbeddedHeader. On failure it stores the load-failed text as errorText instead.
 */
#include "screens/legal/LegalDocumentScreenModel.h"

#include "services/ApiService.h"
#include "services/CallOutcome.h"
#include "utils/Json.h"

#include <QPointer>
#include <QUrl>

QString LegalDocumentScreenModel::stripEmbeddedHeader(const QString &content)
{
    const QStringList lines = content.split(QLatin1Char('\n'));
    qsizetype i = 0;
    const auto skipBlank = [&] {
        while (i < lines.size() && lines.at(i).trimmed().isEmpty())
            ++i;
    };
    const QString heading = lines.value(0).trimmed().toUpper();
    if (heading.contains(QStringLiteral("ПОЛИТИК"))
        || heading.contains(QStringLiteral("ПОЛЬЗОВАТЕЛ"))
        || heading.contains(QStringLiteral("СОГЛАШ")))
        i = 1;
    skipBlank();
    // Each step skips its line only when that line matches, so a missing part is tolerated, but
    // the parts are expected in this order: heading, product line, date.
    if (i < lines.size() && lines.at(i).contains(QStringLiteral("Тивола")))
        ++i;
    skipBlank();
    if (i < lines.size() && lines.at(i).contains(QStringLiteral("Дата вступления")))
        ++i;
    skipBlank();
    // For example, "HEADING", a blank line, the product line, the date line and a blank line,
    // followed by the text, leaves only the text.
    return lines.mid(i).join(QLatin1Char('\n'));
}

void LegalDocumentScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> LegalDocumentScreenModel::runLoad()
{
    const QPointer<LegalDocumentScreenModel> self(this);
    // The slug is one path segment whatever it holds.
    const QString path
        = QStringLiteral("/legal/") + QString::fromLatin1(QUrl::toPercentEncoding(m_slug));
    const auto answer = co_await outcomeOf(ApiService::get(path), loadFailed);
    if (!self)
        co_return;
    m_loading = false;
    if (answer.succeeded) {
        // A successful load clears any error text left from an earlier failed attempt.
        m_errorText.clear();
        m_versionDate = Json::textOr(*answer.value, QStringLiteral("version_date"));
        m_content = stripEmbeddedHeader(Json::textOr(*answer.value, QStringLiteral("content")));
    } else {
        m_errorText = answer.failure;
    }
    Q_EMIT changed();
}
