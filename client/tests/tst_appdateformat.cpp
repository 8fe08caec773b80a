/*
 * Tests AppDateFormat's relative post dates, message times and ban end times, and that unparsable
 * text gives empty results. init() fixes the clock at noon on 15 December 2026 and cleanup()
 * restores the default source, so every expected string is computed from that moment.
 */
#include "app/AppDateFormat.h"
#include "utils/Clock.h"

#include <QTest>

class AppDateFormatTest : public QObject
{
    Q_OBJECT

private:
    // Noon, 15 December 2026, local time.
    const QDateTime m_now{QDate(2026, 12, 15), QTime(12, 0)};

    // Turns a local time into the UTC ISO 8601 text the formatters are given.
    static QString iso(const QDateTime &time) { return time.toUTC().toString(Qt::ISODate); }

private Q_SLOTS:
    void init()
    {
        // The lambda captures a copy of m_now, so every call during the test sees the same moment.
        Clock::setSource([now = m_now] { return now; });
    }

    void cleanup() { Clock::setSource({}); }

    void postDate_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // Less than a minute ago and any future time both give "just now"; 61 min gives 1 h, and
        // 23 h 59 min stays in hours.
        QTest::newRow("59 s") << qint64(59) << "только что";
        QTest::newRow("future") << qint64(-3600) << "только что";
        QTest::newRow("5 min") << qint64(5 * 60 + 10) << "5 мин. назад";
        QTest::newRow("61 min") << qint64(61 * 60) << "1 ч. назад";
        QTest::newRow("23 h") << qint64(23 * 3600 + 59 * 60) << "23 ч. назад";
        QTest::newRow("3 days") << qint64(3 * 86400 + 5) << "3 дн. назад";
        // Eight days before 15 Dec is 7 Dec of the same year, shown with a short month; 400 days
        // back lands on 10 Nov 2025 and adds the year.
        QTest::newRow("8 days, this year") << qint64(8 * 86400) << "7 дек.";
        QTest::newRow("last year") << qint64(400 * 86400) << "10 ноября 2025";
    }

    void postDate()
    {
        QFETCH(qint64, secondsAgo);
        QTEST(AppDateFormat::postDate(iso(m_now.addSecs(-secondsAgo))), "expected");
    }

    void messageTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        // Today shows only the time, an earlier day this year adds day and short month, and
        // another year adds the year as well.
        QTest::newRow("earlier today") << QDateTime(QDate(2026, 12, 15), QTime(8, 5)) << "08:05";
        QTest::newRow("this year")
            << QDateTime(QDate(2026, 3, 2), QTime(19, 30)) << "2 мар., 19:30";
        QTest::newRow("other year")
            << QDateTime(QDate(2025, 1, 31), QTime(7, 0)) << "31 янв. 2025, 07:00";
    }

    void messageTime()
    {
        QFETCH(QDateTime, time);
        QTEST(AppDateFormat::messageTime(iso(time)), "expected");
    }

    void unparsableGivesEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        QTest::newRow("garbage") << "вчера";
    }

    void unparsableGivesEmpty()
    {
        QFETCH(QString, text);
        // Every formatter gives an empty string when parsing fails, including for a blank string.
        QVERIFY(!AppDateFormat::parse(text));
        QCOMPARE(AppDateFormat::postDate(text), QString());
        QCOMPARE(AppDateFormat::messageTime(text), QString());
        QCOMPARE(AppDateFormat::banUntil(text), QString());
    }

    void banUntilIsDateAndTime()
    {
        // The ban end shows day, short month, year and time.
        QCOMPARE(AppDateFormat::banUntil(iso(QDateTime(QDate(2027, 1, 9), QTime(23, 15)))),
                 QStringLiteral("9 янв. 2027, 23:15"));
    }
};

QTEST_GUILESS_MAIN(AppDateFormatTest)
#include "tst_appdateformat.moc"
