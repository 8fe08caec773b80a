#pragma once

#include <QList>
#include <QString>

struct DemoCredentials
{
    QString email;
    QString password;
};

// Appends one "e-mail<TAB>password" line per account to a file only its owner may read or
// write (mode 0600, also enforced on a file that already exists). Throws SeedError.
void appendDemoPasswords(const QString &path, const QList<DemoCredentials> &accounts);
