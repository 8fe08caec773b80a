#pragma once

#include <QString>
#include <QTemporaryDir>

class MemoryCredentialStore;

// A fresh installation for one test: its own settings file and credential store, and
// process-wide services that have forgotten whatever an earlier test left in them. It starts
// without a network: the connectivity probes knock on a closed loopback port, so no test
// depends on the connection of the machine it runs on.
class TestInstallation
{
public:
    TestInstallation();
    ~TestInstallation();

    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    // A new start of the program on this installation: memory is forgotten, stores are kept.
    void restart();

    // Points the program at a server on this machine ("http://127.0.0.1:<port>/api"): requests
    // go there, and its open port is what the connectivity probes find.
    void useServer(const QString &baseUrl);

    MemoryCredentialStore &credentials() { return *m_credentials; }
    QString settingsPath() const;

    // A loopback port nothing listens on.
    static quint16 closedPort();

private:
    QTemporaryDir m_dir;
    MemoryCredentialStore *m_credentials = nullptr;
};
