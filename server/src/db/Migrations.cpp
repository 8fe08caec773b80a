#include "db/Migrations.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QList>
#include <QStringList>

namespace {

using Script = QStringList (*)(const SqlDialect &);

// Append only: a released script never changes, later areas add their own at the end. Where
// SQLite and PostgreSQL differ, the dialect fills in; everything else is written once.
const QList<Script> &scripts()
{
    static const QList<Script> list{
        // 1: accounts and sign-in
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE users (
                    id %1,
                    email TEXT NOT NULL UNIQUE,
                    password_hash TEXT NOT NULL,
                    role TEXT NOT NULL
                        CHECK (role IN ('teen', 'parent', 'social_worker', 'moderator', 'admin')),
                    display_name TEXT NOT NULL,
                    is_super_admin INTEGER NOT NULL DEFAULT 0,
                    forum_readonly INTEGER NOT NULL DEFAULT 0,
                    is_banned_community INTEGER NOT NULL DEFAULT 0,
                    community_banned_until TEXT,
                    certificate_name TEXT,
                    birth_date TEXT,
                    guardian_email TEXT,
                    created_at TEXT NOT NULL))")
                    .arg(sql.idKeyNeverReused()),
                QStringLiteral(R"(CREATE TABLE sessions (
                    id %1,
                    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    token_hash %2 NOT NULL UNIQUE,
                    created_at TEXT NOT NULL,
                    expires_at TEXT NOT NULL,
                    revoked_at TEXT))")
                    .arg(sql.idKey(), sql.bytes()),
                QStringLiteral("CREATE INDEX sessions_by_user ON sessions (user_id)"),
                QStringLiteral(R"(CREATE TABLE login_throttle (
                    email TEXT PRIMARY KEY,
                    consecutive_failures INTEGER NOT NULL,
                    locked_until TEXT))"),
                QStringLiteral(R"(CREATE TABLE auth_audit (
                    id %1,
                    user_id INTEGER REFERENCES users (id) ON DELETE SET NULL,
                    email TEXT NOT NULL,
                    success INTEGER NOT NULL,
                    client_ip TEXT NOT NULL,
                    device_info TEXT,
                    attempted_at TEXT NOT NULL))")
                    .arg(sql.idKey()),
                QStringLiteral("CREATE INDEX auth_audit_by_time ON auth_audit (attempted_at)"),
            };
        },
        // 2: settings behind GET /api/app-status, each value stored as JSON text
        [](const SqlDialect &) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE app_settings (
                    key TEXT PRIMARY KEY,
                    value TEXT NOT NULL))"),
            };
        },
        // 3: sign-in failures counted per e-mail and client address, so strangers cannot lock
        // an account's owner out, with the time of the last one, so rows of e-mails that
        // stopped failing can be dropped; the old counts are only minutes of state
        [](const SqlDialect &) -> QStringList {
            return {
                QStringLiteral("DROP TABLE login_throttle"),
                QStringLiteral(R"(CREATE TABLE login_throttle (
                    email TEXT NOT NULL,
                    client_ip TEXT NOT NULL,
                    consecutive_failures INTEGER NOT NULL,
                    locked_until TEXT,
                    last_failure_at TEXT NOT NULL,
                    PRIMARY KEY (email, client_ip)))"),
            };
        },
        // 4: failed sign-ins per client address, whatever e-mails they name; in the database
        // so that every instance behind the proxy counts the same failures
        [](const SqlDialect &) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE address_throttle (
                    client_ip TEXT PRIMARY KEY,
                    failures INTEGER NOT NULL,
                    window_started_at TEXT NOT NULL))"),
                QStringLiteral("CREATE INDEX address_throttle_by_window "
                               "ON address_throttle (window_started_at)"),
            };
        },
        // 5: the learning programme. Content (themes and their lessons) is keyed by content_key,
        // the name the seed recognises it by; per-user progress has one row per user and lesson,
        // so a lesson's completion and its reward are one conditional write. theme_progress
        // counts completed lessons in one row per user and theme, so the completion that
        // finishes a theme is decided by one row lock even when lessons finish side by side.
        // learning_clock holds one row at most: the shift of the programme's calendar that an
        // operator (or a test) sets, kept here so that every instance sees the same day.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE courses (
                    id %1,
                    content_key TEXT NOT NULL UNIQUE,
                    audience TEXT NOT NULL CHECK (audience IN ('teen', 'parent')),
                    order_index INTEGER NOT NULL,
                    title TEXT NOT NULL,
                    description TEXT NOT NULL))")
                    .arg(sql.idKey()),
                QStringLiteral(
                    "CREATE INDEX courses_by_audience ON courses (audience, order_index)"),
                QStringLiteral(R"(CREATE TABLE lessons (
                    id %1,
                    content_key TEXT NOT NULL UNIQUE,
                    course_id BIGINT NOT NULL REFERENCES courses (id) ON DELETE CASCADE,
                    order_index INTEGER NOT NULL,
                    title TEXT NOT NULL,
                    description TEXT NOT NULL,
                    lesson_kind TEXT NOT NULL,
                    video_file TEXT NOT NULL,
                    xp_reward INTEGER NOT NULL CHECK (xp_reward >= 0),
                    points_reward INTEGER NOT NULL CHECK (points_reward >= 0),
                    quiz_id BIGINT))")
                    .arg(sql.idKey()),
                QStringLiteral(
                    "CREATE INDEX lessons_by_course ON lessons (course_id, order_index)"),
                QStringLiteral(R"(CREATE TABLE lesson_progress (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    lesson_id BIGINT NOT NULL REFERENCES lessons (id) ON DELETE CASCADE,
                    started_at TEXT,
                    furthest_second INTEGER NOT NULL DEFAULT 0,
                    duration_seconds INTEGER NOT NULL DEFAULT 0,
                    video_watched_at TEXT,
                    completed_at TEXT,
                    completed_via TEXT
                        CHECK (completed_via IN ('step', 'video', 'mark_watched', 'external')),
                    xp_earned INTEGER NOT NULL DEFAULT 0,
                    points_earned INTEGER NOT NULL DEFAULT 0,
                    PRIMARY KEY (user_id, lesson_id)))"),
                QStringLiteral(
                    "CREATE INDEX lesson_progress_by_lesson ON lesson_progress (lesson_id)"),
                QStringLiteral(R"(CREATE TABLE theme_progress (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    course_id BIGINT NOT NULL REFERENCES courses (id) ON DELETE CASCADE,
                    lessons_completed INTEGER NOT NULL,
                    completed_at TEXT,
                    PRIMARY KEY (user_id, course_id)))"),
                QStringLiteral(R"(CREATE TABLE learning_clock (
                    id INTEGER PRIMARY KEY CHECK (id = 1),
                    shift_seconds BIGINT NOT NULL))"),
            };
        },
        // 6: acknowledgements of crisis screens closed after a diary note
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE safety_acknowledgements (
                    id %1,
                    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    pattern_id TEXT NOT NULL,
                    safety_level TEXT NOT NULL,
                    acknowledged_at TEXT NOT NULL))")
                    .arg(sql.idKey()),
                QStringLiteral("CREATE INDEX safety_acknowledgements_by_user "
                               "ON safety_acknowledgements (user_id)"),
            };
        },
        // 7: registration with guardian consent, one-time codes for it and for password
        // resets, the limit on requests that send mail, the mail queue every area sends
        // through, the published legal documents, and when each user gave their consents
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE pending_registrations (
                    id %1,
                    email TEXT NOT NULL UNIQUE,
                    token TEXT NOT NULL UNIQUE,
                    password_hash TEXT NOT NULL,
                    role TEXT NOT NULL CHECK (role IN ('teen', 'parent')),
                    display_name TEXT NOT NULL,
                    birth_date TEXT,
                    guardian_email TEXT,
                    consent_token_hash %2 UNIQUE,
                    guardian_confirmed_at TEXT,
                    consents_given_at TEXT NOT NULL,
                    created_at TEXT NOT NULL,
                    expires_at TEXT NOT NULL))")
                    .arg(sql.idKeyNeverReused(), sql.bytes()),
                QStringLiteral("CREATE INDEX pending_registrations_by_expiry "
                               "ON pending_registrations (expires_at)"),
                QStringLiteral(R"(CREATE TABLE one_time_codes (
                    purpose TEXT NOT NULL,
                    email TEXT NOT NULL,
                    code_hash %1 NOT NULL,
                    salt %1 NOT NULL,
                    expires_at TEXT NOT NULL,
                    failed_attempts INTEGER NOT NULL DEFAULT 0,
                    PRIMARY KEY (purpose, email)))")
                    .arg(sql.bytes()),
                QStringLiteral(R"(CREATE TABLE mail_request_throttle (
                    limit_key TEXT PRIMARY KEY,
                    requests INTEGER NOT NULL,
                    window_started_at TEXT NOT NULL))"),
                QStringLiteral("CREATE INDEX mail_request_throttle_by_window "
                               "ON mail_request_throttle (window_started_at)"),
                QStringLiteral(R"(CREATE TABLE mail_outbox (
                    id %1,
                    recipient TEXT NOT NULL,
                    content %2,
                    state TEXT NOT NULL
                        CHECK (state IN ('queued', 'sending', 'sent', 'failed')),
                    attempts INTEGER NOT NULL DEFAULT 0,
                    next_attempt_at TEXT NOT NULL,
                    claim_token TEXT,
                    lease_until TEXT,
                    last_error TEXT,
                    created_at TEXT NOT NULL,
                    sent_at TEXT))")
                    .arg(sql.idKeyNeverReused(), sql.bytes()),
                QStringLiteral(
                    "CREATE INDEX mail_outbox_due ON mail_outbox (state, next_attempt_at)"),
                QStringLiteral(R"(CREATE TABLE legal_documents (
                    slug TEXT PRIMARY KEY,
                    title TEXT NOT NULL,
                    version_date TEXT NOT NULL,
                    content TEXT NOT NULL,
                    position INTEGER NOT NULL))"),
                QStringLiteral("ALTER TABLE users ADD COLUMN terms_accepted_at TEXT"),
                QStringLiteral("ALTER TABLE users ADD COLUMN pd_consent_at TEXT"),
                QStringLiteral("ALTER TABLE users ADD COLUMN guardian_consent_at TEXT"),
            };
        },
        // 8: lesson quizzes. A quiz keeps the id the lessons name it by (lessons.quiz_id), so
        // it is given, not assigned. quiz_rewards holds one row per learner and quiz, written
        // by the first submission only: its primary key makes the reward a single conditional
        // insert, whichever instance the submissions reach.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE quizzes (
                    id BIGINT PRIMARY KEY,
                    title TEXT NOT NULL,
                    points_reward INTEGER NOT NULL CHECK (points_reward >= 0)))"),
                QStringLiteral(R"(CREATE TABLE quiz_questions (
                    id %1,
                    quiz_id BIGINT NOT NULL REFERENCES quizzes (id) ON DELETE CASCADE,
                    position INTEGER NOT NULL,
                    question TEXT NOT NULL,
                    option_a TEXT NOT NULL,
                    option_b TEXT NOT NULL,
                    option_c TEXT NOT NULL,
                    option_d TEXT NOT NULL,
                    correct_option TEXT NOT NULL CHECK (correct_option IN ('a', 'b', 'c', 'd')),
                    explanation TEXT NOT NULL,
                    UNIQUE (quiz_id, position)))")
                    .arg(sql.idKey()),
                QStringLiteral(R"(CREATE TABLE quiz_rewards (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    quiz_id BIGINT NOT NULL REFERENCES quizzes (id) ON DELETE CASCADE,
                    score INTEGER NOT NULL,
                    total INTEGER NOT NULL,
                    points_earned INTEGER NOT NULL,
                    rewarded_at TEXT NOT NULL,
                    PRIMARY KEY (user_id, quiz_id)))"),
                QStringLiteral("CREATE INDEX lessons_by_quiz ON lessons (quiz_id)"),
            };
        },
        // 9: certificates. One row per issued certificate; the PDF is drawn again from the row
        // whenever it is asked for. The unique (user_id, kind) makes issuing a single
        // conditional insert, whichever instance the requests reach.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE certificates (
                    id %1,
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    kind TEXT NOT NULL CHECK (kind IN ('ambassador', 'emotional_compass')),
                    code TEXT NOT NULL UNIQUE,
                    recipient_name TEXT NOT NULL,
                    issued_at TEXT NOT NULL,
                    UNIQUE (user_id, kind)))")
                    .arg(sql.idKeyNeverReused()),
            };
        },
        // 10: the mood diary. mood_entries keeps one record per person and programme day (the
        // day it was first made on, in the programme's time zone), so a second save that day is
        // one upsert. mood_streaks keeps each teen's series as last worked out, with the last day
        // a record still continues it, so teens are ranked with one count. emotion_practice_rewards
        // holds the points for audio practices, one row per person, practice and day.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE mood_entries (
                    id %1,
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    day TEXT NOT NULL,
                    created_at TEXT NOT NULL,
                    updated_at TEXT NOT NULL,
                    emotion_word TEXT NOT NULL,
                    emotion_group TEXT NOT NULL,
                    mood INTEGER NOT NULL CHECK (mood BETWEEN 1 AND 5),
                    energy INTEGER CHECK (energy BETWEEN 1 AND 10),
                    factors TEXT NOT NULL,
                    note TEXT NOT NULL,
                    tags TEXT NOT NULL,
                    UNIQUE (user_id, day)))")
                    .arg(sql.idKey()),
                QStringLiteral(R"(CREATE TABLE mood_streaks (
                    user_id BIGINT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
                    streak INTEGER NOT NULL,
                    alive_until TEXT NOT NULL))"),
                QStringLiteral("CREATE INDEX mood_streaks_by_day ON mood_streaks (alive_until)"),
                QStringLiteral(R"(CREATE TABLE emotion_practice_rewards (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    practice_id INTEGER NOT NULL,
                    day TEXT NOT NULL,
                    points INTEGER NOT NULL CHECK (points >= 0),
                    rewarded_at TEXT NOT NULL,
                    PRIMARY KEY (user_id, practice_id, day)))"),
            };
        },
        // 11: support. The chatbot's reference base (seeded, searched in memory), each person's
        // conversation, place in the feedback chain and count of assistant answers per
        // programme day; mentor requests with everything the social worker's console writes
        // (who took it, the answer and when), one per person and programme day by their key.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE faq_entries (
                    id %1,
                    content_key TEXT NOT NULL UNIQUE,
                    audience TEXT NOT NULL CHECK (audience IN ('all', 'teen', 'parent')),
                    question TEXT NOT NULL,
                    keywords TEXT NOT NULL,
                    answer TEXT NOT NULL,
                    position INTEGER NOT NULL))")
                    .arg(sql.idKey()),
                QStringLiteral(R"(CREATE TABLE chatbot_messages (
                    id %1,
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    role TEXT NOT NULL CHECK (role IN ('user', 'bot')),
                    content TEXT NOT NULL,
                    tier TEXT NOT NULL CHECK (tier IN ('faq', 'ai', 'none')),
                    created_at TEXT NOT NULL))")
                    .arg(sql.idKeyNeverReused()),
                QStringLiteral(
                    "CREATE INDEX chatbot_messages_by_user ON chatbot_messages (user_id, id)"),
                QStringLiteral(R"(CREATE TABLE chatbot_chain (
                    user_id BIGINT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
                    awaiting_feedback INTEGER NOT NULL DEFAULT 0,
                    unhelpful_marks INTEGER NOT NULL DEFAULT 0,
                    mentor_unlocked INTEGER NOT NULL DEFAULT 0,
                    updated_at TEXT NOT NULL))"),
                QStringLiteral(R"(CREATE TABLE chatbot_usage (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    day TEXT NOT NULL,
                    ai_messages INTEGER NOT NULL CHECK (ai_messages >= 0),
                    PRIMARY KEY (user_id, day)))"),
                QStringLiteral(R"(CREATE TABLE mentor_requests (
                    id %1,
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    topic TEXT NOT NULL,
                    description TEXT NOT NULL,
                    what_tried TEXT NOT NULL,
                    status TEXT NOT NULL DEFAULT 'pending'
                        CHECK (status IN ('pending', 'in_progress', 'answered', 'closed')),
                    safety_level TEXT,
                    request_day TEXT NOT NULL,
                    created_at TEXT NOT NULL,
                    due_at TEXT NOT NULL,
                    worker_id BIGINT REFERENCES users (id) ON DELETE SET NULL,
                    accepted_at TEXT,
                    answer TEXT,
                    answered_at TEXT,
                    closed_at TEXT,
                    UNIQUE (user_id, request_day)))")
                    .arg(sql.idKeyNeverReused()),
                QStringLiteral(
                    "CREATE INDEX mentor_requests_by_status ON mentor_requests (status, due_at)"),
            };
        },
        // 12: the parent cabinet and the parents' forum. Cabinet content keeps the ids the seed
        // gives it (the screens open entries by them); parent_tip_days counts the days on which
        // a parent opened the cabinet, one tip released per day. A post counts its reports in its
        // own row, so the report that reaches the threshold is decided under that row's lock;
        // forum_reports keeps one report per user and post. Authors are kept as nullable ids:
        // a removed account leaves its posts behind without a name.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE parent_tips (
                    id BIGINT PRIMARY KEY,
                    text TEXT NOT NULL))"),
                QStringLiteral(R"(CREATE TABLE parent_dialogs (
                    id BIGINT PRIMARY KEY,
                    title TEXT NOT NULL,
                    situation TEXT NOT NULL,
                    wrong_text TEXT NOT NULL,
                    why_wrong TEXT NOT NULL,
                    right_text TEXT NOT NULL,
                    why_right TEXT NOT NULL))"),
                QStringLiteral(R"(CREATE TABLE parent_algorithms (
                    id BIGINT PRIMARY KEY,
                    title TEXT NOT NULL,
                    steps TEXT NOT NULL))"),
                QStringLiteral(R"(CREATE TABLE parent_tip_days (
                    user_id BIGINT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
                    days INTEGER NOT NULL,
                    last_day TEXT NOT NULL))"),
                QStringLiteral(R"(CREATE TABLE forum_posts (
                    id %1,
                    user_id BIGINT REFERENCES users (id) ON DELETE SET NULL,
                    category TEXT NOT NULL,
                    title TEXT NOT NULL,
                    content TEXT NOT NULL,
                    is_pinned INTEGER NOT NULL DEFAULT 0,
                    report_count INTEGER NOT NULL DEFAULT 0,
                    seed_key TEXT UNIQUE,
                    created_at TEXT NOT NULL))")
                    .arg(sql.idKeyNeverReused()),
                QStringLiteral("CREATE INDEX forum_posts_by_category "
                               "ON forum_posts (category, is_pinned, created_at)"),
                QStringLiteral("CREATE INDEX forum_posts_by_user ON forum_posts (user_id)"),
                QStringLiteral(R"(CREATE TABLE forum_comments (
                    id %1,
                    post_id BIGINT NOT NULL REFERENCES forum_posts (id) ON DELETE CASCADE,
                    user_id BIGINT REFERENCES users (id) ON DELETE SET NULL,
                    content TEXT NOT NULL,
                    created_at TEXT NOT NULL))")
                    .arg(sql.idKeyNeverReused()),
                QStringLiteral(
                    "CREATE INDEX forum_comments_by_post ON forum_comments (post_id, created_at)"),
                QStringLiteral("CREATE INDEX forum_comments_by_user ON forum_comments (user_id)"),
                QStringLiteral(R"(CREATE TABLE forum_reports (
                    post_id BIGINT NOT NULL REFERENCES forum_posts (id) ON DELETE CASCADE,
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    reason TEXT,
                    reported_at TEXT NOT NULL,
                    PRIMARY KEY (post_id, user_id)))"),
                QStringLiteral("CREATE INDEX forum_reports_by_user ON forum_reports (user_id)"),
            };
        },
        // 13: the points shop. shop_items is the catalogue the seed adds (item_key is the avatar,
        // badge or theme id the program draws it by). shop_purchases holds one row per learner and
        // item with the price paid, so the points spent stay what they were when a price changes.
        // reward_profiles holds what a learner wears (badge, avatar); its row is also what a
        // purchase locks, so two purchases of one learner are decided one after the other.
        [](const SqlDialect &sql) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE shop_items (
                    id %1,
                    item_key TEXT NOT NULL UNIQUE,
                    category TEXT NOT NULL,
                    title TEXT NOT NULL,
                    description TEXT NOT NULL,
                    cost INTEGER NOT NULL CHECK (cost >= 0),
                    position INTEGER NOT NULL))")
                    .arg(sql.idKey()),
                QStringLiteral(R"(CREATE TABLE shop_purchases (
                    user_id BIGINT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                    item_id BIGINT NOT NULL REFERENCES shop_items (id),
                    cost INTEGER NOT NULL,
                    purchased_at TEXT NOT NULL,
                    PRIMARY KEY (user_id, item_id)))"),
                QStringLiteral("CREATE INDEX shop_purchases_by_item ON shop_purchases (item_id)"),
                QStringLiteral(R"(CREATE TABLE reward_profiles (
                    user_id BIGINT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
                    equipped_badge TEXT,
                    avatar_key TEXT))"),
            };
        },
        // 14: what a social worker shows users beside the name on the account: the avatar they
        // chose ("" for none)
        [](const SqlDialect &) -> QStringList {
            return {
                QStringLiteral(R"(CREATE TABLE staff_profiles (
                    user_id BIGINT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
                    avatar_url TEXT NOT NULL))"),
            };
        },
    };
    return list;
}

} // namespace

int latestSchemaVersion()
{
    return int(scripts().size());
}

void migrate(Database &database)
{
    const SqlDialect &sql = database.dialect();
    for (;;) {
        // The level is read under the lock: another instance may have migrated meanwhile.
        Transaction transaction(database);
        for (const QString &statement : sql.lockSchema())
            database.run(statement);
        const int current = database.schemaVersion();
        if (current > latestSchemaVersion()) {
            throw DatabaseError(
                QStringLiteral("schema level %1 is newer than this build knows (%2)")
                    .arg(current)
                    .arg(latestSchemaVersion())
                    .toStdString());
        }
        if (current < latestSchemaVersion()) {
            for (const QString &statement : scripts().at(current)(sql))
                database.run(statement);
            database.run(sql.writeSchemaLevel(current + 1));
        }
        transaction.commit();
        if (current == latestSchemaVersion())
            return;
    }
}
