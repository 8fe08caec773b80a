/*
 * Builds the guardian pages as complete HTML documents. Every page goes through page, which
 * inlines the one style sheet, escapes the heading and adds the response headers. The
 * Content-Security-Policy carries a style hash computed from the same bytes that are inlined. The
 * body HTML that page receives is written as given, so callers escape every value they put into
 * it.
 */
#include "accounts/GuardianConsentPage.h"

#include <QCryptographicHash>

namespace GuardianConsentPage {

namespace {

// Any change here also changes the hash in the policy, since both come from these bytes. The style
// must stay ASCII so that the UTF-8 page carries exactly the bytes that were hashed.
const QByteArray style = QByteArrayLiteral(
    "body{margin:0;background:#fff8f0;color:#3d405b;font:16px/1.5 sans-serif}"
    "main{max-width:40em;margin:0 auto;padding:1.5em}"
    "h1{font-size:1.5em}"
    "details{margin:.75em 0;background:#fffefe;border:1px solid #d7ccc8;border-radius:8px;"
    "padding:.5em 1em}"
    "summary{cursor:pointer;font-weight:600}"
    ".document{white-space:pre-wrap;font-size:.9em}"
    "button{margin:1em 0;padding:.75em 1.5em;border:0;border-radius:8px;background:#e07a5f;"
    "color:#fff;font-size:1em;cursor:pointer}"
    ".note{color:#6d6875;font-size:.9em}");

QByteArray contentSecurityPolicy()
{
    // The policy is computed once. The sha256 source lets the browser apply only this inline
    // style, default-src 'none' blocks everything else, and form-action 'self' lets the form post
    // only back to this origin.
    static const QByteArray policy = "default-src 'none'; style-src 'sha256-"
        + QCryptographicHash::hash(style, QCryptographicHash::Sha256).toBase64()
        + "'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
    return policy;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

ApiResponse page(StatusCode status, const QString &heading, const QString &bodyHtml)
{
    ApiResponse response;
    response.status = status;
    response.contentType = QByteArrayLiteral("text/html; charset=utf-8");
    // The multi-argument arg fills every placeholder in one pass, so a "%2" inside escaped text is
    // not replaced again; %1 fills both the title and the heading.
    response.body
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1\"><title>Тивола — %1</title><style>%2</style>"
                         "</head><body><main><h1>%1</h1>\n%3\n</main></body></html>\n")
              .arg(escaped(heading), QString::fromLatin1(style), bodyHtml)
              .toUtf8();
    response.headers = {
        {QByteArrayLiteral("Content-Security-Policy"), contentSecurityPolicy()},
        {QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")},
        {QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY")},
        {QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer")},
        {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")},
    };
    return response;
}

QString documentDetails(const QList<LegalDocument> &documents)
{
    QString html;
    for (const LegalDocument &document : documents) {
        // Each document is collapsed behind its title, and its plain-text content is escaped, with
        // pre-wrap keeping its line breaks.
        html += QStringLiteral("<details><summary>%1</summary><div class=\"document\">%2</div>"
                               "</details>\n")
                    .arg(escaped(document.title), escaped(document.content));
    }
    return html;
}

} // namespace

// confirmPath is escaped here as well because it carries the token taken from the request path.
ApiResponse ask(const PendingRegistration &registration, const QString &confirmPath,
                const QList<LegalDocument> &documents)
{
    const QString body
        = QStringLiteral(
              "<p><strong>%1</strong> (%2) регистрируется в программе «Тивола» — социальной "
              "программе о безопасном и уважительном общении в интернете для подростков и их "
              "родителей — и указал(а) вас как законного представителя.</p>\n"
              "<p>Нажимая кнопку, вы как законный представитель подростка:</p>\n<ul>"
              "<li>разрешаете ему или ей зарегистрироваться и пользоваться программой: "
              "видеокурсом с тестами, дневником настроения, упражнениями, чат-ботом поддержки и "
              "вопросами наставникам;</li>"
              "<li>принимаете Пользовательское соглашение;</li>"
              "<li>даёте согласие на обработку персональных данных подростка (адрес электронной "
              "почты, имя, дата рождения, записи и сообщения в программе) в соответствии с "
              "Политикой конфиденциальности.</li></ul>\n"
              "%3"
              "<form method=\"post\" action=\"%4\"><button type=\"submit\">Подтверждаю "
              "согласие</button></form>\n"
              "<p class=\"note\">Если вы не знаете, о ком речь, просто закройте эту страницу: "
              "без вашего подтверждения аккаунт не будет создан.</p>")
              .arg(escaped(registration.displayName), escaped(registration.email),
                   documentDetails(documents), escaped(confirmPath));
    return page(StatusCode::Ok, QStringLiteral("Согласие законного представителя"), body);
}

// Only the display name comes from the registration, and it is escaped like every other value.
ApiResponse confirmed(const PendingRegistration &registration)
{
    return page(StatusCode::Ok, QStringLiteral("Согласие подтверждено"),
                QStringLiteral("<p>Спасибо! %1 может завершить регистрацию: ввести в программе "
                               "«Тивола» код из своего письма.</p>")
                    .arg(escaped(registration.displayName)));
}

// Answers 404 for any token that no longer finds a registration, whatever the reason.
ApiResponse invalidLink()
{
    return page(StatusCode::NotFound, QStringLiteral("Ссылка недействительна"),
                QStringLiteral("<p>Согласие по этой ссылке уже подтверждено, срок её действия "
                               "истёк или подросток запросил новую ссылку — тогда она пришла "
                               "отдельным письмом.</p>"));
}

} // namespace GuardianConsentPage
