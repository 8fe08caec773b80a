/*
 * Sends a claimed message through the configured relay, using a fresh libcurl easy handle for each
 * delivery. The envelope sender is the configured from address and the single recipient comes from
 * the claim. A read callback streams the body from memory. TLS is required unless the relay is on
 * loopback, where it is only attempted. A progress callback polls the shared stopping flag so that
 * shutdown aborts a running transfer. Connect and total timeouts bound each attempt.
 * problemWithUrl checks an operator-supplied URL before any of this is used.
 */
#include "mail/SmtpRelay.h"

#include <QHostAddress>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace {

// Seconds allowed to reach the relay before the attempt fails.
constexpr long connectSeconds = 15;
// Shorter than the lease MailSender takes, so a slow relay never sees the message twice.
constexpr long wholeDeliverySeconds = 120;

struct Upload
{
    // Refers to the claim's content, which stays alive in deliver until curl_easy_perform returns;
    // sent is the offset already handed to curl.
    const QByteArray &content;
    qsizetype sent = 0;
};

size_t readContent(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    // Copies the smaller of curl's buffer and what is left. A return of 0 once sent reaches the
    // size tells curl the body is complete.
    const size_t chunk = qMin(size * count, size_t(upload->content.size() - upload->sent));
    std::memcpy(buffer, upload->content.constData() + upload->sent, chunk);
    upload->sent += qsizetype(chunk);
    return chunk;
}

int abortWhenStopping(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const std::atomic<bool> *>(userData)->load() ? 1 : 0;
}

bool isLoopback(const QUrl &url)
{
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace

SmtpRelay::SmtpRelay(SmtpSettings settings, QString fromAddress)
    : m_settings(std::move(settings)),
      m_fromAddress(std::move(fromAddress))
{
    // Once per process, before any thread uses libcurl.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

std::optional<QString> SmtpRelay::problemWithUrl(const QUrl &url)
{
    const QString scheme = url.scheme();
    // An invalid URL, a missing host or any scheme other than smtp or smtps is refused with a
    // message for the operator.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("smtps") && scheme != QLatin1String("smtp"))) {
        return QStringLiteral("адрес почтового сервера должен иметь вид smtps://host:465 или "
                              "smtp://host:587");
    }
    // Credentials belong in SmtpSettings; a URL carrying user info is refused.
    if (!url.userInfo().isEmpty())
        return QStringLiteral("имя и пароль не указываются в адресе почтового сервера");
    return std::nullopt;
}

QString SmtpRelay::deliver(const ClaimedMail &mail, const std::atomic<bool> &stopping)
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    // Without a handle nothing is attempted, and the message is reported as failed.
    if (!curl)
        return QStringLiteral("libcurl could not start");
    const QByteArray url = m_settings.url.toEncoded();
    const QByteArray from = "<" + m_fromAddress.toLatin1() + ">";
    const QByteArray to = "<" + mail.recipient.toLatin1() + ">";
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    // The recipient list and the upload state are used by curl during perform, so they live in
    // this scope until it returns.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, to.constData()), curl_slist_free_all);
    Upload upload{mail.content};
    char error[CURL_ERROR_SIZE] = {};

    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Loopback relays may run without TLS (CURLUSESSL_TRY); any other relay must use TLS or the
    // transfer fails.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     isLoopback(m_settings.url) ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    // With an empty user no credentials are set, and no login is attempted.
    if (!user.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readContent);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    // The exact body size is declared for the upload.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.content.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, wholeDeliverySeconds);
    // Timeouts without signals, as libcurl needs when it runs outside the main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Progress callbacks run only when NOPROGRESS is off; without this the stopping check would
    // never be called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stopping);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return {};
    // Uses curl's detailed message when one was written, otherwise the generic text for the result
    // code.
    return QStringLiteral("SMTP: %1")
        .arg(QString::fromUtf8(std::strlen(error) > 0 ? error : curl_easy_strerror(result)));
}
