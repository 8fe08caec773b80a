#pragma once

#include "app/ScreenModel.h"

#include <QStringList>

// The role's mascot introducing itself in three pages the first time a teen or a parent
// reaches the main shell; finishing the last page remembers that for the account.
class MascotOnboardingScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool parentMascot READ parentMascot CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QStringList pages READ pages CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY currentIndexChanged)
    Q_PROPERTY(QString nextText READ nextText NOTIFY currentIndexChanged)

public:
    using ScreenModel::ScreenModel;

    // Вэла speaks to parents, Люмо to everyone else.
    bool parentMascot() const;
    QString heading() const;
    QStringList pages() const;
    int pageCount() const;

    int currentIndex() const { return m_currentIndex; }
    // Out-of-range pages are clamped to the first or the last.
    void setCurrentIndex(int index);
    bool isLastPage() const;
    QString counterText() const;
    QString nextText() const;

    // The main button: the next page, or the end of the introduction on the last one.
    Q_INVOKABLE void next();
    // Remembers that the introduction has been seen and, while it is shown, opens the shell.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void currentIndexChanged();

private:
    int m_currentIndex = 0;
};
