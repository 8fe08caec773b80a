// The mood diary and its streak over HTTP against the real backend, with the programme's clock and
// time zone moved: the streak's arithmetic as a table of days, day boundaries in several zones,
// one record a day, correcting only today's own record, the input's bounds, the note's safety
// case, ranks, the 100-day surprise, the wellness check-in and the audio practices' daily points.

#include "HttpClient.h"
#include "TestBackend.h"
#include "appstatus/AppSettings.h"
#include "learning/ProgrammeClock.h"
#include "mood/MoodStreakRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

namespace {

// Day 0 of every offset in this file.
const QDate firstDay(2027, 3, 1);

QJsonObject record(const QString &word = QStringLiteral("Радость"), int mood = 5,
                   const QJsonObject &extra = {})
{
    // Energy is twice the mood, so mood 2 gives energy 4, as the correction test checks; keys in
    // extra replace these defaults.
    QJsonObject body{{"emotion_word", word}, {"emotion_group", "pleasant"},    {"mood", mood},
                     {"energy", 2 * mood},   {"factors", QJsonArray{"study"}}, {"note", ""},
                     {"tags", QJsonArray()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

// daysFrom({0, 5}) gives the first day and the day five days after it.
QList<QDate> daysFrom(const QList<int> &offsets)
{
    QList<QDate> days;
    for (const int offset : offsets)
        days.append(firstDay.addDays(offset));
    return days;
}

// Consecutive offsets: run(0, 10) is 0 through 9, run(3, 5) is 3 through 7.
QList<int> run(int first, int count)
{
    QList<int> offsets;
    for (int day = first; day < first + count; ++day)
        offsets.append(day);
    return offsets;
}

} // namespace

class MoodTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<HttpClient> client;
    // The sign-in bytes from signedIn, passed with each request made as the teen.
    QByteArray teen;

    // The programme's clock shows `time` of `day` in the programme's zone.
    void setProgrammeTime(QDate day, QTime time, const QTimeZone &zone)
    {
        // The shift is zeroed first so now() reads real time; the new shift is then the seconds
        // from that moment to the wanted local time, which lands the clock on it.
        const ProgrammeClock clock(backend->database());
        clock.setShift(std::chrono::seconds(0));
        const QDateTime real = clock.now();
        clock.setShift(std::chrono::seconds(real.secsTo(QDateTime(day, time, zone))));
    }

    void setZone(const QString &zone)
    {
        // Stored as the programme_time_zone setting; dayBoundaries sets it before moving the
        // clock.
        AppSettings(backend->database()).set(QStringLiteral("programme_time_zone"), zone);
    }

    HttpResult send(const QByteArray &verb, const QString &path, const QJsonObject &body,
                    const QByteArray &who)
    {
        // The body goes out as JSON text with the caller's sign-in.
        return client->send(verb, path, QJsonDocument(body).toJson(), who);
    }

    HttpResult logMood(const QByteArray &who, const QJsonObject &body = record())
    {
        return send("POST", QStringLiteral("/api/mood"), body, who);
    }

    QJsonObject streakOf(const QByteArray &who)
    {
        return client->get(QStringLiteral("/api/mood/streak"), who).json();
    }

    // One record a day at noon, Moscow time, on each of the days.
    void logDays(const QByteArray &who, const QList<int> &offsets)
    {
        for (const int offset : offsets) {
            // Noon Moscow time keeps each record far from either midnight.
            setProgrammeTime(firstDay.addDays(offset), QTime(12, 0), QTimeZone("Europe/Moscow"));
            // QCOMPARE in this helper returns from it on failure, not from the calling test.
            QCOMPARE(logMood(who).status, 200);
        }
    }

private Q_SLOTS:
    void init()
    {
        // A new backend for every test, with one teen signed in.
        backend = std::make_unique<TestBackend>();
        client = std::make_unique<HttpClient>(backend->port());
        teen = backend->signedIn(QStringLiteral("teen@x.example"), Role::Teen);
    }

    void cleanup()
    {
        client.reset();
        backend.reset();
    }

    // Each row gives record days as offsets, today's offset and the expected series. In the rows
    // daysToFreeze is 10 minus the streak modulo 10: a streak of 0 or 10 gives 10, a streak of 1
    // or 11 gives 9.
    void seriesArithmetic_data()
    {
        QTest::addColumn<QList<int>>("recordDays"); // offsets from the first day
        QTest::addColumn<int>("today");
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("freezes");
        QTest::addColumn<int>("daysToFreeze");
        QTest::addColumn<bool>("loggedToday");
        QTest::addColumn<bool>("atRisk");
        QTest::addColumn<int>("best");

        QTest::newRow("no records") << QList<int>{} << 0 << 0 << 0 << 10 << false << false << 0;
        QTest::newRow("today only") << QList<int>{0} << 0 << 1 << 0 << 9 << true << false << 1;
        // With no freeze a single day without a record puts the series at risk; a second missed
        // day loses it.
        QTest::newRow("yesterday, none today: at risk")
            << QList<int>{0} << 1 << 1 << 0 << 9 << false << true << 1;
        QTest::newRow("two days missed, no freeze: lost")
            << QList<int>{0} << 2 << 0 << 0 << 10 << false << false << 1;
        QTest::newRow("ten days earn a freeze")
            << run(0, 10) << 9 << 10 << 1 << 10 << true << false << 10;
        // Records on days 0 to 9 and today is day 10 without a record: the freeze makes this day
        // safe, so it is not at risk.
        QTest::newRow("a freeze keeps the day after next")
            << run(0, 10) << 10 << 10 << 1 << 10 << false << false << 10;
        // Day 10 missed: the freeze is spent, the streak stays 10 and today is at risk.
        QTest::newRow("one missed day uses the freeze")
            << run(0, 10) << 11 << 10 << 0 << 10 << false << true << 10;
        // The covered day adds nothing: ten days plus day 11 make 11.
        QTest::newRow("the series goes on over the covered day")
            << run(0, 10) + QList<int>{11} << 11 << 11 << 0 << 9 << true << false << 11;
        // Days 10 and 11 both missed: one freeze cannot cover two, so the series restarts at 1,
        // the freeze is kept and the best stays 10.
        QTest::newRow("two missed days with one freeze break it")
            << run(0, 10) + QList<int>{12} << 12 << 1 << 1 << 9 << true << false << 10;
        QTest::newRow("twenty days, two freezes")
            << run(0, 20) << 19 << 20 << 2 << 10 << true << false << 20;
        QTest::newRow("twenty-one days") << run(0, 21) << 20 << 21 << 2 << 9 << true << false << 21;
        // Only day 0 counts when today is day 0, though day 5 is also recorded.
        QTest::newRow("a record after today is left out")
            << QList<int>{0, 5} << 0 << 1 << 0 << 9 << true << false << 1;
    }

    void seriesArithmetic()
    {
        QFETCH(QList<int>, recordDays);
        QFETCH(int, today);
        // The rules are evaluated directly, without the backend; QTEST compares each value with
        // the column of the same name.
        const MoodStreakRules::Series series
            = MoodStreakRules::evaluate(daysFrom(recordDays), firstDay.addDays(today));
        QTEST(series.streak, "streak");
        QTEST(series.freezes, "freezes");
        QTEST(series.daysToFreeze(), "daysToFreeze");
        QTEST(series.loggedToday, "loggedToday");
        QTEST(series.atRisk, "atRisk");
        QTEST(series.bestStreak, "best");
    }

    // Two saves at the given local times of the programme's zone, on the first day and the day
    // after (dayOfSecond), give the streak and number of records.
    void dayBoundaries_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QTime>("first");
        QTest::addColumn<int>("dayOfSecond");
        QTest::addColumn<QTime>("second");
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("records");

        // One zone is three hours ahead of UTC, one ten, one behind, so local midnight falls at a
        // different UTC hour in each.
        for (const QString &zone :
             {QStringLiteral("Europe/Moscow"), QStringLiteral("Asia/Vladivostok"),
              QStringLiteral("America/New_York")}) {
            const QByteArray z = zone.toUtf8();
            // Two minutes apart but on two local days: two records and a streak of 2.
            QTest::addRow("%s: 23:59, then 00:01 next day", z.data())
                << zone << QTime(23, 59) << 1 << QTime(0, 1) << 2 << 2;
            // Both on one local day: the second save corrects the first, leaving one record.
            QTest::addRow("%s: 00:01, then 23:59 the same day", z.data())
                << zone << QTime(0, 1) << 0 << QTime(23, 59) << 1 << 1;
            // A whole day skipped between them: two records, and without a freeze the streak
            // restarts at 1.
            QTest::addRow("%s: 23:59, then 00:01 two days on", z.data())
                << zone << QTime(23, 59) << 2 << QTime(0, 1) << 1 << 2;
        }
    }

    void dayBoundaries()
    {
        QFETCH(QString, zone);
        QFETCH(QTime, first);
        QFETCH(int, dayOfSecond);
        QFETCH(QTime, second);
        // The zone is set before the clock is moved, so both saves are judged in it.
        setZone(zone);
        const QTimeZone timeZone(zone.toUtf8());
        setProgrammeTime(firstDay, first, timeZone);
        QCOMPARE(logMood(teen).status, 200);
        setProgrammeTime(firstDay.addDays(dayOfSecond), second, timeZone);
        const HttpResult saved = logMood(teen);
        QCOMPARE(saved.status, 200);
        QTEST(saved.json().value("streak").toObject().value("streak").toInt(), "streak");
        // 365 is the largest limit accepted, since 366 gets 422 in another test, so every record
        // comes back.
        const QJsonArray entries = client->get(QStringLiteral("/api/mood/history?limit=365"), teen)
                                       .json()
                                       .value("entries")
                                       .toArray();
        QTEST(int(entries.size()), "records");
        // The moment is written in the programme's zone, so its local day is the record's day.
        const QJsonObject newest = entries.first().toObject();
        const QDateTime created
            = QDateTime::fromString(newest.value("created_at").toString(), Qt::ISODate);
        QCOMPARE(created.toTimeZone(timeZone).date().toString(Qt::ISODate),
                 newest.value("day").toString());
    }

    void aSecondSaveTheSameDayCorrectsTheRecord()
    {
        setProgrammeTime(firstDay, QTime(9, 0), QTimeZone("Europe/Moscow"));
        const HttpResult first = logMood(teen);
        // The message tells a first save from a correction.
        QCOMPARE(first.message(), QStringLiteral("Настроение записано"));
        const HttpResult second = logMood(teen, record(QStringLiteral("Грусть"), 2));
        QCOMPARE(second.message(), QStringLiteral("Сегодняшняя запись обновлена"));
        // A correction keeps the record's id.
        QCOMPARE(second.json().value("entry").toObject().value("id"),
                 first.json().value("entry").toObject().value("id"));
        const QJsonArray entries = client->get(QStringLiteral("/api/mood/history"), teen)
                                       .json()
                                       .value("entries")
                                       .toArray();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().toObject().value("emotion_word"), QJsonValue("Грусть"));
        QCOMPARE(entries.first().toObject().value("energy"), QJsonValue(4));
        // Corrections do not add diary days.
        QCOMPARE(streakOf(teen).value("diary_days_total"), QJsonValue(1));
    }

