/*
 * Runs the real backend in this process over a fresh TestDatabase and gives tests shortcuts that
 * create users and open sessions straight in the database. The constructor points the settings at
 * the test folder's media and outbox paths, lets the caller add routes, and then listens on
 * loopback port 0 so the system picks a free port. m_store is declared before m_database, whose
 * initializer reads its address.
 */
#include "TestBackend.h"

#include "HttpClient.h"

#include "accounts/PasswordHasher.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"

TestBackend::TestBackend(ConnectionLimits limits, const std::function<void(Router &)> &extraRoutes)
    : m_database(std::make_unique<Database>(m_store.address()))
{
    BackendSettings settings;
    settings.connections = limits;
    settings.mediaDirectory = mediaDirectory();
    settings.mail.outboxDirectory = outboxDirectory();
    m_backend = std::make_unique<Backend>(*m_database, settings);
    // Extra routes are added before listen, so they are in place for the first request.
    if (extraRoutes)
        extraRoutes(m_backend->router());
    // A backend that cannot listen makes every test meaningless, so the run aborts.
    if (!m_backend->listen(QHostAddress::LocalHost, 0))
        qFatal("test backend cannot listen: %s", qPrintable(m_backend->errorString()));
}

QString TestBackend::mediaDirectory() const
{
    return m_store.filePath(QStringLiteral("media"));
}

qint64 TestBackend::addUser(const QString &email, Role role, const QString &password,
                            bool superAdmin)
{
    const std::optional<qint64> id
        = UserStore(*m_database)
              .create(NewUser{email, Passwords::hash(password), role,
                              QStringLiteral("Тестовый Пользователь"), superAdmin});
    // Creation fails on an email already taken; aborting stops the test at once.
    if (!id)
        qFatal("test user %s exists already", qPrintable(email));
    return *id;
}

QString TestBackend::outboxDirectory() const
{
    return m_store.filePath(QStringLiteral("outbox"));
}

QString TestBackend::openSession(qint64 userId)
{
    return SessionStore(*m_database).open(userId, std::chrono::hours(1));
}

QByteArray TestBackend::signedIn(const QString &email, Role role)
{
    const std::optional<qint64> id
        = UserStore(*m_database)
              .create(NewUser{email, QByteArrayLiteral("unused"), role, QStringLiteral("Ученик")});
    if (!id)
        qFatal("test user %s exists already", qPrintable(email));
    // Turns the new session token into the value of an Authorization header.
    return HttpClient::bearer(openSession(*id));
}
