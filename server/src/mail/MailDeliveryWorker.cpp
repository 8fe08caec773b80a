#include "mail/MailDeliveryWorker.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcMail, "tivola.mail")

// Longer than any transport takes for one message (SMTP gives up after two minutes), so a
// lease runs out only when its sender is gone.
constexpr std::chrono::seconds lease{5 * 60};
constexpr std::chrono::hours keepSentRecords{24 * 30};

} // namespace

MailDeliveryWorker::MailDeliveryWorker(QString databaseAddress,
                                       std::unique_ptr<MailTransport> transport,
                                       const std::atomic<bool> &stopping,
                                       std::atomic<bool> &roundRequested)
    : m_databaseAddress(std::move(databaseAddress)),
      m_transport(std::move(transport)),
      m_stopping(stopping),
      m_roundRequested(roundRequested)
{}

MailDeliveryWorker::~MailDeliveryWorker() = default;

bool MailDeliveryWorker::openDatabase()
{
    if (m_database)
        return true;
    try {
        m_database = std::make_unique<Database>(m_databaseAddress);
        return true;
    } catch (const DatabaseError &failure) {
        qCWarning(lcMail) << "mail sender cannot open the database:" << failure.what();
        return false;
    }
}

void MailDeliveryWorker::deliverDue()
{
    // Cleared first: a message queued from now on asks for another round.
    m_roundRequested = false;
    if (m_stopping || !openDatabase())
        return;
    try {
        const MailOutbox outbox(*m_database);
        outbox.forgetSentBefore(keepSentRecords);
        while (!m_stopping) {
            const std::optional<ClaimedMail> mail = outbox.claimNext(lease);
            if (!mail)
                return;
            const QString problem = m_transport->deliver(*mail, m_stopping);
            if (problem.isEmpty()) {
                outbox.markSent(*mail);
                continue;
            }
            qCWarning(lcMail) << "message" << mail->id << "attempt" << mail->attempt
                              << "not delivered:" << problem;
            outbox.markFailed(*mail, problem);
        }
    } catch (const DatabaseError &failure) {
        // A lost connection is opened afresh next round; claimed messages wait for their lease.
        qCWarning(lcMail) << "mail delivery round failed:" << failure.what();
        m_database.reset();
    }
}

void MailDeliveryWorker::closeDatabase()
{
    m_database.reset();
}
