#pragma once

#include "app/Backend.h"
#include "db/Database.h"
#include "identity/Role.h"

#include "TestDatabase.h"

#include <functional>
#include <memory>

// The real backend in this process, on a free loopback port with a fresh database (SQLite or
// PostgreSQL, see TestDatabase).
class TestBackend
{
public:
    explicit TestBackend(ConnectionLimits limits = {},
                         const std::function<void(Router &)> &extraRoutes = {});

    quint16 port() const { return m_backend->port(); }
    Database &database() { return *m_database; }
    // For a second connection to the same database, as an operator command or another process
    // has.
    QString databaseAddress() const { return m_store.address(); }
    // The lesson videos served under /<audience>/<file>; not created until a test needs it.
    QString mediaDirectory() const;
    // Where the backend's mail sender writes each message as an .eml file.
    QString outboxDirectory() const;

    qint64 addUser(const QString &email, Role role, const QString &password,
                   bool superAdmin = false);
    QString openSession(qint64 userId);
    // A user who never signs in with a password (so none is hashed), with an open session: the
    // Authorization header's value.
    QByteArray signedIn(const QString &email, Role role);

private:
    TestDatabase m_store;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Backend> m_backend;
};
