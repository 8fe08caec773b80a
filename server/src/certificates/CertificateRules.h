#pragma once

#include "certificates/CertificateKind.h"

#include <QString>

#include <functional>
#include <optional>

// The certificates' rules. The server decides every one of them; they all live here.
//
// Who. Both certificates belong to the teens' programme: only a teen asks for one. The owner
// and staff may download an issued certificate's PDF; nobody else learns anything of it.
//
// Earning. The ambassador certificate is earned when every released theme of the teens'
// programme is finished (the courses' ambassador record says all_complete then). The emotional
// compass certificate is earned when the mood diary has entries on at least diaryDaysGoal
// distinct days; the mood diary counts them (DiaryDayCount).
//
// Once. A teen holds at most one certificate of each kind (a unique key on user and kind):
// asking again answers the certificate already issued, and mails nothing.
//
// The name printed. The full_name sent with the request, else the profile's certificate_name,
// else its display name; it must look like a full name (looksLikeFullName), or the request is
// refused and the program asks for one. A full_name sent becomes the profile's
// certificate_name, so the next certificate needs no question. The certificate keeps the name it
// was issued with.
//
// The code. Every certificate gets a code people can read out and type: the kind's prefix and
// eight characters without look-alikes (no 0/O, 1/I/L), "AMB-7KQ4-X9TM"; unique across all
// certificates.
//
// The mail. Issuing queues a mail with the PDF to the teen's address in the same transaction, so
// it leaves exactly when the certificate exists.
namespace CertificateRules {

constexpr int diaryDaysGoal = 90;
constexpr qsizetype longestName = 120;

// How many distinct days a user's mood diary has entries on.
using DiaryDayCount = std::function<int(qint64 userId)>;

// At least two words of at least two characters each, after trimming.
bool looksLikeFullName(const QString &name);

// Why a sent full_name cannot be printed, in the teen's words; nullopt when it can.
std::optional<QString> problemWithFullName(const QString &name);

// The reason a teen who has not earned the kind is refused.
QString notEarnedMessage(CertificateKind kind);

// A fresh random code of the kind.
QString newCode(CertificateKind kind);

} // namespace CertificateRules
