/*
 * Tests the coroutine plumbing. awaitTask drives a QCoro task to completion from plain code,
 * returning its value or rethrowing its error. ScreenModel::startOperation runs a task while the
 * screen reports busy and logs any failure as a warning. Navigator resumes each dialog or route
 * waiter with its own result. ProbeScreen only re-exports startOperation so the test can call it;
 * each case gets a fresh TestInstallation, while Navigator is a single instance shared by all
 * cases.
 */
#include "TestInstallation.h"
#include "app/Navigator.h"
#include "app/ScreenModel.h"
#include "utils/AwaitTask.h"

#include <QCoroTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A screen whose operations are whatever the test hands it.
class ProbeScreen : public ScreenModel
{
public:
    using ScreenModel::startOperation;
};

// Chooses how failing() throws: after a 10 ms wait, before the first suspension, or by throwing an
// int, which is not a std::exception.
enum class Failure { AfterAWait, BeforeAnyWait, NotAStdException };

QCoro::Task<int> answerAfterAWait(int value)
{
    co_await QCoro::sleepFor(1ms);
    co_return value;
}

QCoro::Task<> failing(Failure failure)
{
    // Skipping the sleep makes the throw happen before the coroutine ever suspends.
    if (failure != Failure::BeforeAnyWait)
        co_await QCoro::sleepFor(10ms);
    if (failure == Failure::NotAStdException)
        throw 42;
    throw std::runtime_error("the disk went away");
}

// Writes through the pointer once showDialog's task resumes, so *answer must stay alive until the
// returned task finishes.
QCoro::Task<> collectDialogAnswer(QVariant *answer)
{
    *answer = co_await Navigator::instance()->showDialog(QUrl(QStringLiteral("qrc:/probe.qml")));
}

} // namespace

// Registers Failure so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Failure)

class AsyncTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;

private Q_SLOTS:
    void init() { m_installation = std::make_unique<TestInstallation>(); }
    void cleanup() { m_installation.reset(); }

    // What start-up relies on: an error raised after the task has waited comes back to the
    // caller instead of leaving it in the event loop for ever.
    void awaitTaskHandsBackResultsAndErrors()
    {
        QCOMPARE(awaitTask(answerAfterAWait(7)), 7);
        // The error is thrown after sleepFor, that is, from inside the event loop that awaitTask
        // runs.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(failing(Failure::AfterAWait)));
    }

    void failedOperationLeavesTheScreenIdle_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("logged");
        QTest::newRow("after a wait") << Failure::AfterAWait << "the disk went away";
        QTest::newRow("before any wait") << Failure::BeforeAnyWait << "the disk went away";
        QTest::newRow("not a std::exception")
            << Failure::NotAStdException << "an exception of an unknown type";
    }

    void failedOperationLeavesTheScreenIdle()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, logged);
        // The warning must start with "ScreenModel: " and contain the expected text after it; for
        // the int throw that text is the unknown-type message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^ScreenModel: .*") + logged));
        ProbeScreen screen;
        screen.startOperation([failure] { return failing(failure); });
        // QTRY_ polls, because two of the rows fail only after a sleep.
        QTRY_VERIFY(!screen.busy());

        // The screen takes the next operation.
        bool ran = false;
        // This task never suspends, and ran and the idle state are checked right after
        // startOperation returns, so it must have started and finished within that call.
        screen.startOperation([&ran]() -> QCoro::Task<> {
            ran = true;
            co_return;
        });
        QVERIFY(ran);
        QVERIFY(!screen.busy());
    }

    // The error is still reported when the screen has been closed meanwhile.
    void failureAfterTheScreenIsGoneIsLogged()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("disk went away")));
        // On the heap so it can be deleted while its operation is still sleeping; qWait(50)
        // outlasts the 10 ms sleep, so the error is logged after the screen is gone.
        auto *screen = new ProbeScreen;
        screen->startOperation([] { return failing(Failure::AfterAWait); });
        QVERIFY(screen->busy());
        delete screen;
        QTest::qWait(50);
    }

    // Each dialog's waiter gets its own answer, also when both answers come before either
    // waiter resumes.
    void dialogsAnsweredInOnePass_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("in the order opened") << false;
        QTest::newRow("last opened answered first") << true;
    }

    void dialogsAnsweredInOnePass()
    {
        QFETCH(bool, reversed);
        auto *navigator = Navigator::instance();
        QSignalSpy requests(navigator, &Navigator::dialogRequested);
        QVariant first;
        QVariant second;
        // Each coroutine runs up to showDialog straight away and emits dialogRequested with its
        // dialog id as the first argument.
        auto firstDialog = collectDialogAnswer(&first);
        auto secondDialog = collectDialogAnswer(&second);
        QCOMPARE(requests.size(), 2);
        const quint64 firstId = requests.at(0).at(0).toULongLong();
        const quint64 secondId = requests.at(1).at(0).toULongLong();

        if (reversed) {
            navigator->answerDialog(secondId, QStringLiteral("second"));
            navigator->answerDialog(firstId, QStringLiteral("first"));
        } else {
            navigator->answerDialog(firstId, QStringLiteral("first"));
            navigator->answerDialog(secondId, QStringLiteral("second"));
        }
        awaitTask(std::move(firstDialog));
        awaitTask(std::move(secondDialog));
        QCOMPARE(first, QVariant(QStringLiteral("first")));
        QCOMPARE(second, QVariant(QStringLiteral("second")));
        QTest::qWait(20); // nothing left over reaches a waiter that has finished
    }

    // Two routes leave the stack in one pass: both waiters go on.
    void routesClosedInOnePass()
    {
        auto *navigator = Navigator::instance();
        // Both pops happen before either closed() task is awaited, and the tasks are awaited upper
        // first, so neither waiter depends on being resumed in a particular order.
        navigator->clearAndShow(QStringLiteral("MainShell"));
        const quint64 lower = navigator->push(QStringLiteral("AboutProjectScreen"));
        const quint64 upper = navigator->push(QStringLiteral("AppHelpScreen"));
        auto lowerClosed = navigator->closed(lower);
        auto upperClosed = navigator->closed(upper);
        navigator->pop();
        navigator->pop();
        awaitTask(std::move(upperClosed));
        awaitTask(std::move(lowerClosed));
        QCOMPARE(navigator->currentRoute(), QStringLiteral("MainShell"));
    }
};

QTEST_GUILESS_MAIN(AsyncTest)
#include "tst_async.moc"
