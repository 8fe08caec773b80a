/*
 * Answers support-chatbot questions from teens and parents through a fixed chain, and serves the
 * history and "Помогло?" feedback routes beside it. A question is first checked and screened; then
 * the reference base (FaqIndex, built once from FaqStore) is tried. If the base has no answer, or
 * the rules put the assistant first, the question goes to the assistant service, within a daily
 * per-person limit kept by ChatbotStore. Every answer, whichever tier gives it, goes through
 * answer(), which stores the exchange and marks it as waiting for feedback. The assistant's reply
 * is screened again before anyone sees it.
 */
#include "support/ChatbotEndpoints.h"

#include "support/AssistantSettings.h"
#include "support/FaqStore.h"
#include "support/SupportAccess.h"

#include "http/Router.h"
#include "learning/LearningRules.h"
#include "safety/SafetyScreening.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChatbot, "tivola.chatbot")

namespace {

using SupportRules::Tier;

// Only the history route sends this text, so the client can tell which tier is behind the bot.
QString disclaimer(bool assistantOn)
{
    return assistantOn ? QStringLiteral("Отвечает помощник на основе ИИ. Это не специалист: в "
                                        "трудной ситуации поговори с тем, кому доверяешь, или "
                                        "позвони 8-800-2000-122.")
                       : QStringLiteral("ИИ-помощник сейчас не подключён: отвечает справочник, "
                                        "а если он не поможет — наставник.");
}

// Sent when the base finds nothing and no assistant address is configured.
const QString nothingFoundNoAssistant = QStringLiteral(
    "В справочнике пока нет ответа на этот вопрос, а ИИ-помощник сейчас не подключён. Можно "
    "спросить другими словами или отметить «Нет, нужен человек» — так вопрос дойдёт до "
    "наставника.");
// Sent when the base finds nothing and the day's reservation of an assistant answer was refused.
const QString nothingFoundLimitReached = QStringLiteral(
    "Лимит ИИ-помощника на сегодня исчерпан, а в справочнике ответа на этот вопрос нет. Можно "
    "спросить другими словами или отметить «Нет, нужен человек» — так вопрос дойдёт до "
    "наставника.");
// Sent when the service failed and the base had no fallback entry.
const QString assistantSilent = QStringLiteral(
    "ИИ-помощник сейчас не отвечает, а в справочнике ответа на этот вопрос нет. Можно попробовать "
    "чуть позже или отметить «Нет, нужен человек» — так вопрос дойдёт до наставника.");
// Sent in place of an assistant reply that the safety screen caught.
const QString assistantWithheld = QStringLiteral(
    "Не получилось подобрать безопасный ответ. Если сейчас тяжело — поговори с тем, кому "
    "доверяешь, или позвони 8-800-2000-122 (бесплатно, анонимно, круглосуточно). Можно отметить "
    "«Нет, нужен человек» — так вопрос дойдёт до наставника.");

} // namespace

// A snapshot of the question taken when it arrives. It is copied into the continuation that runs
// once the service replies, so none of it depends on the request still existing.
struct ChatbotEndpoints::Question
{
    qint64 userId = 0;
    FaqAudience asker = FaqAudience::Teen;
    QString text;
    // Fixed when the question arrives, so a later release of the reservation hits the same usage
    // row even if the programme day changes while the service is answering.
    QDate day;
    bool assistantOn = false;
};

ChatbotEndpoints::ChatbotEndpoints(const Database &database)
    : m_database(database),
      m_store(database),
      m_clock(database)
{}

ChatbotEndpoints::~ChatbotEndpoints() = default;

// Builds the index from the stored base on the first call and then reuses it. Entries added to
// faq_entries afterwards are not seen by this instance's index.
const FaqIndex &ChatbotEndpoints::index()
{
    if (!m_index)
        m_index = std::make_unique<FaqIndex>(FaqStore(m_database).all());
    return *m_index;
}

// The usage count is read for today's programme day, so it resets when LearningRules::programmeDay
// moves on.
QJsonObject ChatbotEndpoints::counters(qint64 userId, const ChainState &chain) const
{
    const QDate day = LearningRules::programmeDay(m_clock.now());
    return {{QStringLiteral("messages_used_today"), m_store.assistantAnswersOn(userId, day)},
            {QStringLiteral("messages_limit"), SupportRules::aiMessagesPerDay},
            {QStringLiteral("mentor_unlocked"), chain.mentorUnlocked},
            {QStringLiteral("show_feedback"), chain.awaitingFeedback}};
}

