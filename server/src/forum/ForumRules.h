#pragma once

#include "identity/User.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// The rules of the parents' forum, in one place: who may read, write and moderate, how long a
// restriction lasts, how many reports remove a post, and how long stored texts may be.
//
// - Parents and staff (social workers, moderators, administrators, the super administrator)
//   read and write; teens never reach the forum (Access::ParentOrStaff on every route).
// - Staff always write. Anyone else is refused (403) while permanently banned
//   (is_banned_community) or read-only (forum_readonly, until community_banned_until when it is
//   set; a read-only flag whose date has passed no longer counts, see UserStore::readUser).
// - Only staff restrict people: read-only for seven days, or a permanent ban; staff themselves
//   cannot be restricted.
// - A post is deleted by its author or by staff; a comment likewise. Every report is one per user
//   and post; the author cannot report their own post; the report that brings a post's count to
//   the threshold removes the post with its comments.
// - A text the shared safety filter finds acutely dangerous is not published: the answer carries
//   the crisis payload instead. A text of elevated concern is published and answered with the
//   calm payload, so the author still sees where help is.
namespace ForumRules {

// Reports that remove a post unless the operator sets another number
// (tivola-server --forum-report-threshold).
constexpr int defaultReportThreshold = 5;
constexpr std::chrono::days readonlyPeriod{7};

constexpr qsizetype longestTitle = 200;
constexpr qsizetype longestPost = 10000;
constexpr qsizetype longestComment = 4000;
constexpr qsizetype longestReason = 1000;

// The only category this program has; the list shows it when none is asked for.
inline const QString parentCategory = QStringLiteral("parent");

bool isStaff(const User &user);
bool isStaffRole(Role role);

// Why this user may not publish now, in words for them; nullopt when they may.
std::optional<QString> writeRefusal(const User &user);

// The end of a read-only restriction that starts now.
QDateTime readonlyUntil(const QDateTime &now);

} // namespace ForumRules
