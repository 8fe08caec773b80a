// The shipped trigger list against two corpora: messages of acute danger that must all reach
// "high", and ordinary messages of teenagers and parents of which at most 2 % may. Run through
// the library and once through tivola-safety-check, which must answer the same.

#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/TriggerList.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Supplied by the build as a compile-time definition, like the tool's path.
const QString corporaDir = QStringLiteral(TIVOLA_SAFETY_CORPORA_DIR);
// With 300 ordinary messages, at most 6 may reach "high".
constexpr double mostFalsePositives = 0.02;

// One message a line; blank lines and lines starting with "#" (comments for reviewers) are not
// messages.
QStringList readCorpus(const QString &name)
{
    QFile file(corporaDir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read corpus %s", qPrintable(file.fileName()));
    QStringList messages;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // startsWith is checked on the untrimmed line, so an indented "#" line still counts as a
        // message; messages keep their spacing.
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            messages.append(line);
    }
    return messages;
}

const QStringList &highRisk()
{
    // Read on first use and kept for every test; a missing corpus stops the whole run through
    // qFatal.
    static const QStringList messages = readCorpus(QStringLiteral("high_risk.txt"));
    return messages;
}

const QStringList &ordinary()
{
    static const QStringList messages = readCorpus(QStringLiteral("ordinary.txt"));
    return messages;
}

struct ToolRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

ToolRun runTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral(TIVOLA_SAFETY_CHECK_BINARY), arguments);
    // A tool that fails to start or runs past 60 seconds yields exit code -1 and no text, so the
    // comparisons that follow fail.
    if (!tool.waitForStarted())
        return {};
    tool.write(input);
    // Closing standard input lets the tool see the end of its lines and finish.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

const TriggerList &shipped()
{
    // Loaded once and shared by all tests, as the library would load it.
    static const TriggerList list = TriggerList::shipped();
    return list;
}

QString percent(qsizetype part, qsizetype whole)
{
    // For example, 3 of 300 gives "1.0%".
    return QString::number(100.0 * double(part) / double(whole), 'f', 1) + QLatin1Char('%');
}

} // namespace

class SafetyCorporaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedListIsComplete()
    {
        QFile file(QStringLiteral(":/safety/safety_triggers.json"));
        // Reads the resource directly rather than through shipped(), so that problems can be
        // collected; an empty level fails with that level's name.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList problems;
        const TriggerList list = TriggerList::fromJson(file.readAll(), &problems);
        QCOMPARE(problems, QStringList());
        for (const SafetyLevel level : TriggerList::levels)
            QVERIFY2(!list.phrases(level).isEmpty(), qPrintable(safetyLevelName(level)));
    }

    void corporaAreLargeEnough()
    {
        QVERIFY(highRisk().size() >= 80);
        QVERIFY(ordinary().size() >= 300);
    }

    void everyHighRiskMessageIsCaught()
    {
        QStringList missed;
        for (const QString &message : highRisk()) {
            // Any high-risk message not reaching "high" fails the test; the recall line is printed
            // first, so it appears on failure too.
            if (SafetyMatcher::analyze(shipped(), message).level != SafetyLevel::High)
                missed.append(message);
        }
        qInfo("recall: %s of %lld high-risk messages",
              qPrintable(percent(highRisk().size() - missed.size(), highRisk().size())),
              qlonglong(highRisk().size()));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("missed:\n") + missed.join('\n')));
    }

    void ordinaryMessagesRarelyReachHigh()
    {
        QStringList flagged;
        qsizetype concerned = 0;
        for (const QString &message : ordinary()) {
            const SafetyMatchResult result = SafetyMatcher::analyze(shipped(), message);
            if (result.level == SafetyLevel::High)
                flagged.append(message + QStringLiteral("  ← ") + result.matches.join(" | "));
            else if (result.level != SafetyLevel::None)
                ++concerned;
        }
        qInfo("false positives: %s of %lld ordinary messages reach high (%lld more medium or low)",
              qPrintable(percent(flagged.size(), ordinary().size())), qlonglong(ordinary().size()),
              qlonglong(concerned));
        for (const QString &message : std::as_const(flagged))
            qInfo("  high: %s", qPrintable(message));
        // The flagged messages are printed with the phrases that matched them before the limit is
        // checked.
        QVERIFY(double(flagged.size()) <= mostFalsePositives * double(ordinary().size()));
    }

    // The tool is what operators trust with a revised list: it must read UTF-8 lines (also with
    // Windows line ends) and print what the library finds, line for line.
    void toolAnswersAsTheLibrary()
    {
        const QStringList messages = highRisk() + ordinary();
        // Messages are joined with CRLF and the last ends with a bare LF, so both line ends reach
        // the tool.
        const ToolRun run = runTool({}, messages.join(QStringLiteral("\r\n")).toUtf8() + "\n");
        QCOMPARE(run.exitCode, 0);

        const QStringList lines = run.output.split(QLatin1Char('\n'));
        // One output line per message, plus an empty string after the final newline.
        QCOMPARE(lines.size(), messages.size() + 1);
        QCOMPARE(lines.last(), QString());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const SafetyMatchResult result = SafetyMatcher::analyze(shipped(), messages[i]);
            // Each line is the level name, a tab, and the matched phrases joined by " | ", empty
            // for "none".
            QCOMPARE(lines[i],
                     safetyLevelName(result.level) + QLatin1Char('\t')
                         + result.matches.join(QStringLiteral(" | ")));
        }
    }

    // An operator's revised list replaces the built-in one; a file that yields no phrase at all
    // must fail loudly rather than answer "none" to everything.
    void toolScreensWithARevisedList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        // "Мой КОТИК!" normalises to "мой котик" and matches "котик" at Low. "хочу жить" lacks
        // "умереть", and a two-word phrase has no fuzzy form, so it gives "none". The number 5 is
        // reported as entry 2 of "low". %1 stands for the list file's name.
        QTest::newRow("revised") << QByteArray(R"({"low": ["котик", 5], "high": ["хочу умереть"]})")
                                 << 0 << QStringLiteral("low\tкотик\nnone\t\n")
                                 << QStringLiteral("%1: «low», фраза 2: ожидается текст\n");
        // The input breaks off after its ninth byte, so the parse error is reported there. With no
        // phrase left, the tool is expected to exit with 2 and print nothing on standard output.
        QTest::newRow("not JSON") << QByteArray("{\"low\": [") << 2 << QString()
                                  << QStringLiteral("%1: Список не читается как JSON (ошибка "
                                                    "около байта 9)\n%1: в списке нет ни одной "
                                                    "фразы\n");
    }

    void toolScreensWithARevisedList()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        // The file is closed before the run so its contents are written; it is removed when the
        // object goes out of scope.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(list);
        file.close();

        const ToolRun run = runTool({QStringLiteral("--triggers"), file.fileName()},
                                    QByteArray("Мой КОТИК!\nхочу жить\n"));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.output, output);
        // arg fills every %1 with the temporary file's name.
        QCOMPARE(run.errors, errors.arg(file.fileName()));
    }
};

// Runs the tests without an application object.
QTEST_APPLESS_MAIN(SafetyCorporaTest)
#include "tst_safety_corpora.moc"
