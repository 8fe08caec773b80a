#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line may change for one run: a local server's address, the
// connectivity probe's targets, a separate settings file, and screenshots for review.
struct StartupOptions {
    QString apiBaseUrl;
    QString connectivityProbes;
    QString settingsFile;
    QString initialRoute = QStringLiteral("PartnerSplashScreen");
    QSize windowSize{1280, 800};
    QString screenshotPath;
    int screenshotDelayMs = 4000;

    // std::nullopt with a Russian explanation in *error for anything it cannot accept.
    static std::optional<StartupOptions> parse(const QStringList &arguments, QString *error);

    // Hands the options to the services they configure.
    void apply() const;
};
