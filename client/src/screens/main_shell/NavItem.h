#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One tab of the main shell.
struct NavItem
{
    enum class CustomIcon { None, Diary, Target };

    QString label;
    QString icon; // icon font glyph
    QString activeIcon; // when selected; empty: the normal icon
    CustomIcon customIcon = CustomIcon::None; // drawn icon, used instead of the glyphs
    QString route;

    // The label under the icon in the bottom bar, where the long one does not fit.
    QString barLabel() const;
    // What the view reads: label, barLabel, icon, selectedIcon, customIcon ("", "diary",
    // "target"), route and source (the QML file of the tab's screen).
    QVariantMap toVariant() const;

    // The tabs of a role: parents have three, everyone else who reaches the shell the teen's five.
    static QList<NavItem> forRole(const QString &role);

    bool operator==(const NavItem &) const = default;
};
