#pragma once

#include <QString>

// Where the backend lives. The address is settled once per run: from the command line
// when given there, else from the build's deployment settings.
class ApiConfig
{
public:
    ApiConfig() = delete;

    static QString baseUrl();

    // Only https addresses are accepted, except plain http on this machine (a local server).
    static bool isAcceptable(const QString &url);

    // Returns false, and changes nothing, for an address isAcceptable refuses.
    static bool setBaseUrl(const QString &url);

    static QString defaultBaseUrl();
    static void reset();
};
