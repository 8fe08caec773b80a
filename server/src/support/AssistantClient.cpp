/*
 * Sends a conversation to a chat-completion service and turns the HTTP reply into an
 * AssistantOutcome. ask builds the message list, with the system prompt first and then the turns
 * in order, posts it through the owned QNetworkAccessManager and returns the future of a shared
 * QPromise. The finished handler runs outcomeOf, completes the promise and schedules the reply for
 * deletion. A downloadProgress handler aborts bodies over largestBody; that abort and the transfer
 * timeout both reach outcomeOf as a cancelled operation.
 */
#include "support/AssistantClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

namespace {

QJsonObject message(const QString &role, const QString &content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

AssistantOutcome outcomeOf(QNetworkReply *reply)
{
    // Both the size abort in ask and Qt's transfer timeout end the reply with
    // OperationCanceledError, hence one message for the two.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return {{}, QStringLiteral("no answer in time or body too large")};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failure with no HTTP status never reached the service; an error status is reported by the
    // next check instead.
    if (reply->error() != QNetworkReply::NoError && status == 0)
        return {{}, QStringLiteral("network error %1").arg(int(reply->error()))};
    if (status != 200)
        return {{}, QStringLiteral("status %1").arg(status)};
    // A body that is not a JSON object gives an empty object here, so it ends as "answer without
    // text" and not as an exception.
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    const QString text = body.value(QStringLiteral("choices"))
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(QStringLiteral("message"))
                             .toObject()
                             .value(QStringLiteral("content"))
                             .toString()
                             .trimmed();
    if (text.isEmpty())
        return {{}, QStringLiteral("answer without text")};
    // Cut to the first longestReply characters, 4000 UTF-16 units.
    return {text.left(AssistantClient::longestReply), {}};
}

} // namespace

AssistantClient::AssistantClient()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
    // The key goes only to the address the operator gave, never on to one it redirects to.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

AssistantClient::~AssistantClient() = default;

QString AssistantClient::systemPrompt(FaqAudience asker)
{
    const QString who = asker == FaqAudience::Parent
        ? QStringLiteral("Сейчас пишет родитель подростка.")
        : QStringLiteral("Сейчас пишет подросток; обращайся к нему на «ты».");
    return QStringLiteral(
               "Ты — помощник программы «Тивола» о безопасном и уважительном общении в интернете "
               "для подростков и их родителей. %1 Отвечай по-русски, коротко (не больше шести "
               "предложений), бережно, без осуждения и без нотаций. Говори только о темах "
               "программы: травля и конфликты в сети, личные данные и приватность, незнакомцы и "
               "груминг, мошенничество, время в сети и игры, отношения с родителями и "
               "сверстниками, чувства и настроение. На вопросы не по этим темам вежливо ответь, "
               "что помогаешь только с ними. Не ставь диагнозов, не давай медицинских и "
               "юридических заключений, не проси имён, адресов, телефонов и паролей. Если "
               "человеку угрожает опасность или он думает причинить себе вред, посоветуй сразу "
               "обратиться к взрослому, которому он доверяет, позвонить на детский телефон "
               "доверия 8-800-2000-122 (бесплатно, анонимно, круглосуточно) или по номеру 112.")
        .arg(who);
}

QFuture<AssistantOutcome> AssistantClient::ask(const AssistantSettings &settings, FaqAudience asker,
                                               const QList<AssistantTurn> &conversation)
{
    QJsonArray messages{message(QStringLiteral("system"), systemPrompt(asker))};
    for (const AssistantTurn &turn : conversation) {
        // A bot turn is sent as "assistant" and every other turn as "user", in conversation order.
        messages.append(message(turn.fromBot ? QStringLiteral("assistant") : QStringLiteral("user"),
                                turn.text));
    }
    QJsonObject body{{QStringLiteral("messages"), messages},
                     {QStringLiteral("max_tokens"), 600},
                     {QStringLiteral("temperature"), 0.3}};
    // With no model set the field is left out entirely.
    if (!settings.model.isEmpty())
        body.insert(QStringLiteral("model"), settings.model);

    QNetworkRequest request(settings.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!settings.apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + settings.apiKey.toUtf8());
    // The timeout is converted to milliseconds: 10 seconds becomes 10000.
    request.setTransferTimeout(int(std::chrono::milliseconds(settings.timeout).count()));

    // Shared ownership keeps the promise alive in the finished handler after ask has returned.
    auto promise = std::make_shared<QPromise<AssistantOutcome>>();
    promise->start();
    QNetworkReply *reply
        = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // received is the byte count so far; past 1048576 the reply is aborted and stops reading.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > largestBody)
            reply->abort();
    });
    // reply is the context object, so the connection goes away with the reply, which is deleted
    // only after the result has been delivered.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise] {
        promise->addResult(outcomeOf(reply));
        promise->finish();
        reply->deleteLater();
    });
    return promise->future();
}
