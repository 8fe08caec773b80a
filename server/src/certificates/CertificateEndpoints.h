#pragma once

#include "accounts/UserStore.h"
#include "certificates/CertificatePdf.h"
#include "certificates/CertificateRules.h"
#include "certificates/CertificateStore.h"
#include "http/Router.h"
#include "learning/CourseCatalog.h"
#include "learning/ProgressStore.h"

#include <QObject>

class Database;
class MailQueue;

// The named certificates: POST /api/certificates/ambassador and /emotional-compass issue one
// when it is earned, GET /api/certificates lists the caller's, GET /api/certificates/<id>/pdf
// draws one as a PDF for its owner or staff. The rules are CertificateRules'.
class CertificateEndpoints final : public QObject
{
    Q_OBJECT

public:
    CertificateEndpoints(const Database &database, MailQueue &mail,
                         CertificateRules::DiaryDayCount diaryDayCount, QObject *parent = nullptr);

    void registerRoutes(Router &router);

private:
    HandlerResult issue(const ApiRequest &request, CertificateKind kind);
    ApiResponse finishIssue(const User &user, const IssuedCertificate &certificate,
                            bool nameWasSent, const QByteArray &pdf);
    ApiResponse list(const ApiRequest &request) const;
    HandlerResult pdf(const ApiRequest &request) const;

    bool earned(const User &user, CertificateKind kind) const;

    const Database &m_database;
    MailQueue &m_mail;
    CertificateRules::DiaryDayCount m_diaryDayCount;
    CertificateStore m_certificates;
    UserStore m_users;
    CourseCatalog m_catalog;
    ProgressStore m_progress;
};
