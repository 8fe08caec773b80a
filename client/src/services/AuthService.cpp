/*
 * Keeps the signed-in user's record in one process-wide State reached through state(), and answers
 * role and forum-permission questions from it. login, confirmRegistration and tryAutoLogin fill
 * the record from the server's answer. saveSession hands the token to ApiService before storing
 * the record through AppSettings, and logout empties memory, token and stored copy. tryAutoLogin
 * loads the stored record first and keeps it when the server cannot be asked, so a session
 * survives a start without network. The registration and password-reset calls only build request
 * bodies, normalising e-mails, and pass the server's answers back.
 */
#include "services/AuthService.h"

#include "config/DeploymentSettings.h"
#include "services/ApiService.h"
#include "services/RegistrationSession.h"
#include "storage/AppSettings.h"
#include "utils/Json.h"

namespace {

const QString userKey = QStringLiteral("user");

struct State
{
    std::optional<QJsonObject> user;
    // Read from the deployment settings once, trimmed and lower-cased so that isSuperAdmin can
    // compare it with a lower-cased e-mail. An empty value turns the e-mail rule off.
    QString superAdminEmail = QString::fromUtf8(Deployment::superAdminEmail).trimmed().toLower();
};

State &state()
{
    // A function-local static, built on the first call and shared by every AuthService method, so
    // the deployment address is read at that moment.
    static State s;
    return s;
}

QString normalisedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

std::optional<QJsonObject> storedUser()
{
    if (!AppSettings::contains(userKey))
        return std::nullopt;
    // The record as stored by setCurrentUser, parsed by Json::parseObject. Only tryAutoLogin uses
    // it, before asking the server.
    return Json::parseObject(AppSettings::text(userKey));
}

QString messageOr(const QJsonObject &answer, const QString &fallback)
{
    const QString message = Json::textOr(answer, QStringLiteral("message"));
    // The server's own message wins. An answer with no "message" or an empty one gives the
    // fallback, e.g. {} with fallback "Регистрация отменена" returns that fallback.
    return message.isEmpty() ? fallback : message;
}

} // namespace

std::optional<QJsonObject> AuthService::currentUser()
{
    return state().user;
}

void AuthService::setCurrentUser(const QJsonObject &user, bool persist)
{
    state().user = user;
    // Without persist only memory changes, so the next start of the program loads the older stored
    // record.
    if (persist)
        AppSettings::setText(userKey, Json::compact(user));
}

QString AuthService::role()
{
    const QString value
        = state().user ? Json::textOr(*state().user, QStringLiteral("role")) : QString();
    // No user, or a record whose role is missing or empty, counts as "teen", so isTeen is true
    // even when signed out.
    return value.isEmpty() ? QStringLiteral("teen") : value;
}

bool AuthService::isTeen()
{
    return role() == QLatin1String("teen");
}

bool AuthService::isParent()
{
    return role() == QLatin1String("parent");
}

bool AuthService::isSocialWorker()
{
    return role() == QLatin1String("social_worker");
}

bool AuthService::isSuperAdmin()
{
    if (!state().user)
        return false;
    // The server's flag decides first. Only when it is not true does the e-mail comparison apply.
    if (Json::boolIsTrue(*state().user, QStringLiteral("is_super_admin")))
        return true;
    const QString email = Json::textOr(*state().user, QStringLiteral("email")).toLower();
    // The empty check matters: a record without an e-mail gives an empty string, which would
    // otherwise match an unset address.
    return !state().superAdminEmail.isEmpty() && email == state().superAdminEmail;
}

bool AuthService::isModerator()
{
    const QString r = role();
    // Social workers and super-administrators count as moderators here, in addition to the two
    // moderator roles.
    return r == QLatin1String("moderator") || r == QLatin1String("admin")
        || r == QLatin1String("social_worker") || isSuperAdmin();
}

bool AuthService::isForumPermanentlyBanned()
{
    // A permanent ban is the numeric flag as Json::numberIsOne reads it, not the boolean used for
    // read-only.
    return state().user && Json::numberIsOne(*state().user, QStringLiteral("is_banned_community"));
}

bool AuthService::isForumReadonly()
{
    // A permanent ban outranks read-only, so the two never both report true for one record.
    return state().user && Json::boolIsTrue(*state().user, QStringLiteral("forum_readonly"))
        && !isForumPermanentlyBanned();
}

