#pragma once

#include "mail/MailTransport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class Database;

// The sender's half that lives on its own thread: its own database connection, opened there on
// first use, and the transport. Each round delivers due messages one by one until none is left.
class MailDeliveryWorker final : public QObject
{
    Q_OBJECT

public:
    MailDeliveryWorker(QString databaseAddress, std::unique_ptr<MailTransport> transport,
                       const std::atomic<bool> &stopping, std::atomic<bool> &roundRequested);
    ~MailDeliveryWorker() override;

public Q_SLOTS:
    void deliverDue();
    // Called on the worker's thread before it ends: the connection belongs to that thread.
    void closeDatabase();

private:
    bool openDatabase();

    QString m_databaseAddress;
    std::unique_ptr<MailTransport> m_transport;
    const std::atomic<bool> &m_stopping;
    std::atomic<bool> &m_roundRequested;
    std::unique_ptr<Database> m_database;
};
