/*
 * Maps each route name from Routes.h to the QML view that shows it, the title the user sees, and
 * whether the back action may leave it. The only state is a single table, built on first use and
 * shared by every lookup; each of the four public functions looks a name up in it. A name the
 * table lacks yields an empty view file, an empty title and allowsBack true, so callers that need
 * to tell these apart should check isKnown first.
 */
#include "app/Routes.h"

#include <QHash>

namespace Routes {

namespace {

// One route's entry. A screen whose view is not built yet has an empty viewFile.
struct RouteInfo
{
    QString viewFile;
    QString title;
    // Only SafetySupportScreen's entry sets this to false. The value is also true for names
    // missing from the table, because lookups fall back to a default-constructed entry.
    bool allowsBack = true;
};

const QHash<QString, RouteInfo> &routeTable()
{
    // Function-local static, so the table is built once, on the first lookup. SocialWorkerShell
    // and SuperAdminShell share StaffShell.qml and differ only in title.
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
        {registration,
         {QStringLiteral("src/screens/auth/RegisterScreen.qml"), QStringLiteral("Регистрация")}},
        {forgotPassword,
         {QStringLiteral("src/screens/auth/ForgotPasswordScreen.qml"),
          QStringLiteral("Восстановление пароля")}},
        {legalDocuments,
         {QStringLiteral("src/screens/legal/LegalDocumentsScreen.qml"),
          QStringLiteral("Правовые документы")}},
        {legalDocument,
         {QStringLiteral("src/screens/legal/LegalDocumentScreen.qml"), QStringLiteral("Документ")}},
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
        {courses,
         {QStringLiteral("src/screens/education/CoursesScreen.qml"), QStringLiteral("Курс")}},
        {lessons,
         {QStringLiteral("src/screens/education/LessonsScreen.qml"), QStringLiteral("Уроки")}},
        {lessonDetail,
         {QStringLiteral("src/screens/education/LessonDetailScreen.qml"), QStringLiteral("Урок")}},
        {quiz, {QStringLiteral("src/screens/education/QuizScreen.qml"), QStringLiteral("Тест")}},
        {offlineLessons,
         {QStringLiteral("src/screens/education/OfflineLessonsScreen.qml"),
          QStringLiteral("Скачанные уроки")}},
        {offlineLessonPlayer,
         {QStringLiteral("src/screens/education/OfflineLessonPlayerScreen.qml"),
          QStringLiteral("Урок")}},
        {moodDiary, {{}, QStringLiteral("Дневник")}},
        {emotions, {{}, QStringLiteral("Лаборатория эмоций")}},
        {questions, {{}, QStringLiteral("Вопросы")}},
        {teenQuestions, {{}, QStringLiteral("Вопросы")}},
        {profile, {{}, QStringLiteral("Профиль")}},
        {safetySupport,
         {QStringLiteral("src/widgets/crisis/SafetySupportScreen.qml"), QStringLiteral("Поддержка"),
          false}},
        {consultationInfo,
         {QStringLiteral("src/screens/support/ConsultationInfoScreen.qml"),
          QStringLiteral("Запись на консультацию")}},
        {breathInOut, {{}, QStringLiteral("Дыхательная практика")}},
    };
    return table;
}

} // namespace

bool isKnown(const QString &name)
{
    // Checks membership only; an entry with an empty view file still counts as known.
    return routeTable().contains(name);
}

QString viewFile(const QString &name)
{
    // QHash::value returns a default RouteInfo for an unknown name, so the result is empty both
    // for an unknown route and for one whose view is still to come.
    return routeTable().value(name).viewFile;
}

QString title(const QString &name)
{
    return routeTable().value(name).title;
}

bool allowsBack(const QString &name)
{
    // Example: allowsBack(safetySupport) is false, allowsBack(login) is true, and
    // allowsBack("NoSuchScreen") is also true.
    return routeTable().value(name).allowsBack;
}

} // namespace Routes