bool AuthService::canWriteForum()
{
    // Moderators are checked first, so ban or read-only flags on a moderator's record never stop
    // them writing.
    if (isModerator())
        return true;
    if (isForumPermanentlyBanned())
        return false;
    return !isForumReadonly();
}

std::optional<QString> AuthService::forumReadonlyUntil()
{
    if (!state().user)
        return std::nullopt;
    const QJsonValue until = state().user->value(QStringLiteral("community_banned_until"));
    // Only a string is returned, passed on as the server sent it; null, a number or a missing key
    // gives nullopt.
    if (until.isString())
        return until.toString();
    return std::nullopt;
}

QCoro::Task<> AuthService::saveSession(const QJsonObject &answer)
{
    const QJsonValue token = answer.value(QStringLiteral("token"));
    const QJsonValue user = answer.value(QStringLiteral("user"));
    // A blank token or a user that is not an object is reported as an ApiException with status
    // 200, so callers show it like a server message. The token is stored before the record, so if
    // setToken throws, the record stays unchanged.
    if (!token.isString() || token.toString().trimmed().isEmpty() || !user.isObject())
        throw ApiException(QStringLiteral("Не удалось обработать ответ сервера"), 200);
    co_await ApiService::setToken(token.toString());
    setCurrentUser(user.toObject());
}

QCoro::Task<QJsonObject> AuthService::login(const QString &login, const QString &password)
{
    // The login is trimmed and lower-cased like an e-mail; the password is sent exactly as typed.
    const QJsonObject body{{QStringLiteral("login"), normalisedEmail(login)},
                           {QStringLiteral("password"), password}};
    const QJsonObject answer = co_await ApiService::post(QStringLiteral("/auth/login"), body);
    co_await saveSession(answer);
    // A copy: QCoro moves from any non-const lvalue given to co_return, which would empty the record.
    co_return QJsonObject(*state().user);
}

QCoro::Task<bool> AuthService::tryAutoLogin()
{
    co_await ApiService::init();
    // Without a token there is nothing to confirm, so no request is made and the stored record is
    // not loaded.
    if (!ApiService::isLoggedIn())
        co_return false;
    // Loaded before the request so that it is what remains when the server gives no usable answer.
    state().user = storedUser();

    // Zero means no refusal was received; it stays zero on a transport error or on an answer
    // without a user object.
    int rejectedStatus = 0;
    try {
        const QJsonObject answer
            = co_await ApiService::get(QStringLiteral("/auth/me"), sessionCheckTimeLimit);
        const QJsonValue user = answer.value(QStringLiteral("user"));
        if (user.isObject()) {
            setCurrentUser(user.toObject());
            co_return true;
        }
    } catch (const ApiException &error) {
        rejectedStatus = error.statusCode();
    } catch (const TransportError &) {
        // The stored record lets the user in while the server cannot be asked. The request
        // ended with its time limit, so no late answer can undo this decision.
    }
    // Only these statuses end the session. Any other status, e.g. 500, falls through to the stored
    // record just like an unreachable server.
    if (rejectedStatus == 401 || rejectedStatus == 403 || rejectedStatus == 422) {
        co_await logout();
        co_return false;
    }
    // True only if a stored record existed. For example, a token with no stored user while the
    // server is down gives false.
    co_return state().user.has_value();
}

QCoro::Task<> AuthService::logout()
{
    // Memory is cleared before the await, so role checks made while clearToken is suspended
    // already see a signed-out user.
    state().user.reset();
    co_await ApiService::clearToken();
    AppSettings::remove(userKey);
}

QCoro::Task<> AuthService::refreshUser()
{
    // No time limit is given here, unlike tryAutoLogin, and any failure propagates to the caller
    // with the current record kept.
    const QJsonObject answer = co_await ApiService::get(QStringLiteral("/auth/me"));
    const QJsonValue user = answer.value(QStringLiteral("user"));
    if (!user.isObject())
        throw ApiException(QStringLiteral("Не удалось обработать ответ сервера"), 200);
    setCurrentUser(user.toObject());
}

