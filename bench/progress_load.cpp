// Watch-progress load on one tivola-server with the demo programme: every viewer (a teen who has
// done the opening step) keeps a connection and posts a progress report on the first video a
// second, as the lesson player does. Prints the latency (p50, p99, worst), the server's
// processor time, the database rows written per report, and whether every viewer's stored
// furthest position is the last one it sent. The anchor is the same load on GET /api/auth/me,
// which passes the same token check and writes nothing: the ratio is what the report itself
// costs. Usage: bench_progress_load --db ADDRESS [--viewers N] [--seconds S] [--anchor-seconds S]
#include "ProgressLoad.h"

#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "db/Database.h"
#include "db/DatabaseAddress.h"
#include "seed/CourseSeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Far longer than the run, so no report completes the lesson: the steady state of watching.
constexpr int videoSeconds = 10'000;

struct Prepared
{
    qint64 stepId = 0; // the programme's opening step, which opens the video
    qint64 lessonId = 0; // the first video lesson
    QList<QByteArray> tokens;
};

// The demo programme (twelve themes for teens, six for parents), which every request reads.
Prepared prepare(const QString &address, int viewers)
{
    const Database database(address);
    addMissingCourses(readCourseSeed(QDir(QStringLiteral(TIVOLA_SEED_DIR))), database);

    Prepared prepared;
    const auto lessonOf = [&database](const QString &key) {
        return database.read(
            QStringLiteral("SELECT id FROM lessons WHERE content_key = ?"), {key},
            [](QSqlQuery &query) { return query.next() ? query.value(0).toLongLong() : 0; });
    };
    prepared.stepId = lessonOf(QStringLiteral("teen-01-1"));
    prepared.lessonId = lessonOf(QStringLiteral("teen-01-2"));
    // Sessions are opened in the database: signing in a thousand viewers over HTTP would meet the
    // sign-in throttle and hash a thousand passwords.
    const UserStore users(database);
    const SessionStore sessions(database);
    for (int i = 0; i < viewers; ++i) {
        const std::optional<qint64> id = users.create(
            NewUser{QStringLiteral("viewer%1@bench.example").arg(i), QByteArrayLiteral("unused"),
                    Role::Teen, QStringLiteral("Зритель %1").arg(i)});
        if (!id)
            qFatal("viewer %d exists already", i);
        prepared.tokens.append(sessions.open(*id, std::chrono::hours(2)).toLatin1());
    }
    return prepared;
}

// Processor seconds the process has used so far (user and system).
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

// Row writes of every table, counted by triggers that exist only while `counting` lives, so
// that the timed run pays nothing for them.
class WriteCounter
{
public:
    explicit WriteCounter(const Database &database)
        : m_database(database),
          m_postgres(database.dialect().engine() == DatabaseAddress::Engine::Postgres)
    {
        m_tables = database.read(
            m_postgres
                ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'")
                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                 "AND name NOT LIKE 'sqlite_%'"),
            {}, [](QSqlQuery &query) {
                QStringList names;
                while (query.next())
                    names.append(query.value(0).toString());
                return names;
            });
        m_database.run(QStringLiteral("CREATE TABLE bench_writes (n BIGINT NOT NULL)"));
        m_database.run(QStringLiteral("INSERT INTO bench_writes VALUES (0)"));
        if (m_postgres) {
            m_database.run(QStringLiteral(
                "CREATE FUNCTION bench_count_write() RETURNS trigger AS $$ BEGIN "
                "UPDATE bench_writes SET n = n + 1; RETURN NULL; END $$ LANGUAGE plpgsql"));
        }
        for (const QString &table : std::as_const(m_tables)) {
            for (const QString &event :
                 {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}) {
                m_database.run(
                    m_postgres
                        ? QStringLiteral("CREATE TRIGGER bench_%1_%2 AFTER %2 ON %1 FOR EACH ROW "
                                         "EXECUTE FUNCTION bench_count_write()")
                              .arg(table, event)
                        : QStringLiteral("CREATE TRIGGER bench_%1_%2 AFTER %2 ON %1 BEGIN "
                                         "UPDATE bench_writes SET n = n + 1; END")
                              .arg(table, event));
            }
        }
    }

    ~WriteCounter()
    {
        for (const QString &table : std::as_const(m_tables)) {
            for (const char *event : {"INSERT", "UPDATE", "DELETE"})
                m_database.run(
                    m_postgres ? QStringLiteral("DROP TRIGGER bench_%1_%2 ON %1").arg(table, event)
                               : QStringLiteral("DROP TRIGGER bench_%1_%2").arg(table, event));
        }
        if (m_postgres)
            m_database.run(QStringLiteral("DROP FUNCTION bench_count_write()"));
        m_database.run(QStringLiteral("DROP TABLE bench_writes"));
    }

    qint64 count() const
    {
        return m_database.read(
            QStringLiteral("SELECT n FROM bench_writes"), {},
            [](QSqlQuery &query) { return query.next() ? query.value(0).toLongLong() : -1; });
    }

