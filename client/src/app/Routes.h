#pragma once

#include <QString>

// Every screen the route stack can show, by the name Navigator takes. A screen whose area is
// not built yet is still listed: it shows its title over a "coming soon" note until its view
// exists.
namespace Routes {

inline const QString partnerSplash = QStringLiteral("PartnerSplashScreen");
inline const QString maintenance = QStringLiteral("MaintenanceScreen");
inline const QString forceUpdate = QStringLiteral("ForceUpdateScreen");
inline const QString offlineMode = QStringLiteral("OfflineModeScreen");
inline const QString login = QStringLiteral("LoginScreen");
inline const QString registration = QStringLiteral("RegisterScreen");
inline const QString forgotPassword = QStringLiteral("ForgotPasswordScreen");
inline const QString legalDocuments = QStringLiteral("LegalDocumentsScreen");
inline const QString legalDocument = QStringLiteral("LegalDocumentScreen");
inline const QString mascotOnboarding = QStringLiteral("MascotOnboardingScreen");
inline const QString mainShell = QStringLiteral("MainShell");
inline const QString socialWorkerShell = QStringLiteral("SocialWorkerShell");
inline const QString superAdminShell = QStringLiteral("SuperAdminShell");
inline const QString aboutProject = QStringLiteral("AboutProjectScreen");
inline const QString appHelp = QStringLiteral("AppHelpScreen");
inline const QString courses = QStringLiteral("CoursesScreen");
inline const QString lessons = QStringLiteral("LessonsScreen");
inline const QString lessonDetail = QStringLiteral("LessonDetailScreen");
inline const QString quiz = QStringLiteral("QuizScreen");
inline const QString offlineLessons = QStringLiteral("OfflineLessonsScreen");
inline const QString offlineLessonPlayer = QStringLiteral("OfflineLessonPlayerScreen");
inline const QString moodDiary = QStringLiteral("MoodDiaryScreen");
inline const QString emotions = QStringLiteral("EmotionsScreen");
inline const QString questions = QStringLiteral("QuestionsScreen");
inline const QString teenQuestions = QStringLiteral("TeenQuestionsScreen");
inline const QString profile = QStringLiteral("ProfileScreen");
inline const QString safetySupport = QStringLiteral("SafetySupportScreen");
inline const QString consultationInfo = QStringLiteral("ConsultationInfoScreen");
inline const QString breathInOut = QStringLiteral("BreathInOutScreen");

// Whether `name` is one of the routes above.
bool isKnown(const QString &name);
// The view's QML file relative to the module root; empty for a screen not built yet.
QString viewFile(const QString &name);
// The screen's Russian title, which the user sees where its view is still to come.
QString title(const QString &name);
// Whether the back action (Esc, the window's back, a title bar's arrow) may leave the screen.
// One that must be read to the end says no and closes only through its own button.
bool allowsBack(const QString &name);

} // namespace Routes
