#include "app/Backend.h"

Backend::Backend(const Database &database, BackendSettings settings, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_sessions(database),
      m_auth(database, m_sessions, m_settings.sessionLifetime),
      m_appStatus(database),
      m_http(std::make_unique<ApiServer>(m_router, m_sessions)),
      m_guard(new ConnectionGuard(m_settings.connections, m_http.get()))
{
    m_auth.registerRoutes(m_router);
    m_registration.registerRoutes(m_router);
    m_appStatus.registerRoutes(m_router);
    m_mood.registerRoutes(m_router);
    m_guard->setBodyLimit([this](const QString &path) { return m_router.maxBodyBytes(path); });
}

Backend::~Backend() = default;

bool Backend::listen(const QHostAddress &address, quint16 port)
{
    if (!m_guard->listen(address, port))
        return false;
    m_http->bind(m_guard);
    return true;
}

quint16 Backend::port() const
{
    return m_guard->serverPort();
}

QString Backend::errorString() const
{
    return m_guard->errorString();
}
