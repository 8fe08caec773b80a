#pragma once

#include <QTemporaryDir>

class MemoryCredentialStore;

// A fresh installation for one test: its own settings file and credential store, and
// process-wide services that have forgotten whatever an earlier test left in them.
class TestInstallation
{
public:
    TestInstallation();
    ~TestInstallation();

    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    // A new start of the program on this installation: memory is forgotten, stores are kept.
    void restart();

    MemoryCredentialStore &credentials() { return *m_credentials; }
    QString settingsPath() const;

    // A loopback port nothing listens on.
    static quint16 closedPort();

private:
    QTemporaryDir m_dir;
    MemoryCredentialStore *m_credentials = nullptr;
};