    void onlyTheOwnerCorrectsOnlyTodaysRecord()
    {
        const QTimeZone moscow("Europe/Moscow");
        setProgrammeTime(firstDay, QTime(9, 0), moscow);
        const qint64 id = logMood(teen).json().value("entry").toObject().value("id").toInteger();
        const QString path = QStringLiteral("/api/mood/%1").arg(id);
        const QByteArray other = backend->signedIn(QStringLiteral("other@x.example"), Role::Teen);

        // Another teen's record answers 404, the same as an id that does not exist.
        QCOMPARE(send("PUT", path, record(QStringLiteral("Скука"), 3), other).status, 404);
        QCOMPARE(send("PUT", QStringLiteral("/api/mood/999"), record(), teen).status, 404);
        const HttpResult corrected = send("PUT", path, record(QStringLiteral("Скука"), 3), teen);
        QCOMPARE(corrected.status, 200);
        QCOMPARE(corrected.json().value("entry").toObject().value("emotion_word"),
                 QJsonValue("Скука"));

        // At 00:01 the next day the record is no longer today's, so even its owner gets 403.
        setProgrammeTime(firstDay.addDays(1), QTime(0, 1), moscow);
        const HttpResult late = send("PUT", path, record(), teen);
        QCOMPARE(late.status, 403);
        QCOMPARE(late.message(), QStringLiteral("Изменить можно только сегодняшнюю запись"));
    }

