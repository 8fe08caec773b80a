/*
 * Operator commands under "user": one adds an account whose password comes from standard input,
 * the other revokes every open session of an account found by e-mail. Each command parses its
 * options, insists on the required ones and validates the input. Only then does it open the
 * database, inside runOperatorCommand. Every failure returns through commandFailure with a Russian
 * message, and runUserCommand picks the command from the first argument and passes the rest on.
 */
#include "accounts/UserCommands.h"

#include "accounts/PasswordHasher.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "common/CommandOptions.h"
#include "common/Console.h"
#include "common/OperatorCommand.h"
#include "db/Database.h"

namespace {

int addUser(const QStringList &arguments)
{
    QString error;
    const std::optional<CommandOptions> options
        = CommandOptions::parse(arguments,
                                {{QStringLiteral("db")},
                                 {QStringLiteral("email")},
                                 {QStringLiteral("role")},
                                 {QStringLiteral("display-name")},
                                 {QStringLiteral("super-admin"), false}},
                                &error);
    if (!options)
        return commandFailure(error);
    // The db, email, role and display-name options are required; super-admin may be left out.
    if (!options->requireAll({QStringLiteral("db"), QStringLiteral("email"), QStringLiteral("role"),
                              QStringLiteral("display-name")},
                             &error)) {
        return commandFailure(error);
    }
    const QString roleText = options->value(QStringLiteral("role"));
    const std::optional<Role> role = roleFromName(roleText);
    // An unknown role name gets a message listing every accepted name, joined by commas.
    if (!role) {
        return commandFailure(QStringLiteral("Неизвестная роль «%1». Допустимые роли: %2")
                                  .arg(roleText, roleNames().join(QStringLiteral(", "))));
    }
    // The e-mail is normalised here so that the duplicate message shows the same form the store
    // uses.
    const QString email = normalizeEmail(options->value(QStringLiteral("email")));

    // The password is read from standard input, so it never appears among the arguments; only an
    // empty line is refused here.
    const QString password = readStandardInputLine();
    if (password.isEmpty())
        return commandFailure(QStringLiteral("Пароль не может быть пустым"));

    return runOperatorCommand([&] {
        const Database database(options->value(QStringLiteral("db")));
        // The display name is trimmed, and the password is hashed before it reaches the store.
        // create gives nullopt when the e-mail is already taken, which becomes a failure.
        const std::optional<qint64> id = UserStore(database).create(
            NewUser{email, Passwords::hash(password), *role,
                    options->value(QStringLiteral("display-name")).trimmed(),
                    options->has(QStringLiteral("super-admin"))});
        if (!id)
            return commandFailure(
                QStringLiteral("Пользователь с e-mail «%1» уже существует").arg(email));
        // On success the new id is the only output line.
        printLine(QString::number(*id));
        return commandSucceeded;
    });
}

int revokeSessions(const QStringList &arguments)
{
    QString error;
    const std::optional<CommandOptions> options = CommandOptions::parse(
        arguments, {{QStringLiteral("db")}, {QStringLiteral("email")}}, &error);
    if (!options)
        return commandFailure(error);
    if (!options->requireAll({QStringLiteral("db"), QStringLiteral("email")}, &error))
        return commandFailure(error);
    const QString email = normalizeEmail(options->value(QStringLiteral("email")));

    return runOperatorCommand([&] {
        const Database database(options->value(QStringLiteral("db")));
        const std::optional<User> user = UserStore(database).findByEmail(email);
        if (!user)
            return commandFailure(
                QStringLiteral("Пользователь с e-mail «%1» не найден").arg(email));
        // Prints the number of sessions revoked; this is 0 when the user had none open.
        printLine(QString::number(SessionStore(database).revokeAll(user->id)));
        return commandSucceeded;
    });
}

} // namespace

int runUserCommand(const QStringList &arguments)
{
    // With no arguments, value(0) is an empty string, which falls through to the unknown-command
    // message.
    const QString action = arguments.value(0);
    if (action == QLatin1String("add"))
        return addUser(arguments.mid(1));
    if (action == QLatin1String("revoke-sessions"))
        return revokeSessions(arguments.mid(1));
    return commandFailure(
        QStringLiteral("Неизвестная команда «user %1». Доступны: user add, user revoke-sessions")
            .arg(action));
}
