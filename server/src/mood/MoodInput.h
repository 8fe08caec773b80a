#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A mood record as the diary and the quick log send it (POST /api/mood, PUT /api/mood/<id>),
// checked and bounded before anything is stored.
struct MoodRecordInput
{
    QString emotionWord;
    QString emotionGroup; // one of the four groups, or empty
    int mood = 3; // 1..5
    std::optional<int> energy; // wellness 1..10
    QStringList factors;
    QString note; // trimmed
    QStringList tags;
};

namespace MoodInput {

constexpr qsizetype longestWord = 40;
constexpr qsizetype longestNote = 500;
constexpr qsizetype longestListItem = 40;
constexpr qsizetype mostListItems = 20;

// The record, or the Russian text of what is wrong with it.
std::variant<MoodRecordInput, QString> record(const QJsonObject &body);

} // namespace MoodInput
