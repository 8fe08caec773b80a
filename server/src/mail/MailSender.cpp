/*
 * Owns the delivery worker and its thread; timers on the owner's thread ask for rounds that run on
 * the worker's thread through queued calls. The shared m_roundRequested flag merges requests, so
 * at most one round is waiting at a time. On destruction the sender stops the timers, sets
 * m_stopping, has the worker close its connection on its own thread, then ends the thread.
 */
#include "mail/MailSender.h"

#include "mail/MailDeliveryWorker.h"

MailSender::MailSender(const QString &databaseAddress, std::unique_ptr<MailTransport> transport,
                       std::chrono::milliseconds pollInterval, QObject *parent)
    : QObject(parent),
      m_worker(new MailDeliveryWorker(databaseAddress, std::move(transport), m_stopping,
                                      m_roundRequested))
{
    m_thread.setObjectName(QStringLiteral("mail sender"));
    // After the move, queued calls to the worker run on m_thread.
    m_worker->moveToThread(&m_thread);
    m_thread.start();

    m_soon.setSingleShot(true);
    // Several deliverSoon calls in one event-loop pass restart this timer and end in a single
    // request.
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &MailSender::requestRound);
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &MailSender::requestRound);
    m_poll.start();
    requestRound(); // whatever waited while no instance was running
}

MailSender::~MailSender()
{
    m_poll.stop();
    m_soon.stop();
    m_stopping = true;
    // Blocking waits until the connection is closed on the worker's thread, which must still be
    // running, so this comes before quit.
    QMetaObject::invokeMethod(m_worker, &MailDeliveryWorker::closeDatabase,
                              Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    // Deleted only after the thread has finished, so no queued round can still be running.
    delete m_worker;
}

void MailSender::deliverSoon()
{
    m_soon.start();
}

void MailSender::requestRound()
{
    // A round asked for and not yet begun will see this message too.
    if (!m_roundRequested.exchange(true))
        QMetaObject::invokeMethod(m_worker, &MailDeliveryWorker::deliverDue, Qt::QueuedConnection);
}
