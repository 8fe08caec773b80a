// The legal documents: seeded from server/seed once and again without change, replaced only by
// a later version, and served to anyone.

#include "HttpClient.h"
#include "TestBackend.h"

#include "seed/SeedLoader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A failed open is recorded by QVERIFY, which returns from this helper rather than from the
// calling test; the file closes when it goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class LegalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test function gets a new backend and a client bound to that backend's port, so what
    // one test seeds is gone in the next.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    void cleanup()
    {
        // Released in reverse order of creation: the client goes before the backend it talks to.
        m_client.reset();
        m_backend.reset();
    }

    void theSeededDraftsAreListedAndServed()
    {
        seed(QStringLiteral(TIVOLA_SEED_DIR));
        // Seeding the same folder twice must not add rows: the listing below still holds exactly
        // two documents.
        seed(QStringLiteral(TIVOLA_SEED_DIR)); // a restart changes nothing

        const HttpResult list = m_client->get(QStringLiteral("/api/legal/documents"));
        QCOMPARE(list.status, 200);
        const QJsonArray documents = list.json().value("documents").toArray();
        QCOMPARE(documents.size(), 2);
        // The first entry is compared as a whole object, so any extra field in it fails the test;
        // only the slug of the second entry is checked.
        QCOMPARE(documents.at(0).toObject(),
                 (QJsonObject{{"slug", "terms"},
                              {"title", QStringLiteral("Пользовательское соглашение")},
                              {"version_date", "2026-12-15"}}));
        QCOMPARE(documents.at(1).toObject().value("slug").toString(), QStringLiteral("privacy"));

        // Only the first, third, fifth and seventh lines of each text are checked; the lines
        // between them are not looked at.
        for (const QString &slug : {QStringLiteral("terms"), QStringLiteral("privacy")}) {
            const HttpResult document = m_client->get(QStringLiteral("/api/legal/") + slug);
            QCOMPARE(document.status, 200);
            const QString content = document.json().value("content").toString();
            // The heading the client strips, then the draft notice for the operator.
            const QStringList lines = content.split(QLatin1Char('\n'));
            // Upper-casing makes the heading check ignore case, and either word is accepted
            // because the loop covers both documents.
            QVERIFY(lines.at(0).toUpper().contains(QStringLiteral("ПОЛИТИК"))
                    || lines.at(0).toUpper().contains(QStringLiteral("СОГЛАШ")));
            QVERIFY(lines.at(2).contains(QStringLiteral("Тивола")));
            QVERIFY(lines.at(4).startsWith(QStringLiteral("Дата вступления в силу:")));
            QVERIFY(lines.at(6).startsWith(QStringLiteral("ЧЕРНОВИК ДЛЯ ПРОВЕРКИ ОПЕРАТОРОМ")));
        }

        // A slug that was never seeded answers 404 with a message, not an empty document.
        const HttpResult unknown = m_client->get(QStringLiteral("/api/legal/cookies"));
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.message(), QStringLiteral("Документ не найден"));
    }

    void onlyALaterVersionReplacesADocument_data()
    {
        QTest::addColumn<QString>("versionDate");
        QTest::addColumn<QString>("expectedContent");
        // Only a strictly later version date replaces the text; the same date and an earlier one
        // keep the first seeding's content.
        QTest::newRow("later") << QStringLiteral("2027-03-01") << QStringLiteral("Новая редакция");
        QTest::newRow("same") << QStringLiteral("2026-12-15") << QStringLiteral("Первая редакция");
        QTest::newRow("earlier") << QStringLiteral("2026-01-01")
                                 << QStringLiteral("Первая редакция");
    }

    void onlyALaterVersionReplacesADocument()
    {
        QFETCH(QString, versionDate);
        QFETCH(QString, expectedContent);
        // The first seeding fixes the version and the text; the second uses the row's date with
        // new text, and the content read back shows which one won.
        seed(seedFolder(QStringLiteral("2026-12-15"), "Первая редакция"));
        seed(seedFolder(versionDate, "Новая редакция"));
        QCOMPARE(
            m_client->get(QStringLiteral("/api/legal/terms")).json().value("content").toString(),
            expectedContent);
    }

private:
    void seed(const QString &folder)
    {
        // The passwords file path is placed inside the temporary folder rather than beside the
        // seed data.
        loadSeed(folder, m_backend->database(),
                 m_folders.path() + QStringLiteral("/passwords.txt"));
    }

    QString seedFolder(const QString &versionDate, const QByteArray &content)
    {
        // m_folders lives as long as the test object, so every test function shares it; the
        // running counter gives each seeding its own numbered subfolder there.
        const QString folder = m_folders.filePath(QString::number(m_foldersMade++));
        QDir().mkpath(folder + QStringLiteral("/legal"));
        // The index names one document, terms, with the given version date; its text goes to
        // legal/terms.txt beside it.
        writeFile(folder + QStringLiteral("/legal_documents.json"),
                  QStringLiteral(R"([{"slug":"terms","title":"Соглашение","version_date":"%1"}])")
                      .arg(versionDate)
                      .toUtf8());
        writeFile(folder + QStringLiteral("/legal/terms.txt"), content);
        return folder;
    }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    QTemporaryDir m_folders;
    int m_foldersMade = 0;
};

QTEST_GUILESS_MAIN(LegalTest)
#include "tst_legal.moc"
