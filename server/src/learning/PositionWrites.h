#pragma once

#include "learning/ProgressStore.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <exception>
#include <vector>

class Database;

// Watch-progress reports are the server's heaviest write load: every viewer sends one a second.
// Committed one by one on the event loop, each waited for the disk (a few milliseconds on
// SQLite) while nothing else was served, which capped a server far below its viewers. Reports
// are therefore written by a thread of their own, with its own connection, in groups: whatever
// arrived while the previous group was being committed goes in the next write. Each report
// keeps its own result, and is answered on the event loop once its group is committed.
class PositionWrites : public QObject
{
    Q_OBJECT

public:
    explicit PositionWrites(const Database &database, QObject *parent = nullptr);
    ~PositionWrites() override;

    // Where the lesson's furthest position stands once the report's group is committed. Fails
    // with the group's database error.
    QFuture<WatchedPosition> record(const PositionReport &report);

private:
    struct Waiting
    {
        PositionReport report;
        QPromise<WatchedPosition> promise;
    };

    void writeNextGroup();
    void finishGroup(const QList<WatchedPosition> &stored, const std::exception_ptr &failure);

    QThread m_thread;
    QObject *m_writer; // lives in m_thread, with the thread's own connection
    std::vector<Waiting> m_next; // arrived since the group being written was taken
    std::vector<Waiting> m_writing;
    bool m_scheduled = false;
};
