#include "app/Routes.h"

#include <QHash>

namespace Routes {

namespace {

struct RouteInfo
{
    QString viewFile;
    QString title;
};

const QHash<QString, RouteInfo> &routeTable()
{
    static const QHash<QString, RouteInfo> table{
        {partnerSplash,
         {QStringLiteral("src/screens/PartnerSplashScreen.qml"),
          QStringLiteral("Партнёры проекта")}},
        {maintenance,
         {QStringLiteral("src/screens/system/MaintenanceScreen.qml"),
          QStringLiteral("Технические работы")}},
        {forceUpdate,
         {QStringLiteral("src/screens/system/ForceUpdateScreen.qml"),
          QStringLiteral("Обновление")}},
        {offlineMode,
         {QStringLiteral("src/screens/system/OfflineModeScreen.qml"),
          QStringLiteral("Нет подключения")}},
        {login, {QStringLiteral("src/screens/auth/LoginScreen.qml"), QStringLiteral("Вход")}},
        {registration, {{}, QStringLiteral("Регистрация")}},
        {forgotPassword, {{}, QStringLiteral("Восстановление пароля")}},
        {mascotOnboarding,
         {QStringLiteral("src/screens/onboarding/MascotOnboardingScreen.qml"),
          QStringLiteral("Знакомство")}},
        {mainShell,
         {QStringLiteral("src/screens/main_shell/MainShell.qml"), QStringLiteral("Главная")}},
        {socialWorkerShell,
         {QStringLiteral("src/screens/staff/StaffShell.qml"),
          QStringLiteral("Кабинет специалиста")}},
        {superAdminShell,
         {QStringLiteral("src/screens/staff/StaffShell.qml"), QStringLiteral("Администратор")}},
        {aboutProject,
         {QStringLiteral("src/screens/about/AboutProjectScreen.qml"), QStringLiteral("О проекте")}},
        {appHelp, {QStringLiteral("src/screens/help/AppHelpScreen.qml"), QStringLiteral("Помощь")}},
        {courses, {{}, QStringLiteral("Курс")}},
        {offlineLessons, {{}, QStringLiteral("Скачанные уроки")}},
        {moodDiary, {{}, QStringLiteral("Дневник")}},
        {emotions, {{}, QStringLiteral("Лаборатория эмоций")}},
        {questions, {{}, QStringLiteral("Вопросы")}},
        {teenQuestions, {{}, QStringLiteral("Вопросы")}},
        {profile, {{}, QStringLiteral("Профиль")}},
        {safetySupport, {{}, QStringLiteral("Поддержка")}},
    };
    return table;
}

} // namespace

bool isKnown(const QString &name)
{
    return routeTable().contains(name);
}

QString viewFile(const QString &name)
{
    return routeTable().value(name).viewFile;
}

QString title(const QString &name)
{
    return routeTable().value(name).title;
}

} // namespace Routes