// Stores the exchange before reading the chain back. Because recordExchange sets
// awaiting_feedback, show_feedback is true in every reply made here.
ApiResponse ChatbotEndpoints::answer(const Question &question, Tier tier,
                                     const QString &reply) const
{
    m_store.recordExchange(question.userId, question.text, reply, tier);
    QJsonObject body = counters(question.userId, m_store.chain(question.userId));
    body.insert(QStringLiteral("reply"), reply);
    body.insert(QStringLiteral("tier"), SupportRules::tierName(tier));
    return ApiResponse::json(body);
}

// Turns the service's outcome into a response; it runs in the continuation of the ask.
ApiResponse ChatbotEndpoints::afterAssistant(const Question &question,
                                             const std::optional<FaqIndex::Match> &faq,
                                             const AssistantOutcome &outcome) const
{
    // A failed call gives its reservation back, so it does not count against the day's limit. The
    // FAQ entry found earlier, if any, answers instead.
    if (!outcome.succeeded()) {
        qCWarning(lcChatbot) << "the assistant gave no answer:" << outcome.failure;
        m_store.releaseAssistantAnswer(question.userId, question.day);
        return faq ? answer(question, Tier::Faq, faq->entry.answer)
                   : answer(question, Tier::None, assistantSilent);
    }
    // The service is outside our hands: what it says is screened like anything people write.
    const SafetyMatchResult match = SafetyScreening::screen(outcome.reply);
    // A withheld reply keeps its reservation, so it still counts as used. The FAQ entry is not
    // offered in its place.
    if (SafetyScreening::payloadFor(match, ScreenedText::ChatbotQuestion)) {
        qCWarning(lcChatbot) << "an assistant answer was withheld by the safety screen, pattern"
                             << match.patternId;
        return answer(question, Tier::None, assistantWithheld);
    }
    return answer(question, Tier::Ai, outcome.reply);
}

