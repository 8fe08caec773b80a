// Start-up of the program against a minimal Qt Quick window, alternating in one run so both
// see the same machine: the time from starting the process to its first drawn frame, and the
// resident memory a second later. Needs a display (scripts/bench provides a virtual one).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int rounds = 5;

struct Start
{
    double firstFrameMs = 0;
    double residentMiB = 0;
};

// Runs one program to its report; the time is measured here, from before the process starts
// to the report line, so loading the libraries counts as well.
std::optional<Start> measure(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Start start;
    bool sawFrame = false;
    while (process.waitForReadyRead(20000) || process.canReadLine()) {
        while (process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.value(0) == "first-frame-ms") {
                start.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
                sawFrame = true;
            } else if (words.value(0) == "resident-kib") {
                start.residentMiB = words.value(1).toDouble() / 1024.0;
            }
        }
        if (start.residentMiB > 0)
            break;
    }
    process.waitForFinished(10000);
    if (!sawFrame || start.residentMiB <= 0)
        return std::nullopt;
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settings;
    // No server and no network: the program's first frame needs neither.
    const QStringList programArguments{QStringLiteral("--report-first-frame"),
                                       QStringLiteral("--settings-file"),
                                       settings.filePath(QStringLiteral("settings.ini")),
                                       QStringLiteral("--api-base-url"),
                                       QStringLiteral("http://127.0.0.1:9/api"),
                                       QStringLiteral("--connectivity-probe"),
                                       QStringLiteral("127.0.0.1:9")};

    std::vector<double> programMs, programMiB, anchorMs, anchorMiB;
    for (int round = 0; round < rounds; ++round) {
        const auto anchor = measure(QStringLiteral(TIVOLA_MINIMAL_WINDOW_BINARY), {});
        const auto program = measure(QStringLiteral(TIVOLA_PROGRAM_BINARY), programArguments);
        if (!anchor || !program) {
            std::fprintf(stderr, "a start did not report its first frame (is there a display?)\n");
            return 1;
        }
        anchorMs.push_back(anchor->firstFrameMs);
        anchorMiB.push_back(anchor->residentMiB);
        programMs.push_back(program->firstFrameMs);
        programMiB.push_back(program->residentMiB);
    }

    const double timeRatio = median(programMs) / median(anchorMs);
    const double memoryRatio = median(programMiB) / median(anchorMiB);
    std::printf("minimal window (anchor)   first frame %7.0f ms   resident %6.1f MiB\n",
                median(anchorMs), median(anchorMiB));
    std::printf("tivola                    first frame %7.0f ms   resident %6.1f MiB\n",
                median(programMs), median(programMiB));
    std::printf("ratio                     time %.2f   memory %.2f   (medians of %d)\n", timeRatio,
                memoryRatio, rounds);
    return 0;
}
