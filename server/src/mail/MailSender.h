#pragma once

#include "mail/MailTransport.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

class MailDeliveryWorker;

// Delivers the outbox off the request path. Timers on the main thread ask a worker thread, with
// its own database connection, for a delivery round: at once when this process queued a message,
// and every few seconds for retries and for messages other instances or operator commands
// queued. Any number of senders may share a database (MailOutbox hands each message to one).
class MailSender final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultPollInterval{5};

    MailSender(const QString &databaseAddress, std::unique_ptr<MailTransport> transport,
               std::chrono::milliseconds pollInterval = defaultPollInterval,
               QObject *parent = nullptr);
    // Waits for the message being delivered; an SMTP delivery is cut short and retried later.
    ~MailSender() override;

public Q_SLOTS:
    // A round soon, once the caller's work (and its transaction) is done.
    void deliverSoon();

private:
    void requestRound();

    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_roundRequested{false};
    QThread m_thread;
    MailDeliveryWorker *m_worker = nullptr; // lives on m_thread
    QTimer m_poll;
    QTimer m_soon;
};
