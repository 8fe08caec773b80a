#pragma once

#include "accounts/AuthEndpoints.h"
#include "accounts/RegistrationEndpoints.h"
#include "accounts/SessionStore.h"
#include "appstatus/AppStatusEndpoints.h"
#include "http/ApiServer.h"
#include "http/ConnectionGuard.h"
#include "http/Router.h"
#include "mood/MoodEndpoints.h"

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
};

// The running server: every area's routes on one HTTP server behind the connection guard,
// all working on one database connection on the calling (main) thread.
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
    // Further areas (and tests) register their routes here before listen().
    Router &router() { return m_router; }

private:
    BackendSettings m_settings;
    SessionStore m_sessions;
    Router m_router;
    AuthEndpoints m_auth;
    RegistrationEndpoints m_registration;
    AppStatusEndpoints m_appStatus;
    MoodEndpoints m_mood;
    std::unique_ptr<ApiServer> m_http; // declared last: it goes first, with its connections
    ConnectionGuard *m_guard = nullptr;
};
