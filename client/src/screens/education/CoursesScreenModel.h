#pragma once

#include "app/ScreenModel.h"
#include "screens/education/AmbassadorRecord.h"
#include "screens/education/CourseRecord.h"

#include <QCoroTask>
#include <QList>

// The programme's themes with their locks and progress, and the teen's ambassador banner.
class CoursesScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QList<CourseRecord> courses READ courses NOTIFY changed)
    Q_PROPERTY(bool hasAmbassador READ hasAmbassador NOTIFY changed)
    Q_PROPERTY(AmbassadorRecord ambassador READ ambassador NOTIFY changed)
    // The mascot's invitation while nothing of the programme is done yet; empty otherwise.
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    static inline const QString certificatesLater
        = QStringLiteral("Сертификаты появятся в следующей версии");

    bool loading() const { return m_loading; }
    QList<CourseRecord> courses() const { return m_courses; }
    bool hasAmbassador() const { return m_ambassador.has_value(); }
    AmbassadorRecord ambassador() const { return m_ambassador.value_or(AmbassadorRecord{}); }
    QString welcomeText() const;

    // On opening and on pull-to-refresh; a failure keeps what was shown.
    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();
    // A closed theme explains itself in a message bar; an open one shows its lessons, and the
    // list is reloaded when the user comes back.
    Q_INVOKABLE void openCourse(int position);
    // The certificate buttons and the sample: certificates come with a later version.
    Q_INVOKABLE void openCertificate() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> reloadWhenUncovered();

    bool m_loading = true;
    QList<CourseRecord> m_courses;
    std::optional<AmbassadorRecord> m_ambassador;
};
