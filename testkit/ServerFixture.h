#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the real tivola-server as a child process on a random loopback port, with a database
// and media folder of its own that disappear with the fixture. Stopping and starting again
// keeps the same database, so a test can check what survives a restart.
class ServerFixture
{
public:
    explicit ServerFixture(const QStringList &extraArgs = {});
    ~ServerFixture();

    ServerFixture(const ServerFixture &) = delete;
    ServerFixture &operator=(const ServerFixture &) = delete;

    bool start();
    void stop();

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>/api"
    QString databasePath() const;
    QString dataDir() const;

    // Runs an operator command against this fixture's database; returns its exit code, or -1
    // when it could not run, crashed or hung.
    int runCommand(const QStringList &args, const QByteArray &stdinData = {},
                   QByteArray *out = nullptr, QByteArray *err = nullptr) const;
    bool addUser(const QString &email, const QString &role, const QString &displayName,
                 const QString &password, bool superAdmin = false) const;

    // The generated password of a demo account of the seed (--seed); empty when there is none.
    QString demoPassword(const QString &email) const;

    // What the server serves as its CDN, at /<audience>/<file>.
    QString mediaDir() const;

private:
    QStringList m_extraArgs;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
