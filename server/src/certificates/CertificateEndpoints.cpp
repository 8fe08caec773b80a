/*
 * Issues, lists and serves the two named certificates. issue checks for a held certificate,
 * eligibility and the recipient's name on the request, then draws the PDF on a worker thread. The
 * worker's result continues in finishIssue on this object's thread, which stores the record, saves
 * a sent name and queues the mail in one transaction. pdf redraws the PDF from the stored record
 * on a worker for each download; list reads synchronously.
 */
#include "certificates/CertificateEndpoints.h"

#include "db/Database.h"
#include "db/StoredTime.h"
#include "learning/LearningInput.h"
#include "learning/LearningRules.h"
#include "mail/MailAddress.h"
#include "mail/MailQueue.h"

#include <QJsonArray>
#include <QtConcurrent>

namespace {

const QString missingCertificate = QStringLiteral("Сертификат не найден");

QJsonObject certificateJson(const IssuedCertificate &certificate)
{
    return {{QStringLiteral("id"), certificate.id},
            {QStringLiteral("kind"), CertificateKinds::name(certificate.kind)},
            {QStringLiteral("title"), CertificateKinds::title(certificate.kind)},
            {QStringLiteral("certificate_code"), certificate.code},
            {QStringLiteral("recipient_name"), certificate.recipientName},
            {QStringLiteral("issued_at"), storedTime(certificate.issuedAt)}};
}

// Newly issued and already held certificates share one answer shape; only the message differs.
ApiResponse issuedAnswer(const IssuedCertificate &certificate, const QString &message)
{
    return ApiResponse::json({{QStringLiteral("certificate"), certificateJson(certificate)},
                              {QStringLiteral("message"), message}});
}

// Only the date of issuedAt is printed; since issue sets it in UTC, this is the UTC date.
CertificatePrint printOf(const IssuedCertificate &certificate)
{
    return {certificate.kind, CertificateKinds::title(certificate.kind), certificate.recipientName,
            certificate.code, certificate.issuedAt.date()};
}

// The same file name is used for the mail attachment and the download.
QString pdfFileName(const IssuedCertificate &certificate)
{
    return QStringLiteral("certificate_%1.pdf").arg(certificate.code);
}

MailMessage certificateMail(const User &user, const IssuedCertificate &certificate,
                            const QByteArray &pdf)
{
    const QString title = CertificateKinds::title(certificate.kind);
    return MailMessage{
        user.email,
        QStringLiteral("Ваш сертификат «%1»").arg(title),
        QStringLiteral("Здравствуйте, %1!\n\nПоздравляем: вам выдан именной сертификат «%2».\n"
                       "Он приложен к этому письму; код сертификата — %3.\n\n"
                       "Команда «Тиволы»")
            .arg(certificate.recipientName, title, certificate.code),
        {MailAttachment{pdfFileName(certificate), "application/pdf", pdf}}};
}

} // namespace

CertificateEndpoints::CertificateEndpoints(const Database &database, MailQueue &mail,
                                           CertificateRules::DiaryDayCount diaryDayCount,
                                           QObject *parent)
    : QObject(parent),
      m_database(database),
      m_mail(mail),
      m_diaryDayCount(std::move(diaryDayCount)),
      m_certificates(database),
      m_users(database),
      m_catalog(database),
      m_progress(database)
{}

void CertificateEndpoints::registerRoutes(Router &router)
{
    router.add(
        HttpMethod::Post, QStringLiteral("/api/certificates/ambassador"), Access::Teen,
        [this](const ApiRequest &request) { return issue(request, CertificateKind::Ambassador); });
    router.add(HttpMethod::Post, QStringLiteral("/api/certificates/emotional-compass"),
               Access::Teen, [this](const ApiRequest &request) {
                   return issue(request, CertificateKind::EmotionalCompass);
               });
    router.add(HttpMethod::Get, QStringLiteral("/api/certificates"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return list(request); });
    router.add(HttpMethod::Get, QStringLiteral("/api/certificates/<id>/pdf"), Access::SignedIn,
               [this](const ApiRequest &request) { return pdf(request); });
}

// The emotional compass is earned by diary days reaching the goal. Any other kind needs every teen
// theme finished under LearningRules' evaluation of the caller's progress.
bool CertificateEndpoints::earned(const User &user, CertificateKind kind) const
{
    if (kind == CertificateKind::EmotionalCompass)
        return m_diaryDayCount(user.id) >= CertificateRules::diaryDaysGoal;
    const LearnerProgress learner = m_progress.learner(user.id, Audience::Teen);
    return LearningRules::evaluate(Audience::Teen, m_catalog.programme(Audience::Teen),
                                   learner.lessons, learner.finishedThemes, learner.now)
        .allThemesFinished();
}

