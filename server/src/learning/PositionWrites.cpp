#include "learning/PositionWrites.h"

#include "db/Database.h"

#include <QTimer>

#include <memory>

namespace {

// Opens its connection on the writing thread, where it is used; gone with the thread.
class GroupWriter : public QObject
{
public:
    explicit GroupWriter(QString address)
        : m_address(std::move(address))
    {}

    QList<WatchedPosition> write(const QList<PositionReport> &reports)
    {
        if (!m_database) {
            m_database = std::make_unique<Database>(m_address);
            // A report lost with the machine is sent again a second later by the player, or by
            // its offline queue; rewards are granted on the event loop's connection, which
            // waits for the disk.
            m_database->run(m_database->dialect().commitWithoutWaitingForDisk());
        }
        return ProgressStore(*m_database).recordPositions(reports);
    }

private:
    QString m_address;
    std::unique_ptr<Database> m_database;
};

} // namespace

PositionWrites::PositionWrites(const Database &database, QObject *parent)
    : QObject(parent),
      m_writer(new GroupWriter(database.address()))
{
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("progress writes"));
    m_thread.start();
}

PositionWrites::~PositionWrites()
{
    m_thread.quit();
    m_thread.wait();
}

QFuture<WatchedPosition> PositionWrites::record(const PositionReport &report)
{
    m_next.push_back(Waiting{report, QPromise<WatchedPosition>()});
    QPromise<WatchedPosition> &promise = m_next.back().promise;
    promise.start();
    QFuture<WatchedPosition> future = promise.future();
    // Once the event loop has read what else has arrived, unless a group is being written: its
    // end starts the next one.
    if (!m_scheduled && m_writing.empty()) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &PositionWrites::writeNextGroup);
    }
    return future;
}

void PositionWrites::writeNextGroup()
{
    m_scheduled = false;
    if (m_next.empty() || !m_writing.empty())
        return;
    m_writing = std::exchange(m_next, {});
    QList<PositionReport> reports;
    reports.reserve(qsizetype(m_writing.size()));
    for (const Waiting &waiting : m_writing)
        reports.append(waiting.report);
    auto *writer = static_cast<GroupWriter *>(m_writer);
    QMetaObject::invokeMethod(writer, [this, writer, reports] {
        QList<WatchedPosition> stored;
        std::exception_ptr failure;
        try {
            stored = writer->write(reports);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(this, [this, stored, failure] { finishGroup(stored, failure); });
    });
}

void PositionWrites::finishGroup(const QList<WatchedPosition> &stored,
                                 const std::exception_ptr &failure)
{
    std::vector<Waiting> written = std::exchange(m_writing, {});
    for (size_t i = 0; i < written.size(); ++i) {
        if (failure)
            written[i].promise.setException(failure);
        else
            written[i].promise.addResult(stored.at(qsizetype(i)));
    }
    writeNextGroup();
    // Finishing runs each report's continuation here, on the event loop: its answer, and a
    // completion when the video now counts as watched.
    for (Waiting &waiting : written)
        waiting.promise.finish();
}
