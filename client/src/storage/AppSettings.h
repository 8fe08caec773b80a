#pragma once

#include <QSettings>
#include <QStringList>

#include <memory>

// The installation's settings store: texts, booleans and lists of texts in one INI file
// shared by every user of the machine. Writes land in memory at once and reach the disk
// on the next sync, so callers never wait for them.
class AppSettings
{
public:
    AppSettings() = delete;

    // Points the store at another file; the next access opens it. Used by the command line
    // and by tests, which give every case a fresh file.
    static void useFile(const QString &iniPath);
    static QString filePath();

    static bool contains(const QString &key);
    static bool boolValue(const QString &key, bool fallback = false);
    static QString text(const QString &key, const QString &fallback = {});
    static QStringList list(const QString &key);

    static void setBool(const QString &key, bool value);
    static void setText(const QString &key, const QString &value);
    static void setList(const QString &key, const QStringList &value);
    static void remove(const QString &key);

    static void sync();

private:
    static QSettings &store();
};
