#pragma once

#include <QString>

// Where the lesson videos live: one folder per audience under this address. Settled once per
// run, from the command line when given there, else from the build's deployment settings.
class CdnConfig
{
public:
    CdnConfig() = delete;

    static QString baseUrl();

    // Returns false, and changes nothing, for an address that is neither https nor plain http
    // on this machine.
    static bool setBaseUrl(const QString &url);

    static void reset();
};
