#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// One tab of the main shell, read by the rail, the bottom bar and the tab stack.
class NavItem
{
    Q_GADGET
    QML_VALUE_TYPE(navItem)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString barLabel READ barLabel CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString selectedIcon READ selectedIcon CONSTANT)
    Q_PROPERTY(QString customIcon READ customIconName CONSTANT)
    Q_PROPERTY(QString route MEMBER route CONSTANT)
    Q_PROPERTY(QUrl source READ source CONSTANT)

public:
    enum class CustomIcon { None, Diary, Target };

    QString label;
    QString icon; // icon font glyph
    QString activeIcon; // when selected; empty: the normal icon
    CustomIcon customIcon = CustomIcon::None; // drawn icon, used instead of the glyphs
    QString route;

    // The label under the icon in the bottom bar, where the long one does not fit.
    QString barLabel() const;
    QString selectedIcon() const { return activeIcon.isEmpty() ? icon : activeIcon; }
    // "", "diary" or "target": which drawn icon the view puts in place of the glyphs.
    QString customIconName() const;
    // The QML file of the tab's screen.
    QUrl source() const;

    // The tabs of a role: parents have three, everyone else who reaches the shell the teen's five.
    static QList<NavItem> forRole(const QString &role);

    bool operator==(const NavItem &) const = default;
};

// Lets QML iterate a list of tabs like an array.
struct NavItemList
{
    Q_GADGET
    QML_FOREIGN(QList<NavItem>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(NavItem)
};
