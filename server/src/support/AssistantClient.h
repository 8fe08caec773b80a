#pragma once

#include "support/AssistantSettings.h"
#include "support/FaqEntry.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// One earlier message of the conversation, as the service takes it.
struct AssistantTurn
{
    bool fromBot = false;
    QString text;
};

// What came back: the reply, or why there is none (for the log; never shown, never the key).
struct AssistantOutcome
{
    QString reply;
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Asks the operator's chat-completion service: a POST of {"model", "messages", …} with the key as
// a bearer token, the answer read from choices[0].message.content. The system prompt keeps the
// service on the programme's subjects and tells it who is asking. Runs on the calling thread's
// event loop; the future finishes there, with a failure for every way the service can let the
// question down (refused, broken, slow, empty).
class AssistantClient
{
public:
    AssistantClient();
    ~AssistantClient();

    QFuture<AssistantOutcome> ask(const AssistantSettings &settings, FaqAudience asker,
                                  const QList<AssistantTurn> &conversation);

    static QString systemPrompt(FaqAudience asker);

    // A longer answer is cut; a larger body is not read.
    static constexpr qsizetype longestReply = 4000;
    static constexpr qint64 largestBody = 1024 * 1024;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};