HandlerResult CertificateEndpoints::issue(const ApiRequest &request, CertificateKind kind)
{
    const User &user = *request.user;
    // A repeat request answers with the certificate already held instead of issuing another, even
    // if it is no longer earned.
    if (const auto held = m_certificates.held(user.id, kind))
        return issuedAnswer(*held, QStringLiteral("Сертификат уже выдан"));
    if (!earned(user, kind))
        return ApiResponse::error(StatusCode::Forbidden, CertificateRules::notEarnedMessage(kind));

    const QJsonValue sent = request.body.value(QStringLiteral("full_name"));
    // A missing or null full_name means fall back to stored names; any other non-string is
    // rejected.
    const bool nameWasSent = !sent.isUndefined() && !sent.isNull();
    QString name;
    if (nameWasSent) {
        if (!sent.isString())
            return ApiResponse::error(StatusCode::UnprocessableEntity,
                                      QStringLiteral("ФИО для сертификата — это текст"));
        if (const auto problem = CertificateRules::problemWithFullName(sent.toString()))
            return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
        // simplified also trims and collapses inner runs of spaces, so "  Иванов   Иван  " becomes
        // "Иванов Иван".
        name = sent.toString().trimmed().simplified();
    } else {
        // Fallback order: the name kept from an earlier certificate, then the display name. Each
        // must look like a full name, or the request fails.
        name = user.certificateName.value_or(QString()).trimmed();
        if (!CertificateRules::looksLikeFullName(name))
            name = user.displayName.trimmed();
        if (!CertificateRules::looksLikeFullName(name))
            return ApiResponse::error(
                StatusCode::UnprocessableEntity,
                QStringLiteral("Укажите фамилию, имя и отчество для сертификата"));
    }

    // Id 0 stands until finishIssue learns the stored id. The code is made now so that the drawn
    // PDF already carries it.
    const IssuedCertificate certificate{
        0, user.id, kind, CertificateRules::newCode(kind), name, QDateTime::currentDateTimeUtc()};
    // Drawing the PDF takes a while; the certificate is stored with its mail once it is ready.
    return QtConcurrent::run([print = printOf(certificate)] { return renderCertificatePdf(print); })
        .then(this, [this, user, certificate, nameWasSent](const QByteArray &pdf) {
            return finishIssue(user, certificate, nameWasSent, pdf);
        });
}

ApiResponse CertificateEndpoints::finishIssue(const User &user,
                                              const IssuedCertificate &certificate,
                                              bool nameWasSent, const QByteArray &pdf)
{
    // Everything up to commit is one transaction; each early return leaves before commit.
    Transaction transaction(m_database);
    const std::optional<qint64> id = m_certificates.addUnlessHeld(certificate);
    // nullopt when the store refuses the record; the held check below tells a concurrent issue
    // apart from a code clash.
    if (!id) {
        // Another request issued it meanwhile, or (once in a trillion) the code was taken.
        if (const auto held = m_certificates.held(user.id, certificate.kind))
            return issuedAnswer(*held, QStringLiteral("Сертификат уже выдан"));
        return ApiResponse::error(
            StatusCode::ServiceUnavailable,
            QStringLiteral("Не удалось выдать сертификат. Попробуйте ещё раз."));
    }
    // Only a name the caller typed is saved, so a fallback never rewrites the stored certificate
    // name.
    if (nameWasSent)
        m_users.setCertificateName(user.id, certificate.recipientName);
    IssuedCertificate issued = certificate;
    issued.id = *id;
    // Without a deliverable address, the certificate is still issued and can be downloaded, but no
    // mail is queued.
    if (isDeliverableAddress(user.email))
        m_mail.enqueue(certificateMail(user, issued, pdf));
    transaction.commit();
    return issuedAnswer(issued, QStringLiteral("Сертификат выдан!"));
}

ApiResponse CertificateEndpoints::list(const ApiRequest &request) const
{
    QJsonArray certificates;
    for (const IssuedCertificate &certificate : m_certificates.ofUser(request.user->id))
        certificates.append(certificateJson(certificate));
    return ApiResponse::json({{QStringLiteral("certificates"), certificates}});
}

HandlerResult CertificateEndpoints::pdf(const ApiRequest &request) const
{
    // A malformed id gives 422, an unknown one 404, and a certificate of another user 403 unless
    // the caller passes the Staff access check.
    const std::optional<qint64> id
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    if (!id)
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Некорректный номер сертификата"));
    const std::optional<IssuedCertificate> certificate = m_certificates.find(*id);
    if (!certificate)
        return ApiResponse::error(StatusCode::NotFound, missingCertificate);
    if (certificate->userId != request.user->id && !allows(Access::Staff, *request.user))
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("Этот сертификат выдан другому человеку"));
    // The record is copied into the worker, so drawing touches no member state.
    return QtConcurrent::run([certificate = *certificate] {
        ApiResponse answer;
        answer.contentType = "application/pdf";
        answer.body = renderCertificatePdf(printOf(certificate));
        answer.headers.append(
            {"Content-Disposition",
             QStringLiteral("attachment; filename=\"%1\"").arg(pdfFileName(certificate)).toUtf8()});
        return answer;
    });
}
