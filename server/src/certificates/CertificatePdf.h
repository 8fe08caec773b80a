#pragma once

#include "certificates/CertificateKind.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// What is printed on a certificate beside its artwork.
struct CertificatePrint
{
    CertificateKind kind = CertificateKind::Ambassador;
    QString title;
    QString recipientName;
    QString code;
    QDate issuedOn;
};

// The certificate as an A4 landscape PDF: the kind's artwork (the program's own, compiled in),
// the name on its line, the code and the date below. The fonts are embedded, Cyrillic included,
// and the text stays text, so readers can search and copy it. Safe to call off the main thread;
// needs a QGuiApplication (fonts).
QByteArray renderCertificatePdf(const CertificatePrint &print);
