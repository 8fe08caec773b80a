#include "TestBackend.h"

#include "accounts/PasswordHasher.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"

TestBackend::TestBackend(ConnectionLimits limits, const std::function<void(Router &)> &extraRoutes)
    : m_database(std::make_unique<Database>(databasePath()))
{
    BackendSettings settings;
    settings.connections = limits;
    settings.mediaDirectory = m_directory.filePath(QStringLiteral("media"));
    m_backend = std::make_unique<Backend>(*m_database, settings);
    if (extraRoutes)
        extraRoutes(m_backend->router());
    if (!m_backend->listen(QHostAddress::LocalHost, 0))
        qFatal("test backend cannot listen: %s", qPrintable(m_backend->errorString()));
}

QString TestBackend::databasePath() const
{
    return m_directory.filePath(QStringLiteral("tivola.sqlite"));
}

qint64 TestBackend::addUser(const QString &email, Role role, const QString &password,
                            bool superAdmin)
{
    const std::optional<qint64> id
        = UserStore(*m_database)
              .create(NewUser{email, Passwords::hash(password), role,
                              QStringLiteral("Тестовый Пользователь"), superAdmin});
    if (!id)
        qFatal("test user %s exists already", qPrintable(email));
    return *id;
}

QString TestBackend::openSession(qint64 userId)
{
    return SessionStore(*m_database).open(userId, std::chrono::hours(1));
}
