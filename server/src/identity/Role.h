/*
 * Declares the user roles and the conversions between a role and its text name.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

enum class Role { Teen, Parent, SocialWorker, Moderator, Admin };

std::optional<Role> roleFromName(QStringView name);
QString roleName(Role role);
QStringList roleNames();
