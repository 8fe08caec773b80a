#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The tivola-server executable as a child process: the way operators and scripts run it, with
// its own descriptor limit.
class ServerProcess
{
public:
    // Starts the server and waits for its "Listening on" line.
    explicit ServerProcess(const QStringList &arguments);
    ~ServerProcess();

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString output() const { return QString::fromUtf8(m_output); }
    void stop();

private:
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

struct CommandRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs tivola-server with the arguments to completion, feeding input on standard input.
CommandRun runServerCommand(const QStringList &arguments, const QByteArray &input = {});
