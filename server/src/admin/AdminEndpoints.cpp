/*
 * Exposes the super administrator's console as HTTP routes and turns each request into an
 * ApiResponse or a deferred result. registerRoutes binds every path under Access::SuperAdmin. The
 * handlers check query, path or body input, answer 400, 404 or 422 early, and otherwise read
 * through AdminUsers, ActivityCounts, AuthAuditLog, Participation or BackupTables on the shared
 * Database. Every file download goes through fileAnswer, which builds the bytes in
 * QtConcurrent::run on a Database opened from the shared one's address. Creating a social worker
 * hands hashing to PasswordWork and inserts the account in a continuation. Deletion and the
 * balance shown in the user detail come from callbacks that the owner sets through the header's
 * setters.
 */
#include "admin/AdminEndpoints.h"

#include "accounts/AccountInput.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PasswordWork.h"
#include "accounts/UserStore.h"
#include "admin/ActivityCounts.h"
#include "admin/AuthAuditLog.h"
#include "admin/BackupTables.h"
#include "admin/Participation.h"
#include "db/Database.h"

#include <QJsonArray>
#include <QtConcurrent>

namespace {

// Content type of every download whose extension is not "zip" (see fileAnswer).
const QByteArray xlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

ApiResponse badRequest(const QString &message)
{
    return ApiResponse::error(StatusCode::BadRequest, message);
}

// toLongLong fails on an empty, non-numeric or overflowing value, and zero or negative ids are
// refused as well. So "abc", "0" and "-3" all give nullopt, and the callers answer 400 before
// touching the database.
std::optional<qint64> idParameter(const ApiRequest &request)
{
    bool ok = false;
    const qint64 id = request.pathParameters.value(QStringLiteral("id")).toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// A query value as a form sends it: "+" stands for a blank, "%2B" for a plus sign.
QString formValue(const QUrlQuery &query, const QString &key)
{
    // The value is taken fully encoded so that a literal '+' and "%2B" stay distinct until blanks
    // are restored. For example, "a+b%2Bc" becomes "a b%2Bc" and then decodes to "a b+c".
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

// The administrator names the new worker's account; the worker sets the name users see.
const QString newWorkerName = QStringLiteral("Соцработник");

} // namespace

// Only references are kept, so the Database and PasswordWork passed in must outlive this object
// and every route it registers.
AdminEndpoints::AdminEndpoints(const Database &database, const PasswordWork &passwordWork,
                               QObject *parent)
    : QObject(parent),
      m_database(database),
      m_passwordWork(passwordWork)
{}

void AdminEndpoints::registerRoutes(Router &router)
{
    // Every route goes through this helper, so each admin path is added with Access::SuperAdmin
    // and none with a weaker access level.
    const auto route = [&router](HttpMethod method, const char *path, Handler handler) {
        router.add(method, QString::fromLatin1(path), Access::SuperAdmin, std::move(handler));
    };
    route(HttpMethod::Get, "/api/admin/stats", [this](const ApiRequest &) { return stats(); });
    route(HttpMethod::Get, "/api/admin/auth-audit",
          [this](const ApiRequest &request) { return authAudit(request); });
    route(HttpMethod::Get, "/api/admin/users",
          [this](const ApiRequest &request) { return users(request); });
    route(HttpMethod::Get, "/api/admin/users/<id>",
          [this](const ApiRequest &request) { return userDetail(request); });
    route(HttpMethod::Delete, "/api/admin/users/<id>",
          [this](const ApiRequest &request) { return removeUser(request); });
    route(HttpMethod::Get, "/api/admin/social-workers",
          [this](const ApiRequest &) -> HandlerResult {
              return ApiResponse::json(
                  {{QStringLiteral("workers"), AdminUsers::socialWorkers(m_database)}});
          });
    route(HttpMethod::Post, "/api/admin/social-workers",
          [this](const ApiRequest &request) { return createSocialWorker(request); });
    // The snapshot is read and shaped in the same call, on the event loop's connection.
    route(HttpMethod::Get, "/api/admin/participation", [this](const ApiRequest &) -> HandlerResult {
        return ApiResponse::json(
            {{QStringLiteral("report"), Participation::report(Participation::read(m_database))}});
    });
    // Participation::read takes its own time stamp, so the readAt that fileAnswer passes in is
    // ignored here; the file name and the workbook carry separately taken times.
    route(HttpMethod::Get, "/api/admin/participation/export", [this](const ApiRequest &) {
        return fileAnswer(QStringLiteral("participants"), QStringLiteral("xlsx"),
                          [](const Database &database, const QDateTime &) {
                              return Participation::exportXlsx(Participation::read(database));
                          });
    });
    // Lists only the static BackupTables entries with no database access, so nothing is captured.
    route(HttpMethod::Get, "/api/admin/backup/tables", [](const ApiRequest &) -> HandlerResult {
        QJsonArray names;
        QJsonObject labels;
        for (const BackupTable &table : BackupTables::all()) {
            names.append(table.name);
            labels.insert(table.name, table.label);
        }
        return ApiResponse::json(
            {{QStringLiteral("tables"), names}, {QStringLiteral("labels"), labels}});
    });
    route(HttpMethod::Get, "/api/admin/backup/excel", [this](const ApiRequest &) {
        return fileAnswer(QStringLiteral("excel"), QStringLiteral("xlsx"),
                          &BackupTables::workbookOfAll);
    });
    route(HttpMethod::Get, "/api/admin/backup/users-full", [this](const ApiRequest &) {
        return fileAnswer(QStringLiteral("users-full"), QStringLiteral("xlsx"),
                          &AdminUsers::workbook);
    });
    route(HttpMethod::Get, "/api/admin/backup/tables-zip", [this](const ApiRequest &) {
        return fileAnswer(QStringLiteral("tables"), QStringLiteral("zip"), &BackupTables::zipOfAll);
    });
    // The <table> segment is only matched against BackupTables::find in backupTable; it is never
    // put into SQL.
    route(HttpMethod::Get, "/api/admin/backup/table/<table>",
          [this](const ApiRequest &request) { return backupTable(request); });
}

// The ten newest accounts are added under "recent_users". QJsonObject::insert replaces any key of
// that name that statistics already returned.
HandlerResult AdminEndpoints::stats() const
{
    QJsonObject figures = ActivityCounts::statistics(m_database);
    figures.insert(QStringLiteral("recent_users"), AdminUsers::recent(m_database, 10));
    return ApiResponse::json({{QStringLiteral("stats"), figures}});
}

// A missing limit means defaultLimit. A present one must parse as an int within 1..mostAtOnce:
// "limit=20" passes, while "limit=", "limit=0" or "limit=abc" get 400, as does a value above
// mostAtOnce.
HandlerResult AdminEndpoints::authAudit(const ApiRequest &request) const
{
    int limit = AuthAuditLog::defaultLimit;
    if (request.query.hasQueryItem(QStringLiteral("limit"))) {
        bool ok = false;
        limit = request.query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
        if (!ok || limit < 1 || limit > AuthAuditLog::mostAtOnce) {
            return badRequest(QStringLiteral("limit должен быть числом от 1 до %1")
                                  .arg(AuthAuditLog::mostAtOnce));
        }
    }
    return ApiResponse::json({{QStringLiteral("logs"), AuthAuditLog::latest(m_database, limit)}});
}

HandlerResult AdminEndpoints::users(const ApiRequest &request) const
{
    // An empty role lists every role. A non-empty one must be a known role name or the request
    // gets 400, and only then does it reach AdminUsers::list, which binds it as a parameter.
    const QString role = formValue(request.query, QStringLiteral("role"));
    if (!role.isEmpty() && !roleFromName(role))
        return badRequest(QStringLiteral("Неизвестная роль"));
    // Trimming comes before the length check, so surrounding blanks do not count toward
    // longestSearch.
    const QString search = formValue(request.query, QStringLiteral("q")).trimmed();
    if (search.size() > AdminUsers::longestSearch)
        return badRequest(QStringLiteral("Слишком длинный поисковый запрос"));
    return ApiResponse::json(
        {{QStringLiteral("users"), AdminUsers::list(m_database, role, search)}});
}

HandlerResult AdminEndpoints::userDetail(const ApiRequest &request) const
{
    const std::optional<qint64> id = idParameter(request);
    if (!id)
        return badRequest(QStringLiteral("Некорректный номер пользователя"));
    // m_balance is earnedInLessons unless setBalanceSource replaced it. detail gives nullopt when
    // no users row has this id, which is answered with 404.
    const std::optional<QJsonObject> user = AdminUsers::detail(m_database, *id, m_balance);
    if (!user)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Пользователь не найден"));
    return ApiResponse::json({{QStringLiteral("user"), *user}});
}

// The checks run in order: both fields must be JSON strings (400), then email format, password
// rules and an existing account (each 422). Only then is the password hashed. The normalized email
// is what gets validated, looked up and stored.
HandlerResult AdminEndpoints::createSocialWorker(const ApiRequest &request)
{
    const QJsonValue emailValue = request.body.value(QStringLiteral("email"));
    const QJsonValue passwordValue = request.body.value(QStringLiteral("password"));
    if (!emailValue.isString() || !passwordValue.isString())
        return badRequest(QStringLiteral("Укажите email и пароль"));
    const QString email = normalizeEmail(emailValue.toString());
    // The password is taken as typed: blanks at either end are part of it.
    const QString password = passwordValue.toString();
    if (const auto problem = AccountInput::problemWithAccountEmail(email))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    if (const auto problem = AccountInput::problemWithNewPassword(password))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    // Checking for a duplicate before hashing saves the hashing work for e-mails that are already
    // taken.
    if (UserStore(m_database).findByEmail(email))
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Пользователь с таким email уже есть"));

    // tryRun gives an empty result when PasswordWork declines new work, and busyAnswer is returned
    // at once. The password is captured by value so the task owns its copy after this method
    // returns.
    auto hashed = m_passwordWork.tryRun([password] { return Passwords::hash(password); });
    if (!hashed)
        return PasswordWork::busyAnswer();
    // The continuation is tied to this object and captures the email by value. The insert
    // therefore happens only once the hash exists.
    return hashed->then(this, [this, email](const QByteArray &hash) {
        const std::optional<qint64> id
            = UserStore(m_database).create(NewUser{email, hash, Role::SocialWorker, newWorkerName});
        // An account with the same e-mail can appear while hashing runs. An empty id from create
        // is answered with the same duplicate message as the earlier check.
        if (!id) {
            return ApiResponse::error(StatusCode::UnprocessableEntity,
                                      QStringLiteral("Пользователь с таким email уже есть"));
        }
        return ApiResponse::json(
            {{QStringLiteral("id"), *id},
             {QStringLiteral("message"), QStringLiteral("Соцработник создан")}});
    });
}

// The path name only selects an entry from the static list; an unknown name gets 404. The captured
// pointer points into that function-local static, so it stays valid inside the worker lambda.
HandlerResult AdminEndpoints::backupTable(const ApiRequest &request) const
{
    const BackupTable *table
        = BackupTables::find(request.pathParameters.value(QStringLiteral("table")));
    if (!table)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Таблица не найдена"));
    return fileAnswer(table->name, QStringLiteral("xlsx"),
                      [table](const Database &database, const QDateTime &readAt) {
                          return BackupTables::workbookOf(database, *table, readAt);
                      });
}

// Only the database address, kind, extension and build are captured, not the m_database reference.
// The worker then opens its own Database from that address. readAt is taken once and serves both
// build and the file name, so the name's time stamp matches the one written into the file.
HandlerResult AdminEndpoints::fileAnswer(
    const QString &kind, const QString &extension,
    std::function<QByteArray(const Database &, const QDateTime &)> build) const
{
    return QtConcurrent::run(
        [address = m_database.address(), kind, extension, build = std::move(build)] {
            const Database database(address);
            const QDateTime readAt = QDateTime::currentDateTimeUtc();
            ApiResponse answer;
            answer.body = build(database, readAt);
            answer.contentType
                = extension == QLatin1String("zip") ? QByteArray("application/zip") : xlsxType;
            // The name is the fixed prefix, kind, UTC time as yyyyMMdd_HHmmss and the extension,
            // such as prefix_users-full_<time>.xlsx.
            const QString fileName
                = QStringLiteral("vesk_%1_%2.%3")
                      .arg(kind, readAt.toString(QStringLiteral("yyyyMMdd_HHmmss")), extension);
            answer.headers.append(
                {"Content-Disposition", "attachment; filename=\"" + fileName.toLatin1() + '"'});
            return answer;
        });
}

// An invalid id gets 400 and the caller's own id gets 422. A missing callback, or one that returns
// false, gets 404.
HandlerResult AdminEndpoints::removeUser(const ApiRequest &request) const
{
    const std::optional<qint64> id = idParameter(request);
    if (!id)
        return badRequest(QStringLiteral("Некорректный номер пользователя"));
    // The console would lose its only administrator with no way back in.
    if (*id == request.user->id) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Свою учётную запись удалить нельзя"));
    }
    // When setAccountRemoval was never called, every delete request answers 404.
    if (!m_removeAccount || !m_removeAccount(*id))
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Пользователь не найден"));
    return ApiResponse::json({{QStringLiteral("deleted"), true}});
}
