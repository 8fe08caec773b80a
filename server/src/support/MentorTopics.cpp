/*
 * Holds the fixed list of request topics and looks labels up by key with a linear scan. A key
 * counts as known exactly when its label is non-empty.
 */
#include "support/MentorTopics.h"

namespace MentorTopics {

const QList<MentorTopic> &all()
{
    // Built once on first call; C++ initialises function-local statics in a thread-safe way.
    static const QList<MentorTopic> topics{
        {QStringLiteral("cyberbullying"), QStringLiteral("Травля и оскорбления в сети")},
        {QStringLiteral("strangers"), QStringLiteral("Незнакомцы и подозрительные знакомства")},
        {QStringLiteral("privacy"), QStringLiteral("Личные данные, фото и аккаунты")},
        {QStringLiteral("scam"), QStringLiteral("Мошенничество и вымогательство")},
        {QStringLiteral("screen_time"), QStringLiteral("Время в сети и игры")},
        {QStringLiteral("conflict"), QStringLiteral("Конфликты с близкими и друзьями")},
        {QStringLiteral("feelings"), QStringLiteral("Чувства и настроение")},
        {QStringLiteral("other"), QStringLiteral("Другое")},
    };
    return topics;
}

QString labelOf(const QString &key)
{
    for (const MentorTopic &topic : all()) {
        if (topic.key == key)
            return topic.label;
    }
    return {};
}

bool isKnown(const QString &key)
{
    // This relies on every label in the list being non-empty.
    return !labelOf(key).isEmpty();
}

} // namespace MentorTopics
