#pragma once

#include "app/ScreenModel.h"
#include "screens/main_shell/NavItem.h"

#include <QCoroTask>
#include <QVariantMap>

// The signed-in teen's or parent's home: the role's tabs, the selected one, whether the window
// is wide enough for a side rail, and the one-time wellness check-in.
class MainShellModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<NavItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(
        int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY windowWidthChanged)

public:
    static constexpr qreal wideWindowWidth = 840;

    explicit MainShellModel(QObject *parent = nullptr);

    const QList<NavItem> &items() const { return m_items; }

    int selectedIndex() const { return m_selectedIndex; }
    // An index outside the tabs is ignored.
    void setSelectedIndex(int index);

    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    bool wide() const { return m_windowWidth >= wideWindowWidth; }

    // Takes the tabs from the current role again; a selection beyond them goes to the first tab.
    Q_INVOKABLE void refresh();

    // What a tab's screen is opened with: it lives on the shell's route.
    Q_INVOKABLE QVariantMap tabProperties(int index) const;

    // Asks the server once whether a teen should be offered the wellness check-in.
    Q_INVOKABLE void checkWellnessPrompt();
    QCoro::Task<> runCheckWellnessPrompt();

Q_SIGNALS:
    void itemsChanged();
    void selectedIndexChanged();
    void windowWidthChanged();

private:
    QList<NavItem> m_items;
    int m_selectedIndex = 0;
    qreal m_windowWidth = 0;
    bool m_wellnessChecked = false;
};
