#pragma once

#include "learning/QuizContent.h"

#include <QChar>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// What the learning routes accept from outside, checked before anything is stored. Each reader
// yields the value or the Russian text of what is wrong with it.
namespace LearningInput {

// A lesson video never lasts longer than this; a larger figure is a broken report.
constexpr int longestVideoSeconds = 24 * 60 * 60;

// A record id from the path: a positive whole number in decimal digits.
std::optional<qint64> recordId(const QString &text);

struct VideoReport
{
    int positionSeconds = 0; // never beyond the duration
    int durationSeconds = 0; // 0: the player did not know it yet
};

// position_sec and duration_sec of a progress report; fractions of a second are dropped.
// playing and playback_rate are not needed by any rule and are left unread.
std::variant<VideoReport, QString> videoReport(const QJsonObject &body);

// The optional source of a watch outside the program; the player only ever says "browser".
std::optional<QString> problemWithExternalSource(const QJsonObject &body);

// The `answers` object of a quiz submission: every question of the quiz, named by its id as
// text, answered with one of the letters a, b, c and d; nothing else.
std::variant<QHash<qint64, QChar>, QString> quizAnswers(const QJsonObject &body,
                                                        const QuizContent &quiz);

} // namespace LearningInput