private:
    const Database &m_database;
    const bool m_postgres;
    QStringList m_tables;
};

QByteArray progressRequest(qint64 lessonId, const QByteArray &token, int position)
{
    const QByteArray body = QByteArrayLiteral(R"({"position_sec":)") + QByteArray::number(position)
        + QByteArrayLiteral(R"(,"duration_sec":)") + QByteArray::number(videoSeconds)
        + QByteArrayLiteral(R"(,"playing":true,"playback_rate":1.0})");
    return "POST /api/lessons/" + QByteArray::number(lessonId)
        + "/video-progress HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

QByteArray meRequest(const QByteArray &token)
{
    return "GET /api/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token
        + "\r\n\r\n";
}

struct Pass
{
    LoadResult load;
    double serverProcessorSeconds = 0;
    double clientProcessorSeconds = 0; // this program's, which shares the machine
    double wallSeconds = 0;
};

Pass measure(QProcess &server, quint16 port, int viewers, int seconds,
             const std::function<QByteArray(int viewer, int second)> &request)
{
    const double before = processorSeconds(server.processId());
    const double clientBefore = processorSeconds(QCoreApplication::applicationPid());
    Pass pass;
    QElapsedTimer wall;
    wall.start();
    pass.load = runLoad(port, viewers, seconds, request);
    pass.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    pass.serverProcessorSeconds = processorSeconds(server.processId()) - before;
    pass.clientProcessorSeconds
        = processorSeconds(QCoreApplication::applicationPid()) - clientBefore;
    return pass;
}

void print(const char *name, const Pass &pass)
{
    const LoadResult &load = pass.load;
    std::printf("  %-26s %7lld answered, %lld failed; p50 %6.2f ms, p99 %6.2f ms, worst %7.2f ms\n"
                "  %-26s server CPU %5.1f %% of one core (%.3f ms a request), load generator "
                "%5.1f %%\n",
                name, static_cast<long long>(load.answered), static_cast<long long>(load.failed),
                load.percentileMs(0.50), load.percentileMs(0.99), load.percentileMs(1.0), "",
                100.0 * pass.serverProcessorSeconds / pass.wallSeconds,
                load.answered > 0 ? 1000.0 * pass.serverProcessorSeconds / double(load.answered)
                                  : 0.0,
                100.0 * pass.clientProcessorSeconds / pass.wallSeconds);
    for (const auto &[status, count] : load.failedByStatus)
        std::printf("    failed with %s %d: %lld\n", status == 0 ? "no answer" : "status", status,
                    static_cast<long long>(count));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("db"), QStringLiteral("Database address"), QStringLiteral("address")},
         {QStringLiteral("viewers"), QStringLiteral("Viewers"), QStringLiteral("n"),
          QStringLiteral("1000")},
         {QStringLiteral("seconds"), QStringLiteral("Seconds of reports"), QStringLiteral("s"),
          QStringLiteral("60")},
         {QStringLiteral("anchor-seconds"), QStringLiteral("Seconds of the anchor"),
          QStringLiteral("s"), QStringLiteral("20")}});
    parser.process(app);
    const QString address = parser.value(QStringLiteral("db"));
    const int viewers = parser.value(QStringLiteral("viewers")).toInt();
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const int anchorSeconds = parser.value(QStringLiteral("anchor-seconds")).toInt();
    if (address.isEmpty() || viewers < 1 || viewers > 5000 || seconds < 1 || seconds > 600
        || anchorSeconds < 1 || anchorSeconds > 600) {
        std::fprintf(stderr,
                     "usage: bench_progress_load --db ADDRESS [--viewers 1..5000] "
                     "[--seconds 1..600] [--anchor-seconds 1..600]\n");
        return 2;
    }
    // One descriptor per viewer's connection, beyond the usual 1024.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    QTemporaryDir work;
    const Prepared prepared = prepare(address, viewers);

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral(TIVOLA_SERVER_BINARY),
                 {QStringLiteral("--db"), address, QStringLiteral("--listen"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                  QStringLiteral("--media"), work.filePath(QStringLiteral("media")),
                  // Room for two crowds: one pass's connections are still being closed when
                  // the next pass connects.
                  QStringLiteral("--max-connections"), QString::number(2 * viewers + 100)});
    QByteArray output;
    quint16 port = 0;
    const QRegularExpression listening(QStringLiteral("Listening on http://[^:]+:(\\d+)"));
    while (port == 0 && server.waitForReadyRead(10000)) {
        output += server.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch())
            port = quint16(match.captured(1).toUInt());
    }
    if (port == 0) {
        std::fprintf(stderr, "tivola-server did not start:\n%s\n", output.constData());
        return 1;
    }

    const LoadResult opened = runLoad(port, viewers, 1, [&](int viewer, int) {
        return "POST /api/lessons/" + QByteArray::number(prepared.stepId)
            + "/complete HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
            + prepared.tokens.at(viewer) + "\r\nContent-Length: 0\r\n\r\n";
    });
    if (opened.answered != viewers) {
        std::fprintf(stderr, "only %lld of %d viewers could open the video lesson:\n",
                     static_cast<long long>(opened.answered), viewers);
        for (const auto &[status, count] : opened.failedByStatus)
            std::fprintf(stderr, "  status %d (0: no answer): %lld\n", status,
                         static_cast<long long>(count));
        return 1;
    }

    const Database database(address);
    double writesPerReport = 0;
    {
        // A few viewers' reports with every row write counted. Their first report creates the
        // progress row; the steady state is what follows.
        const WriteCounter counting(database);
        constexpr int calibrationViewers = 10;
        const auto report = [&](int viewer, int second) {
            return progressRequest(prepared.lessonId, prepared.tokens.at(viewer), second);
        };
        runLoad(port, calibrationViewers, 1, report);
        const qint64 before = counting.count();
        const LoadResult steady = runLoad(port, calibrationViewers, 4, [&](int viewer, int second) {
            return report(viewer, second + 1);
        });
        writesPerReport = double(counting.count() - before) / double(steady.answered);
    }

    const Pass anchor = measure(server, port, viewers, anchorSeconds, [&](int viewer, int) {
        return meRequest(prepared.tokens.at(viewer));
    });
    const Pass progress = measure(server, port, viewers, seconds, [&](int viewer, int second) {
        // From where the calibration left off, so the last position sent is `seconds` + 10.
        return progressRequest(prepared.lessonId, prepared.tokens.at(viewer), second + 10);
    });

    const qint64 expected = seconds + 10;
    const qint64 matching
        = database.read(QStringLiteral("SELECT COUNT(*) FROM lesson_progress WHERE lesson_id = ? "
                                       "AND furthest_second = ?"),
                        {prepared.lessonId, expected}, [](QSqlQuery &query) {
                            return query.next() ? query.value(0).toLongLong() : -1;
                        });

    // The machine's load matters to every figure: on a shared machine the server gets what the
    // others leave.
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadAverage.open(QIODevice::ReadOnly)
        ? loadAverage.readAll().split(' ').mid(0, 3).join(' ')
        : QByteArray("?");
    std::printf("%s, %d viewers, one report a second each (load average %s on %ld processors):\n",
                (database.dialect().engine() == DatabaseAddress::Engine::Postgres) ? "PostgreSQL"
                                                                                   : "SQLite",
                viewers, load.constData(), sysconf(_SC_NPROCESSORS_ONLN));
    print("GET /api/auth/me (anchor)", anchor);
    print("POST video-progress", progress);
    std::printf("  p99 ratio to the anchor %.2f; row writes per report (steady state) %.2f; "
                "viewers whose stored position is their last report: %lld of %d\n",
                progress.load.percentileMs(0.99) / anchor.load.percentileMs(0.99), writesPerReport,
                static_cast<long long>(matching), viewers);
    server.terminate();
    server.waitForFinished(10000);
    return matching == viewers && progress.load.failed == 0 ? 0 : 1;
}