// All four routes accept only people with an asker audience. Staff get
// SupportAccess::notForStaff().
void ChatbotEndpoints::registerRoutes(Router &router)
{
    router.add(HttpMethod::Post, QStringLiteral("/api/chatbot"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult {
                   const std::optional<FaqAudience> asker = SupportAccess::askerOf(*request.user);
                   if (!asker)
                       return SupportAccess::notForStaff();
                   const QJsonValue given = request.body.value(QStringLiteral("message"));
                   // The text is trimmed before both checks, so a message of only spaces counts as
                   // empty. The length limit applies to the trimmed text, counted in QString
                   // (UTF-16) units.
                   const QString text = given.toString().trimmed();
                   if (!given.isString() || text.isEmpty())
                       return ApiResponse::error(StatusCode::UnprocessableEntity,
                                                 QStringLiteral("Напиши вопрос текстом"));
                   if (text.size() > SupportRules::longestQuestion)
                       return ApiResponse::error(
                           StatusCode::UnprocessableEntity,
                           QStringLiteral("Вопрос слишком длинный — не больше %1 символов")
                               .arg(SupportRules::longestQuestion));

                   const qint64 userId = request.user->id;
                   // A question caught by the screen is neither stored nor passed on. The reply is
                   // the current counters, with the screen's payload keys overwriting any counter
                   // key of the same name, and the chain is left as it was.
                   if (const std::optional<QJsonObject> safety = SafetyScreening::payloadFor(
                           SafetyScreening::screen(text), ScreenedText::ChatbotQuestion)) {
                       QJsonObject body = counters(userId, m_store.chain(userId));
                       for (auto it = safety->begin(); it != safety->end(); ++it)
                           body.insert(it.key(), it.value());
                       return ApiResponse::json(body);
                   }

                   // The settings are read on every question, so a change made with the setting
                   // command applies to the next question.
                   const AssistantSettings assistant = AssistantSettings::read(m_database);
                   const Question question{userId, *asker, text,
                                           LearningRules::programmeDay(m_clock.now()),
                                           assistant.configured()};
                   const ChainState chain = m_store.chain(userId);
                   // A found entry answers at once unless SupportRules::assistantFirst, given the
                   // unhelpful marks and whether the assistant is on, sends the question to the
                   // assistant first. In that case the entry is kept as the fallback.
                   const std::optional<FaqIndex::Match> faq = index().best(text, *asker);
                   if (faq
                       && !SupportRules::assistantFirst(chain.unhelpfulMarks, question.assistantOn))
                       return answer(question, Tier::Faq, faq->entry.answer);
                   if (!question.assistantOn)
                       return answer(question, Tier::None, nothingFoundNoAssistant);
                   // The count is taken before the call rather than after, so questions asked at
                   // the same time cannot go past aiMessagesPerDay. Any engaged result, meaning
                   // the new count, lets the call proceed.
                   if (!m_store.reserveAssistantAnswer(userId, question.day,
                                                       SupportRules::aiMessagesPerDay)) {
                       return faq ? answer(question, Tier::Faq, faq->entry.answer)
                                  : answer(question, Tier::None, nothingFoundLimitReached);
                   }

                   // The service gets the stored recent turns and then the new question. That
                   // question is not stored yet; answer() stores it together with the reply.
                   QList<AssistantTurn> conversation;
                   for (const ChatMessage &message :
                        m_store.history(userId, SupportRules::turnsForAssistant)) {
                       conversation.append(AssistantTurn{message.fromBot, message.content});
                   }
                   conversation.append(AssistantTurn{false, text});
                   // The continuation uses this, so the endpoints object must outlive any ask
                   // still pending.
                   return m_assistant.ask(assistant, *asker, conversation)
                       .then([this, question, faq](const AssistantOutcome &outcome) {
                           return afterAssistant(question, faq, outcome);
                       });
               });

    router.add(
        HttpMethod::Get, QStringLiteral("/api/chatbot/history"), Access::SignedIn,
        [this](const ApiRequest &request) -> HandlerResult {
            if (!SupportAccess::askerOf(*request.user))
                return SupportAccess::notForStaff();
            const qint64 userId = request.user->id;
            QJsonArray messages;
            // history() returns the newest historyShown messages, oldest first.
            for (const ChatMessage &message : m_store.history(userId, SupportRules::historyShown)) {
                messages.append(
                    QJsonObject{{QStringLiteral("role"),
                                 message.fromBot ? QStringLiteral("bot") : QStringLiteral("user")},
                                {QStringLiteral("content"), message.content},
                                {QStringLiteral("tier"), SupportRules::tierName(message.tier)},
                                {QStringLiteral("created_at"), message.createdAt}});
            }
            const bool assistantOn = AssistantSettings::read(m_database).configured();
            QJsonObject body = counters(userId, m_store.chain(userId));
            body.insert(QStringLiteral("messages"), messages);
            body.insert(QStringLiteral("bot_disclaimer"), disclaimer(assistantOn));
            body.insert(QStringLiteral("assistant_available"), assistantOn);
            return ApiResponse::json(body);
        });

    router.add(HttpMethod::Delete, QStringLiteral("/api/chatbot/history"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult {
                   if (!SupportAccess::askerOf(*request.user))
                       return SupportAccess::notForStaff();
                   // Only the messages are deleted. The marks and any mentor unlock stay, and the
                   // pending feedback is dropped.
                   m_store.clearHistory(request.user->id);
                   return ApiResponse::json(
                       {{QStringLiteral("message"), QStringLiteral("История очищена")}});
               });

    router.add(
        HttpMethod::Post, QStringLiteral("/api/chatbot/feedback"), Access::SignedIn,
        [this](const ApiRequest &request) -> HandlerResult {
            if (!SupportAccess::askerOf(*request.user))
                return SupportAccess::notForStaff();
            const QJsonValue helpful = request.body.value(QStringLiteral("helpful"));
            if (!helpful.isBool())
                return ApiResponse::error(StatusCode::UnprocessableEntity,
                                          QStringLiteral("Ответ «Помогло?» — true или false"));
            const qint64 userId = request.user->id;
            const bool assistantOn = AssistantSettings::read(m_database).configured();
            // Read before recording, so the hint is sent only when an answer was actually waiting
            // for "Помогло?"; otherwise recordFeedback changes nothing.
            const ChainState before = m_store.chain(userId);
            // The number of marks needed to unlock depends on whether the assistant is on, so it
            // is worked out from the current settings on each call.
            const ChainState after = m_store.recordFeedback(
                userId, helpful.toBool(), SupportRules::unhelpfulMarksToUnlock(assistantOn));
            QJsonObject body{{QStringLiteral("mentor_unlocked"), after.mentorUnlocked}};
            if (before.awaitingFeedback) {
                body.insert(QStringLiteral("hint"),
                            SupportRules::feedbackHint(helpful.toBool(), after.unhelpfulMarks,
                                                       after.mentorUnlocked, assistantOn));
            }
            return ApiResponse::json(body);
        });
}
