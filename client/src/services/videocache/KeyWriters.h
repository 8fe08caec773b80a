#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Only one download at a time writes a key's .part file. A second download of the same key
// (the player's forced download while a background download of that lesson runs, a theme
// download meeting either) waits for the first to end, and is shown the first one's progress
// meanwhile; then it goes on with the folder as the first one left it. Waiting rather than
// cancelling keeps every byte already fetched, and needs no way to stop a download midway.
class KeyWriters
{
public:
    KeyWriters() = delete;

    // The right to write one key's files; released when destroyed.
    class Claim
    {
    public:
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&) = delete;
        Claim(const Claim &) = delete;
        ~Claim();

        // Whether another download of the key had to end first.
        bool waited() const { return m_waited; }
        // Passes the download's progress on to those waiting for the key.
        void report(double fraction) const;

    private:
        friend class KeyWriters;
        Claim(QString key, bool waited);

        QString m_key;
        bool m_waited;
    };

    // Whether a download holds the key now: its .part file is that download's to keep or delete.
    static bool isWriting(const QString &key);

    // `onProgress` hears the progress of the download being waited for, if any.
    static QCoro::Task<Claim> claim(const QString &key, std::function<void(double)> onProgress);
};
