#pragma once

#include <QString>

// A server address fixed when the program is built, which the command line may replace for one
// run (a local server). The address is a base: paths are appended to it, so it carries no query,
// fragment or trailing slash.
class BaseUrlSetting
{
public:
    explicit BaseUrlSetting(QString builtIn);

    QString value() const;
    QString builtIn() const { return m_builtIn; }

    // Returns false, and changes nothing, for an address isAcceptable refuses.
    bool set(const QString &url);
    void reset();

    // Only https addresses are accepted, except plain http on this machine (a local server).
    static bool isAcceptable(const QString &url);

private:
    QString m_builtIn;
    QString m_configured;
};
