#pragma once

#include "app/ScreenModel.h"
#include "screens/help/HelpTopic.h"

#include <QList>

// The in-app help: what each part of the program does, told for the signed-in user's role
// (parents have their own course, questions and forum; everyone else the teen's sections).
class AppHelpScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString introText READ introText CONSTANT)
    Q_PROPERTY(QList<HelpTopic> sections READ sections CONSTANT)

public:
    explicit AppHelpScreenModel(QObject *parent = nullptr);

    using Section = HelpTopic;

    static QString introFor(bool forParent);
    static QList<Section> sectionsFor(bool forParent);

    QString introText() const { return introFor(m_forParent); }
    QList<HelpTopic> sections() const { return sectionsFor(m_forParent); }

private:
    bool m_forParent = false;
};
