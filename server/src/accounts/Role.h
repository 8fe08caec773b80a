/*
 * Lists the account roles and declares conversions between a role and its stored name.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tivola {

enum class Role { Teen, Parent, SocialWorker, Moderator, Admin };

std::optional<Role> roleFromName(QStringView name);
QString roleName(Role role);
QStringList roleNames();

} // namespace tivola
