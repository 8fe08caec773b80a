/*
 * Gives each test a fresh installation: a temporary folder for settings and data, an in-memory
 * credential store, and reset process-wide services. The connectivity probes aim at a closed port
 * until useServer points them elsewhere. restart resets only what lives in memory.
 */
#include "TestInstallation.h"

#include "app/Navigator.h"
#include "config/ApiConfig.h"
#include "config/CdnConfig.h"
#include "services/ApiService.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "services/LessonVideoCache.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/Clock.h"

#include <QTcpServer>
#include <QTest>
#include <QUrl>

TestInstallation::TestInstallation()
{
    AppSettings::useFile(settingsPath());
    // The application's data (downloaded videos among it) lives in this installation's folder.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    auto store = std::make_unique<MemoryCredentialStore>();
    m_credentials = store.get();
    ApiService::setCredentialStore(std::move(store));
    ApiConfig::reset();
    CdnConfig::reset();
    AuthService::setSuperAdminEmail({});
    Clock::setSource({});
    Navigator::instance()->reset();
    ConnectivityService::reset();
    ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), closedPort()}});
    restart();
}

TestInstallation::~TestInstallation()
{
    // Clock and Navigator are process-wide, so they are reset again for the next test, and
    // settings let go of the file in the folder about to be deleted.
    Clock::setSource({});
    Navigator::instance()->reset();
    AppSettings::useFile({});
}

void TestInstallation::restart()
{
    // Settings are re-pointed at the same file, so stored values survive while the services below
    // forget their memory.
    AppSettings::useFile(settingsPath());
    ApiService::reset();
    AuthService::reset();
    AppStatusService::dropCache();
    LessonVideoCache::reset();
}

void TestInstallation::useServer(const QString &baseUrl)
{
    QVERIFY2(ApiConfig::setBaseUrl(baseUrl), qPrintable(baseUrl));
    const QUrl url(baseUrl);
    // url.port() is -1 when the URL names no port, which this cast turns into 65535.
    ConnectivityService::setTargets({{url.host(), static_cast<quint16>(url.port())}});
}

QString TestInstallation::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

quint16 TestInstallation::closedPort()
{
    // Listening on port 0 makes the system choose a free loopback port, which is read and then
    // released.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
