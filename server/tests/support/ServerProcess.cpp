/*
 * Runs the server executable as a child process for tests. The constructor reads standard output
 * until a "Listening on" line names the port or the process exits, while standard error goes
 * straight to the test's own. stop asks the process to end, kills it after the time limit, and
 * keeps its last output; the destructor calls it. runServerCommand runs the executable to
 * completion with the given standard input and reports the exit code and both outputs.
 */
#include "ServerProcess.h"

#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int patienceMs = 30000;

} // namespace

ServerProcess::ServerProcess(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The executable path comes from a build-time definition.
    m_process.start(QStringLiteral(TIVOLA_SERVER_BINARY), arguments);
    static const QRegularExpression listening(
        QStringLiteral("^Listening on http://127\\.0\\.0\\.1:(\\d+)$"),
        QRegularExpression::MultilineOption);
    // The caller checks isListening().
    static_cast<void>(QTest::qWaitFor(
        [&] {
            m_output += m_process.readAllStandardOutput();
            // Matching against all output gathered so far lets a line split across two reads still
            // match; MultilineOption makes ^ and $ hold per line.
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
            if (match.hasMatch())
                m_port = quint16(match.captured(1).toUInt());
            // Waiting ends early if the process exits first, leaving the port 0 so isListening()
            // is false.
            return m_port != 0 || m_process.state() == QProcess::NotRunning;
        },
        patienceMs));
}

ServerProcess::~ServerProcess()
{
    stop();
}

void ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(patienceMs))
        m_process.kill();
    m_process.waitForFinished(patienceMs);
    m_output += m_process.readAllStandardOutput();
}

CommandRun runServerCommand(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral(TIVOLA_SERVER_BINARY), arguments);
    process.write(input);
    // Closing standard input lets a command that reads to end of input finish.
    process.closeWriteChannel();
    CommandRun run;
    if (!process.waitForFinished(patienceMs)) {
        process.kill();
        process.waitForFinished(patienceMs);
        // A run that times out keeps the default exit code of -1 and empty outputs.
        return run;
    }
    // A crash also reports -1 rather than an exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}
