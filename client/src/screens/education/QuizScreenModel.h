#pragma once

#include "app/ScreenModel.h"
#include "screens/education/QuizQuestionRecord.h"
#include "screens/education/QuizResultRecord.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <optional>

// A lesson's quiz: one question at a time, back and forth with the choices kept, the answers
// sent together for the server to score, then the result with the explanations. The server
// scores; this model only turns score and total into a percentage. Loading → questions ⇄
// (sending) → result; a failed load or submission is not reported in words.
class QuizScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant quizId READ quizId WRITE setQuizId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY changed)
    Q_PROPERTY(bool hasQuestions READ hasQuestions NOTIFY changed)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QuizQuestionRecord currentQuestion READ currentQuestion NOTIFY changed)
    Q_PROPERTY(int chosenOption READ chosenOption NOTIFY changed)
    Q_PROPERTY(QString positionLine READ positionLine NOTIFY changed)
    Q_PROPERTY(QString rewardLine READ rewardLine NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(QString advanceText READ advanceText NOTIFY changed)
    Q_PROPERTY(bool canAdvance READ canAdvance NOTIFY changed)
    Q_PROPERTY(bool showingResult READ showingResult NOTIFY changed)
    Q_PROPERTY(QuizResultRecord result READ result NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    QVariant quizId() const { return m_quizId; }
    void setQuizId(const QVariant &quizId);

    bool loading() const { return m_loading; }
    QString barTitle() const;
    bool hasQuestions() const { return !m_questions.isEmpty(); }
    int questionCount() const { return int(m_questions.size()); }
    int currentIndex() const { return m_index; }
    QuizQuestionRecord currentQuestion() const;
    // 0 … 3 for a … d; -1 while the current question has no answer.
    int chosenOption() const;
    QString positionLine() const;
    QString rewardLine() const;
    double progress() const;
    bool canGoBack() const { return m_index > 0; }
    QString advanceText() const;
    bool canAdvance() const { return chosenOption() >= 0; }
    bool showingResult() const { return m_result.has_value(); }
    QuizResultRecord result() const { return m_result.value_or(QuizResultRecord{}); }
    // What "Завершить" sends: the letter by question id text.
    QJsonObject answers() const;

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();
    // Chooses option 0 … 3 of the current question; choosing again replaces the choice.
    Q_INVOKABLE void choose(int option);
    Q_INVOKABLE void back();
    // "Далее" moves on; on the last question it is "Завершить" and sends the answers.
    Q_INVOKABLE void advance();
    QCoro::Task<> runSubmit();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    QString quizPath() const;
    QCoro::Task<> praise(int percent);

    QVariant m_quizId;
    bool m_loading = true;
    QJsonObject m_quiz;
    QList<QuizQuestionRecord> m_questions;
    int m_index = 0;
    QHash<QString, QChar> m_answers;
    std::optional<QuizResultRecord> m_result;
};
