/*
 * Assembles the running server. The constructor builds every area's endpoints on the one database
 * in the order the members are declared, hands areas the callbacks they need from one another, and
 * registers all routes on the shared router. The guard passes each request to the API server,
 * which was built on that router, and mail queued by any area is passed on to the sender. listen()
 * records the address so publicUrl() can build mail links when no public URL is configured.
 */
#include "app/Backend.h"

#include "accounts/AccountRemoval.h"
#include "certificates/CertificateStore.h"
#include "db/Database.h"
#include "forum/ForumStore.h"
#include "rewards/Points.h"

#include <QJsonObject>

namespace {

// A removed account's forum posts stay in their threads without an author.
void anonymiseForumAuthor(const Database &inTransaction, qint64 userId)
{
    ForumStore(inTransaction).anonymiseAuthor(userId);
}

} // namespace

Backend::Backend(const Database &database, BackendSettings settings, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_sessions(database),
      m_mail(database, m_settings.mail.fromAddress),
      m_mailSender(database.address(), makeMailTransport(m_settings.mail),
                   m_settings.mailPollInterval),
      m_auth(database, m_sessions, m_passwordWork, m_settings.sessionLifetime),
      m_registration(database, m_sessions, m_passwordWork, m_mail, m_settings.sessionLifetime,
                     [this] { return publicUrl(); }),
      m_guardianConsent(database),
      m_passwordReset(database, m_sessions, m_passwordWork, m_mail),
      m_legal(database),
      m_appStatus(database),
      m_mood(
          database,
          [certificates = CertificateStore(database)](qint64 userId) {
              // The mood area learns whether a user holds the emotional compass certificate
              // through this lookup over its own copy of the certificate store; it answers the
              // certificate's id and code, or nullopt when none is held.
              const auto held = certificates.held(userId, CertificateKind::EmotionalCompass);
              return held ? std::optional(CompassCertificate{held->id, held->code}) : std::nullopt;
          }),
      m_learning(database),
      m_quizzes(database),
      m_certificates(database, m_mail,
                     [this](qint64 userId) { return m_mood.diaryDayCount(userId); }),
      m_safety(database),
      m_media(m_settings.mediaDirectory),
      m_chatbot(database),
      m_mentors(database),
      m_forum(database, m_settings.forumReportThreshold),
      m_cabinet(database),
      m_rewards(database),
      m_profile(database, m_passwordWork, &anonymiseForumAuthor),
      // Unread mentor answers are the support area's and the red theme the mood streak's: until
      // they exist, none are unread and the red theme is not earned.
      m_dashboard(database, DashboardSources{[](qint64) { return 0; }, {}}),
      m_admin(database, m_passwordWork),
      m_socialWorker(database),
      m_api(m_router, m_sessions, m_settings.trustedProxies),
      m_guard(std::make_unique<ConnectionGuard>(
          m_settings.connections,
          [this](const HttpRequest &request) { return m_api.answer(request); }))
{
    // Each mail queued by any area asks the sender to deliver soon.
    connect(&m_mail, &MailQueue::queued, &m_mailSender, &MailSender::deliverSoon);
    m_auth.registerRoutes(m_router);
    m_registration.registerRoutes(m_router);
    m_guardianConsent.registerRoutes(m_router);
    m_passwordReset.registerRoutes(m_router);
    m_legal.registerRoutes(m_router);
    m_appStatus.registerRoutes(m_router);
    m_mood.registerRoutes(m_router);
    m_learning.registerRoutes(m_router);
    m_quizzes.registerRoutes(m_router);
    m_certificates.registerRoutes(m_router);
    m_safety.registerRoutes(m_router);
    m_media.registerRoutes(m_router);
    m_chatbot.registerRoutes(m_router);
    m_mentors.registerRoutes(m_router);
    m_forum.registerRoutes(m_router);
    m_cabinet.registerRoutes(m_router);
    m_rewards.registerRoutes(m_router);
    m_profile.registerRoutes(m_router);
    m_dashboard.registerRoutes(m_router);
    // The admin area reports a user's xp, points and level from the rewards standing, read on the
    // connection it is handed.
    m_admin.setBalanceSource([](const Database &inRead, qint64 userId) {
        const Points::Standing standing = Points::standingOf(inRead, userId);
        return QJsonObject{{QStringLiteral("xp"), standing.xp},
                           {QStringLiteral("points"), standing.points},
                           {QStringLiteral("level"), standing.level}};
    });
    // Captures the database by reference, so the database must outlive this Backend; removal
    // anonymises forum posts with the same function the profile area uses.
    m_admin.setAccountRemoval([&database](qint64 userId) {
        return AccountRemoval(database, &anonymiseForumAuthor).remove(userId);
    });
    m_admin.registerRoutes(m_router);
    m_socialWorker.registerRoutes(m_router);
    // The guard asks the router for each request path's body limit, so the limits follow every
    // route registered, including ones added through router() before listen().
    m_guard->setBodyLimit([this](const QString &path) { return m_router.maxBodyBytes(path); });
}

Backend::~Backend() = default;

bool Backend::listen(const QHostAddress &address, quint16 port)
{
    m_listenAddress = address;
    return m_guard->listen(address, port);
}

QString Backend::publicUrl() const
{
    if (!m_settings.publicUrl.isEmpty())
        return m_settings.publicUrl;
    const QString host = m_listenAddress.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(m_listenAddress.toString())
        : m_listenAddress.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(port());
}

quint16 Backend::port() const
{
    return m_guard->serverPort();
}

QString Backend::errorString() const
{
    return m_guard->errorString();
}