QCoro::Task<QJsonObject> AuthService::startRegistration(const RegistrationRequest &request)
{
    QJsonObject body{
        {QStringLiteral("email"), request.email},
        {QStringLiteral("password"), request.password},
        {QStringLiteral("role"), request.role},
        {QStringLiteral("display_name"), request.displayName},
        {QStringLiteral("pd_consent"), request.pdConsent},
        {QStringLiteral("terms_consent"), request.termsConsent},
        {QStringLiteral("force_restart"), false},
    };
    // Optional fields are left out of the body entirely when absent rather than sent as null.
    if (request.birthDate)
        body.insert(QStringLiteral("birth_date"), *request.birthDate);
    if (request.guardianEmail)
        body.insert(QStringLiteral("guardian_email"), normalisedEmail(*request.guardianEmail));
    co_return co_await ApiService::post(QStringLiteral("/auth/register-free/start"), body);
}

namespace {

QJsonObject emailAndPendingToken(const QString &email, const QString &pendingToken)
{
    QJsonObject body;
    // Blank values are left out, so either field alone can identify the registration; two blanks
    // give an empty body.
    if (!email.trimmed().isEmpty())
        body.insert(QStringLiteral("email"), normalisedEmail(email));
    if (!pendingToken.trimmed().isEmpty())
        body.insert(QStringLiteral("pending_token"), pendingToken.trimmed());
    return body;
}

} // namespace

QCoro::Task<QJsonObject> AuthService::registrationStatus(const QString &email,
                                                         const QString &pendingToken)
{
    co_return co_await ApiService::post(QStringLiteral("/auth/register-free/status"),
                                        emailAndPendingToken(email, pendingToken));
}

QCoro::Task<QJsonObject> AuthService::confirmRegistration(const QString &pendingToken,
                                                          const QString &teenCode)
{
    const QJsonObject body{{QStringLiteral("pending_token"), pendingToken.trimmed()},
                           {QStringLiteral("teen_code"), teenCode.trimmed()}};
    const QJsonObject answer
        = co_await ApiService::post(QStringLiteral("/auth/register-free/confirm"), body);
    // The saved registration is cleared only after the server accepted the code; if the post
    // throws, it is kept for another try.
    co_await RegistrationSession::clear();
    co_await saveSession(answer);
    // A copy: QCoro moves from any non-const lvalue given to co_return, which would empty the record.
    co_return QJsonObject(*state().user);
}

QCoro::Task<QString> AuthService::resendRegistrationCodes(const QString &pendingToken)
{
    const QJsonObject body{{QStringLiteral("pending_token"), pendingToken}};
    const QJsonObject answer
        = co_await ApiService::post(QStringLiteral("/auth/register-free/resend"), body);
    co_return messageOr(answer, QStringLiteral("Код отправлен повторно"));
}

QCoro::Task<QString> AuthService::cancelRegistration(const QString &email,
                                                     const QString &pendingToken)
{
    const QJsonObject answer = co_await ApiService::post(
        QStringLiteral("/auth/register-free/cancel"), emailAndPendingToken(email, pendingToken));
    // Cleared only when the server accepted the cancellation; a throwing post leaves the saved
    // registration in place.
    co_await RegistrationSession::clear();
    co_return messageOr(answer, QStringLiteral("Регистрация отменена"));
}

QCoro::Task<QString> AuthService::requestPasswordReset(const QString &email)
{
    const QJsonObject body{{QStringLiteral("email"), normalisedEmail(email)}};
    const QJsonObject answer
        = co_await ApiService::post(QStringLiteral("/auth/password-reset/request"), body);
    co_return messageOr(answer, QStringLiteral("Если аккаунт существует, код отправлен на почту."));
}

QCoro::Task<> AuthService::resetPassword(const QString &code, const QString &email,
                                         const QString &password)
{
    const QJsonObject body{{QStringLiteral("email"), normalisedEmail(email)},
                           {QStringLiteral("code"), code.trimmed()},
                           {QStringLiteral("password"), password}};
    // The answer is discarded; success means only that the post did not throw.
    co_await ApiService::post(QStringLiteral("/auth/password-reset/confirm"), body);
}

QString AuthService::superAdminEmail()
{
    return state().superAdminEmail;
}

void AuthService::setSuperAdminEmail(const QString &email)
{
    // The same trimming and lower-casing as the startup value, so isSuperAdmin compares like with
    // like.
    state().superAdminEmail = email.trimmed().toLower();
}

void AuthService::reset()
{
    // Only memory is cleared; the token and the stored record stay, so tryAutoLogin can restore
    // the session.
    state().user.reset();
}
