#pragma once

#include "app/Backend.h"
#include "db/Database.h"
#include "identity/Role.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// The real backend in this process, on a free loopback port with a fresh database.
class TestBackend
{
public:
    explicit TestBackend(ConnectionLimits limits = {},
                         const std::function<void(Router &)> &extraRoutes = {});

    quint16 port() const { return m_backend->port(); }
    Database &database() { return *m_database; }
    // For a second connection to the same file, as an operator command or another process has.
    QString databasePath() const;

    qint64 addUser(const QString &email, Role role, const QString &password,
                   bool superAdmin = false);
    QString openSession(qint64 userId);

private:
    QTemporaryDir m_directory;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Backend> m_backend;
};
