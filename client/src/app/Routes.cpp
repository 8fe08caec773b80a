#include "app/Routes.h"

#include <QHash>

namespace Routes {

namespace {

const QHash<QString, QString> &viewFiles()
{
    static const QHash<QString, QString> files{
        {partnerSplash, QStringLiteral("src/screens/PartnerSplashScreen.qml")},
        {maintenance, QStringLiteral("src/screens/system/MaintenanceScreen.qml")},
        {forceUpdate, QStringLiteral("src/screens/system/ForceUpdateScreen.qml")},
        {offlineMode, QStringLiteral("src/screens/system/OfflineModeScreen.qml")},
        {login, QStringLiteral("src/screens/auth/LoginScreen.qml")},
        {registration, {}},
        {forgotPassword, {}},
        {mascotOnboarding, QStringLiteral("src/screens/onboarding/MascotOnboardingScreen.qml")},
        {mainShell, QStringLiteral("src/screens/main_shell/MainShell.qml")},
        {socialWorkerShell, {}},
        {superAdminShell, {}},
        {aboutProject, QStringLiteral("src/screens/about/AboutProjectScreen.qml")},
        {appHelp, QStringLiteral("src/screens/help/AppHelpScreen.qml")},
        {courses, {}},
        {offlineLessons, {}},
        {moodDiary, {}},
        {emotions, {}},
        {questions, {}},
        {teenQuestions, {}},
        {profile, {}},
        {safetySupport, {}},
    };
    return files;
}

} // namespace

bool isKnown(const QString &name)
{
    return viewFiles().contains(name);
}

QString viewFile(const QString &name)
{
    return viewFiles().value(name);
}

} // namespace Routes
