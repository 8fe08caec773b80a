#pragma once

#include "app/Routes.h"

#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What the command line may change for one run: a local server's addresses, the
// connectivity probe's targets, a separate settings file, and screenshots for review, also of
// a signed-in user's screens.
struct StartupOptions
{
    QString apiBaseUrl;
    QString cdnBaseUrl;
    QString connectivityProbes;
    QString settingsFile;
    QString initialRoute = Routes::partnerSplash;
    // What the first screen is opened with (a lesson list's theme), from a JSON object.
    QVariantMap initialRouteProperties;
    QSize windowSize{1280, 800};
    QString screenshotPath;
    int screenshotDelayMs = 4000;
    // Report the time to the first frame and the resident memory, then quit (start-up benchmark).
    bool reportFirstFrame = false;
    // The account to sign in to before the first screen; its password comes on standard
    // input, never on the command line, where other users of the machine could read it.
    QString signInEmail;

    // std::nullopt with a Russian explanation in *error for anything it cannot accept.
    static std::optional<StartupOptions> parse(const QStringList &arguments, QString *error);

    // Hands the options to the services they configure.
    void apply() const;

    // One line of standard input, without its line break.
    static QString readPasswordLine();
    // Signs in to signInEmail. A refusal is explained on standard error and the program goes
    // on signed out; never fails.
    QCoro::Task<> signIn(const QString &password) const;
};
