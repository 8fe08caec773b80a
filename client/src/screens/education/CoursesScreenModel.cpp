/*
 * Loads the theme list and ambassador banner from `/courses` and routes a tap on a card either to
 * a message bar or to the lessons screen. Every state change is announced through the single
 * `changed` signal. After a theme is opened, a detached task waits for this screen to be uncovered
 * and then reloads it, so progress made in the lessons shows on return.
 */
#include "screens/education/CoursesScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "utils/DetachedTask.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

QString CoursesScreenModel::welcomeText() const
{
    // An empty list does not count as not started, so the invitation appears only once themes have
    // loaded and none has a completed lesson.
    const bool notStarted = !m_courses.isEmpty()
        && std::all_of(m_courses.cbegin(), m_courses.cend(),
                       [](auto &c) { return c.completedLessons == 0; });
    if (!notStarted)
        return {};
    return AuthService::isParent() ? QStringLiteral("Тема 1 ждёт вас. Это займёт около 15 минут.")
                                   : QStringLiteral("Тема 1 ждёт. Это минут на 15.");
}

void CoursesScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> CoursesScreenModel::runLoad()
{
    // The guard lets the coroutine stop quietly if the model is destroyed while the request is
    // pending.
    const QPointer<CoursesScreenModel> self(this);
    m_loading = true;
    Q_EMIT changed();
    const auto answer = co_await outcomeOf(ApiService::get(QStringLiteral("/courses")), QString());
    if (!self)
        co_return;
    m_loading = false;
    // On failure the previous themes and banner stay as they were; only the loading flag clears.
    if (answer.succeeded) {
        m_courses.clear();
        // Each record's position is its index among the accepted objects, so skipped non-object
        // entries leave no gaps.
        for (const QJsonValue &course : answer.value->value(QStringLiteral("courses")).toArray()) {
            if (course.isObject())
                m_courses.append(CourseRecord::fromJson(course.toObject(), int(m_courses.size())));
        }
        const QJsonValue ambassador = answer.value->value(QStringLiteral("ambassador"));
        // A missing or non-object `ambassador` clears the banner rather than keeping the old one.
        m_ambassador = ambassador.isObject()
            ? std::optional(AmbassadorRecord::fromJson(ambassador.toObject()))
            : std::nullopt;
    }
    Q_EMIT changed();
}

void CoursesScreenModel::openCourse(int position)
{
    if (position < 0 || position >= m_courses.size())
        return;
    const CourseRecord &course = m_courses.at(position);
    if (const QString closed = course.closedMessage(); !closed.isEmpty()) {
        Navigator::instance()->showMessage(
            closed, course.locked ? QColor(BrandColours::orange) : QColor(BrandColours::ink));
        return;
    }
    Navigator::instance()->push(Routes::lessons,
                                {{QStringLiteral("courseId"), course.id},
                                 {QStringLiteral("title"), course.title},
                                 {QStringLiteral("orderIndex"), course.orderIndex}});
    DetachedTask::start(reloadWhenUncovered(), this);
}

QCoro::Task<> CoursesScreenModel::reloadWhenUncovered()
{
    const QPointer<CoursesScreenModel> self(this);
    co_await Navigator::instance()->uncovered(routeId());
    // Reloads only if the model still exists and its screen is shown when the pushed screen is
    // left.
    if (self && isShown())
        load();
}

void CoursesScreenModel::openCertificate() const
{
    Navigator::instance()->showMessage(certificatesLater, QColor(BrandColours::ink));
}
