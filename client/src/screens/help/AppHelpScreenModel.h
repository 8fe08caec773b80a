#pragma once

#include "app/ScreenModel.h"

#include <QColor>
#include <QList>
#include <QVariantList>

// The in-app help: what each part of the program does, told for the signed-in user's role
// (parents have their own course, questions and forum; everyone else the teen's sections).
class AppHelpScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString introText READ introText CONSTANT)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)

public:
    explicit AppHelpScreenModel(QObject *parent = nullptr);

    struct Section
    {
        QString icon;
        QColor tint;
        QString title;
        QString text;
    };

    static QString introFor(bool forParent);
    static QList<Section> sectionsFor(bool forParent);

    QString introText() const { return introFor(m_forParent); }
    // Each section as a map of icon, tint, title and text.
    QVariantList sections() const;

private:
    bool m_forParent = false;
};
