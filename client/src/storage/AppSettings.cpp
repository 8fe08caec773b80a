/*
 * Keeps one lazily opened INI QSettings for the process. store() opens it on first access, at the
 * configured path or else the default one under the application config folder, and creates the
 * folder first. useFile flushes and drops the open store, so the next access opens the new path.
 * Every getter and setter goes through store().
 */
#include "storage/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &configuredPath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> &openStore()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/settings.ini");
}

} // namespace

void AppSettings::useFile(const QString &iniPath)
{
    // Syncing before the reset flushes pending writes into the old file instead of losing them.
    if (openStore())
        openStore()->sync();
    openStore().reset();
    configuredPath() = iniPath;
}

QString AppSettings::filePath()
{
    // An empty configured path means the default, so useFile with an empty path returns to it.
    return configuredPath().isEmpty() ? defaultPath() : configuredPath();
}

QSettings &AppSettings::store()
{
    auto &settings = openStore();
    if (!settings) {
        const QString path = filePath();
        // On a first run the folder may not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *settings;
}

bool AppSettings::contains(const QString &key)
{
    return store().contains(key);
}

bool AppSettings::boolValue(const QString &key, bool fallback)
{
    return store().value(key, fallback).toBool();
}

QString AppSettings::text(const QString &key, const QString &fallback)
{
    return store().value(key, fallback).toString();
}

QStringList AppSettings::list(const QString &key)
{
    return store().value(key).toStringList();
}

void AppSettings::setBool(const QString &key, bool value)
{
    store().setValue(key, value);
}

void AppSettings::setText(const QString &key, const QString &value)
{
    store().setValue(key, value);
}

void AppSettings::setList(const QString &key, const QStringList &value)
{
    store().setValue(key, value);
}

void AppSettings::remove(const QString &key)
{
    store().remove(key);
}

void AppSettings::sync()
{
    store().sync();
}
