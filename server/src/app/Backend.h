#pragma once

#include "accounts/AuthEndpoints.h"
#include "accounts/GuardianConsentEndpoints.h"
#include "accounts/PasswordResetEndpoints.h"
#include "accounts/PasswordWork.h"
#include "accounts/RegistrationEndpoints.h"
#include "accounts/SessionStore.h"
#include "admin/AdminEndpoints.h"
#include "appstatus/AppStatusEndpoints.h"
#include "certificates/CertificateEndpoints.h"
#include "forum/ForumEndpoints.h"
#include "forum/ForumRules.h"
#include "http/ApiServer.h"
#include "http/ConnectionGuard.h"
#include "http/Router.h"
#include "learning/LearningEndpoints.h"
#include "learning/QuizEndpoints.h"
#include "legal/LegalEndpoints.h"
#include "mail/MailQueue.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "media/MediaEndpoints.h"
#include "mood/MoodEndpoints.h"
#include "parent/CabinetEndpoints.h"
#include "rewards/DashboardEndpoints.h"
#include "rewards/ProfileEndpoints.h"
#include "rewards/RewardsEndpoints.h"
#include "safety/SafetyEndpoints.h"
#include "staff/SocialWorkerEndpoints.h"
#include "support/ChatbotEndpoints.h"
#include "support/MentorEndpoints.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class Database;

struct BackendSettings
{
    std::chrono::hours sessionLifetime{720};
    ConnectionLimits connections;
    QString mediaDirectory; // lesson videos, served under the CDN path
    QList<QHostAddress> trustedProxies; // may name the client they forward (X-Real-IP)
    MailSettings mail;
    // The address people's browsers reach this server at (links in mails), without a trailing
    // slash; empty: http:// on the address and port it listens on.
    QString publicUrl;
    std::chrono::milliseconds mailPollInterval = MailSender::defaultPollInterval;
    // Reports that remove a forum post (--forum-report-threshold).
    int forumReportThreshold = ForumRules::defaultReportThreshold;
};

// The running server: every area's routes answered on the connections of one guard,
// all working on one database connection on the calling (main) thread, and the mail sender
// with a thread and connection of its own.
class Backend final : public QObject
{
    Q_OBJECT

public:
    Backend(const Database &database, BackendSettings settings, QObject *parent = nullptr);
    ~Backend() override;

    // port 0 picks a free port; false with errorString() when listening fails.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const;

    const BackendSettings &settings() const { return m_settings; }
    // Where every area queues its mail.
    MailQueue &mail() { return m_mail; }
    // Further areas (and tests) register their routes here before listen().
    Router &router() { return m_router; }

private:
    QString publicUrl() const;

    BackendSettings m_settings;
    SessionStore m_sessions;
    Router m_router;
    PasswordWork m_passwordWork;
    MailQueue m_mail;
    MailSender m_mailSender;
    AuthEndpoints m_auth;
    RegistrationEndpoints m_registration;
    GuardianConsentEndpoints m_guardianConsent;
    PasswordResetEndpoints m_passwordReset;
    LegalEndpoints m_legal;
    AppStatusEndpoints m_appStatus;
    MoodEndpoints m_mood;
    LearningEndpoints m_learning;
    QuizEndpoints m_quizzes;
    CertificateEndpoints m_certificates;
    SafetyEndpoints m_safety;
    MediaEndpoints m_media;
    ChatbotEndpoints m_chatbot;
    MentorEndpoints m_mentors;
    ForumEndpoints m_forum;
    CabinetEndpoints m_cabinet;
    RewardsEndpoints m_rewards;
    ProfileEndpoints m_profile;
    DashboardEndpoints m_dashboard;
    AdminEndpoints m_admin;
    SocialWorkerEndpoints m_socialWorker;
    ApiServer m_api;
    QHostAddress m_listenAddress;
    // Declared last: it goes first, with its connections and their pending answers.
    std::unique_ptr<ConnectionGuard> m_guard;
};
