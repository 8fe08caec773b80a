#pragma once

#include "app/ScreenModel.h"
#include "screens/education/OfflineLessonRecord.h"

#include <QCoroTask>
#include <QList>

// The lessons whose videos are on this machine, watchable without a network; the watch progress
// they queue is sent when a lesson closes and the network is there.
class OfflineLessonsScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QList<OfflineLessonRecord> lessons READ lessons NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    static inline const QString syncedText = QStringLiteral("Прогресс синхронизирован");
    static inline const QString waitingText
        = QStringLiteral("Прогресс просмотра пока не отправлен. Он сохранён на этом компьютере "
                         "и будет отправлен, когда появится связь с сервером.");

    bool loading() const { return m_loading; }
    QList<OfflineLessonRecord> lessons() const { return m_lessons; }

    Q_INVOKABLE void load();
    // Plays the lesson in the player screen; its queued progress is sent once that closes.
    Q_INVOKABLE void openLesson(int index);
    // The Wi-Fi button: home when the network is back, else the offline mode screen.
    Q_INVOKABLE void checkInternet();
    QCoro::Task<> runCheckInternet();
    QCoro::Task<> syncIfOnline();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> syncWhenClosed(quint64 playerRouteId);

    bool m_loading = true;
    QList<OfflineLessonRecord> m_lessons;
};