    void inputIsBounded_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");

        // Energy must be a whole number from 1 to 10, so 0, 11 and 2.5 are all refused.
        QTest::newRow("energy 0") << record("Радость", 5, {{"energy", 0}})
                                  << "Самочувствие — целое число от 1 до 10";
        QTest::newRow("energy 11")
            << record("Радость", 5, {{"energy", 11}}) << "Самочувствие — целое число от 1 до 10";
        QTest::newRow("energy 2.5")
            << record("Радость", 5, {{"energy", 2.5}}) << "Самочувствие — целое число от 1 до 10";
        // A word of spaces only counts as no word.
        QTest::newRow("no word") << record("  ") << "Выбери одно слово — как ты себя чувствуешь";
        // 41 characters, one past the 40 allowed.
        QTest::newRow("long word")
            << record(QString(41, QChar(u'а'))) << "Слово эмоции — не длиннее 40 символов";
        QTest::newRow("mood 6") << record("Радость", 5, {{"mood", 6}})
                                << "Оценка настроения — целое число от 1 до 5";
        QTest::newRow("unknown group")
            << record("Радость", 5, {{"emotion_group", "joy"}}) << "Неизвестная группа эмоций";
        // 501 characters, one past the 500 allowed.
        QTest::newRow("long note") << record("Радость", 5, {{"note", QString(501, QChar(u'я'))}})
                                   << "Заметка — не больше 500 символов";
        // 21 factors, one more than the list may hold.
        QJsonArray manyFactors;
        for (int i = 0; i < 21; ++i)
            manyFactors.append(QStringLiteral("f%1").arg(i));
        QTest::newRow("too many factors")
            << record("Радость", 5, {{"factors", manyFactors}})
            << "Факторы — список не длиннее 20 строк, каждая до 40 символов";
        // A number where a factor's text is due gets the same message as an over-long list.
        QTest::newRow("a factor that is no text")
            << record("Радость", 5, {{"factors", QJsonArray{1}}})
            << "Факторы — список не длиннее 20 строк, каждая до 40 символов";
    }

    void inputIsBounded()
    {
        QFETCH(QJsonObject, body);
        const HttpResult answer = logMood(teen, body);
        QCOMPARE(answer.status, 422);
        QTEST(answer.message(), "message");
        // A refused save leaves no record behind.
        QCOMPARE(streakOf(teen).value("diary_days_total"), QJsonValue(0));
    }

    void aWorryingNoteIsKeptAndFlagged()
    {
        // The clock is not moved, so the second save falls on the same day and corrects this one.
        const HttpResult calm = logMood(teen, record("Грусть", 2, {{"note", "Обычный день"}}));
        // An ordinary note carries no safety key at all.
        QVERIFY(!calm.json().contains("safety"));
        const HttpResult worrying
            = logMood(teen, record("Отчаяние", 1, {{"note", "Не хочу жить"}}));
        QCOMPARE(worrying.status, 200);
        const QJsonObject answer = worrying.json();
        // The worrying note is stored unchanged, and the answer adds the safety and crisis flags
        // with the high level.
        QCOMPARE(answer.value("entry").toObject().value("note"), QJsonValue("Не хочу жить"));
        QCOMPARE(answer.value("safety"), QJsonValue(true));
        QCOMPARE(answer.value("crisis"), QJsonValue(true));
        QCOMPARE(answer.value("safety_level"), QJsonValue("high"));
    }

    void tenDailyLogsGiveAFreezeAndAMissedDayUsesIt()
    {
        // Days 0 to 8, then the tenth record on day 9 below.
        logDays(teen, run(0, 9));
        setProgrammeTime(firstDay.addDays(9), QTime(12, 0), QTimeZone("Europe/Moscow"));
        const QJsonObject tenth = logMood(teen).json().value("streak").toObject();
        QCOMPARE(tenth.value("streak"), QJsonValue(10));
        QCOMPARE(tenth.value("freezes"), QJsonValue(1));
        QCOMPARE(tenth.value("freeze_just_awarded"), QJsonValue(true));
        // Correcting the same day awards nothing again.
        QCOMPARE(logMood(teen).json().value("streak").toObject().value("freeze_just_awarded"),
                 QJsonValue(false));

        // Day 10 is skipped: the earned freeze covers it, and the total counts the 11 days
        // actually logged.
        logDays(teen, {11});
        const QJsonObject after = streakOf(teen);
        QCOMPARE(after.value("streak"), QJsonValue(11));
        QCOMPARE(after.value("freezes"), QJsonValue(0));
        QCOMPARE(after.value("diary_days_total"), QJsonValue(11));
    }

    void aHundredDaysUnlockTheRedThemeOnce()
    {
        // Days 0 to 98, one short of a hundred.
        logDays(teen, run(0, 99));
        QCOMPARE(streakOf(teen).value("red_theme_unlocked"), QJsonValue(false));
        QCOMPARE(streakOf(teen).value("days_to_surprise"), QJsonValue(1));
        setProgrammeTime(firstDay.addDays(99), QTime(12, 0), QTimeZone("Europe/Moscow"));
        const QJsonObject hundredth = logMood(teen).json().value("streak").toObject();
        QCOMPARE(hundredth.value("streak"), QJsonValue(100));
        QCOMPARE(hundredth.value("red_theme_unlocked"), QJsonValue(true));
        QCOMPARE(hundredth.value("red_theme_just_unlocked"), QJsonValue(true));
        // A hundred is also a multiple of ten, so the same save earns a freeze.
        QCOMPARE(hundredth.value("freeze_just_awarded"), QJsonValue(true));
        QCOMPARE(hundredth.value("days_to_surprise"), QJsonValue(0));
        QCOMPARE(hundredth.value("compass_eligible"), QJsonValue(true));

        // The next day keeps the theme unlocked but does not announce it again.
        logDays(teen, {100});
        const QJsonObject next = streakOf(teen);
        QCOMPARE(next.value("red_theme_unlocked"), QJsonValue(true));
        QCOMPARE(next.value("red_theme_just_unlocked"), QJsonValue(false));
    }

    void teensWithALivingSeriesAreRanked()
    {
        const QByteArray second = backend->signedIn(QStringLiteral("b@x.example"), Role::Teen);
        const QByteArray lapsed = backend->signedIn(QStringLiteral("c@x.example"), Role::Teen);
        // The logs run one after another, so the clock ends at noon of day 7: teen has 5 days,
        // second has 3, and lapsed last logged on day 4.
        logDays(lapsed, run(0, 5));
        logDays(teen, run(3, 5));
        logDays(second, run(5, 3));
        QCOMPARE(streakOf(teen).value("rank"), QJsonValue(1));
        QCOMPARE(streakOf(second).value("rank"), QJsonValue(2));
        // Four days missed without a freeze: no series, no place.
        QCOMPARE(streakOf(lapsed).value("rank"), QJsonValue(0));
        // Losing the series keeps its best of 5.
        QCOMPARE(streakOf(lapsed).value("best_streak"), QJsonValue(5));
    }

    void theStreakIsATeensAndStaffKeepNoDiary()
    {
        const QByteArray parent = backend->signedIn(QStringLiteral("p@x.example"), Role::Parent);
        // A parent is refused the streak, and no sign-in at all gives 401.
        QCOMPARE(client->get(QStringLiteral("/api/mood/streak"), parent).status, 403);
        QCOMPARE(client->get(QStringLiteral("/api/mood/streak")).status, 401);
        const HttpResult parentLog = logMood(parent);
        QCOMPARE(parentLog.status, 200);
        // A parent's record is saved, but the answer carries no streak.
        QVERIFY(!parentLog.json().contains("streak"));
        // The history limit must lie between 1 and 365.
        QCOMPARE(client->get(QStringLiteral("/api/mood/history?limit=0"), teen).status, 422);
        QCOMPARE(client->get(QStringLiteral("/api/mood/history?limit=366"), teen).status, 422);
    }

    void wellnessPromptAfterThreeVeryLowDays()
    {
        const QString path = QStringLiteral("/api/mood/wellness-prompt");
        const QByteArray parent = backend->signedIn(QStringLiteral("p@x.example"), Role::Parent);
        QCOMPARE(client->get(path, parent).status, 403);
        QCOMPARE(client->get(path).status, 401);

        // Before each day's very low record the prompt is still hidden; only after the third day
        // does it show.
        for (int day = 0; day < 3; ++day) {
            QCOMPARE(client->get(path, teen).json(), (QJsonObject{{"show", false}}));
            setProgrammeTime(firstDay.addDays(day), QTime(12, 0), QTimeZone("Europe/Moscow"));
            logMood(teen, record("Отчаяние", 1));
        }
        const QJsonObject prompt = client->get(path, teen).json();
        QCOMPARE(prompt.value("show"), QJsonValue(true));
        QCOMPARE(prompt.value("safety"), QJsonValue(true));
        // The prompt then carries a medium safety level, lower than the high level of a worrying
        // note.
        QCOMPARE(prompt.value("safety_level"), QJsonValue("medium"));
    }

    void practicePointsOnceADayPerPractice()
    {
        const QTimeZone moscow("Europe/Moscow");
        // Completing a practice needs no body.
        const auto complete = [this](const QString &id, const QByteArray &who) {
            return send("POST", QStringLiteral("/api/emotions/audio-practice/%1/complete").arg(id),
                        {}, who);
        };
        setProgrammeTime(firstDay, QTime(10, 0), moscow);
        // Five points for the first completion of practice 3 today.
        QCOMPARE(complete("3", teen).json().value("points_earned"), QJsonValue(5));
        const HttpResult again = complete("3", teen);
        // Repeating the same practice that day earns nothing but still gets a message.
        QCOMPARE(again.json().value("points_earned"), QJsonValue(0));
        QVERIFY(!again.message().isEmpty());
        // Another practice the same day earns its own five.
        QCOMPARE(complete("4", teen).json().value("points_earned"), QJsonValue(5));
        setProgrammeTime(firstDay.addDays(1), QTime(0, 1), moscow);
        // At 00:01 the next day the same practice pays again.
        QCOMPARE(complete("3", teen).json().value("points_earned"), QJsonValue(5));

        // Ids 11 and 0 lie outside the known practices.
        QCOMPARE(complete("11", teen).status, 404);
        QCOMPARE(complete("0", teen).status, 404);
        const QByteArray parent = backend->signedIn(QStringLiteral("p@x.example"), Role::Parent);
        // Parents cannot earn practice points.
        QCOMPARE(complete("3", parent).status, 403);
        // read runs the query with its bindings and hands it to the callback, whose result becomes
        // the sum here.
        const int points = backend->database().read(
            QStringLiteral("SELECT SUM(points) FROM emotion_practice_rewards"), {},
            [](QSqlQuery &query) {
                query.next();
                return query.value(0).toInt();
            });
        // 5 + 0 + 5 + 5 = 15: the repeat added nothing, and the refused calls added no points.
        QCOMPARE(points, 15);
    }

    void anUnknownZoneIsRefused()
    {
        // problemWith reports a problem for a zone id unknown to the time zone database and none
        // for a real one.
        QVERIFY(AppSettings::problemWith(QStringLiteral("programme_time_zone"),
                                         QStringLiteral("Mars/Olympus")));
        QVERIFY(!AppSettings::problemWith(QStringLiteral("programme_time_zone"),
                                          QStringLiteral("Asia/Vladivostok")));
    }
};

QTEST_GUILESS_MAIN(MoodTest)
#include "tst_mood.moc"
