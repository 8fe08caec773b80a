#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class Database;

// How to reach the chat-completion service behind the assistant tier, as the operator set it
// with `tivola-server setting set` (stored beside the other settings, read on every question so a
// change applies to every instance at once). No address: the assistant is off and the chain goes
// from the reference base straight to the mentor.
//
// assistant_url      the service's chat-completion address; https, or http to this machine only
// assistant_api_key  the bearer key; entered on standard input, never printed, logged or sent
//                    anywhere but to that address
// assistant_model    the model name the service expects ("" when it needs none)
// assistant_timeout_seconds  how long a question may wait for the service (1–10, default 8:
//                    the program gives up on any answer after 12 seconds)
struct AssistantSettings
{
    QUrl url;
    QString apiKey;
    QString model;
    std::chrono::seconds timeout{8};

    bool configured() const { return url.isValid() && !url.isEmpty(); }

    static AssistantSettings read(const Database &database);

    // Whether `key` is one of the four above (the setting command hands those here).
    static bool owns(const QString &key);
    static bool isSecret(const QString &key) { return key == apiKeyName(); }
    static QString apiKeyName() { return QStringLiteral("assistant_api_key"); }

    // A Russian message when the value cannot be stored under `key`; an empty value is fine
    // (it removes the setting).
    static std::optional<QString> problemWith(const QString &key, const QString &value);
    // Stores a value that passed problemWith; an empty one removes the setting.
    static void store(const Database &database, const QString &key, const QString &value);
};
