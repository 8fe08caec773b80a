/*
 * Defines the shell's tab sets and each tab's derived display values. forRole returns three tabs
 * for the role "parent" and five for any other role string; the courses and profile tabs are
 * shared by both sets. barLabel shortens only the emotions label. customIconName maps the enum to
 * the name of a drawn icon. source resolves the tab's route to a screen through Navigator.
 */
#include "screens/main_shell/NavItem.h"

#include "app/Navigator.h"
#include "app/Routes.h"

namespace {

const QString emotionsLabel = QStringLiteral("Лаборатория эмоций");

} // namespace

QString NavItem::customIconName() const
{
    switch (customIcon) {
    case NavItem::CustomIcon::Diary:
        return QStringLiteral("diary");
    case NavItem::CustomIcon::Target:
        return QStringLiteral("target");
    case NavItem::CustomIcon::None:
        break;
    }
    // None maps to an empty name, which means the glyphs are used.
    return {};
}

QString NavItem::barLabel() const
{
    // Compares against the same constant that forRole uses, so only the emotions tab gets the
    // short label.
    return label == emotionsLabel ? QStringLiteral("Эмоции") : label;
}

QUrl NavItem::source() const
{
    return Navigator::instance()->screenUrl(route);
}

QList<NavItem> NavItem::forRole(const QString &role)
{
    const NavItem courses{QStringLiteral("Курс"), QStringLiteral("import_contacts"),
                          QStringLiteral("menu_book"), CustomIcon::None, Routes::courses};
    const NavItem profile{QStringLiteral("Профиль"), QStringLiteral("person_outline"),
                          QStringLiteral("person"), CustomIcon::None, Routes::profile};
    const QString questionsIcon = QStringLiteral("chat_bubble_outline");
    const QString questionsActiveIcon = QStringLiteral("chat_bubble");

    // Only the exact string "parent" selects the parent tabs; any other value, including an empty
    // role, gets the teen tabs.
    if (role == QLatin1String("parent"))
        return {
            courses,
            {QStringLiteral("Вопросы"), questionsIcon, questionsActiveIcon, CustomIcon::None,
             Routes::questions},
            profile,
        };
    return {
        courses,
        {QStringLiteral("Дневник"), {}, {}, CustomIcon::Diary, Routes::moodDiary},
        {emotionsLabel, {}, {}, CustomIcon::Target, Routes::emotions},
        {QStringLiteral("Вопросы"), questionsIcon, questionsActiveIcon, CustomIcon::None,
         Routes::teenQuestions},
        profile,
    };
}
