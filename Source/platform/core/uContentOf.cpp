/*
 * Ties a course's content to a window through a dynamic property and finds it again by climbing
 * the parents.
 */
#include "uContentOf.h"

#include <QObject>
#include <QVariant>

#include "uCourseContent.h"
#include "uCourseMessages.h"

namespace {

constexpr char kProperty[] = "tutorCourseContent";

} // namespace

void SetContentOf(QObject *owner, const TCourseContent *content)
{
    // An invalid QVariant removes the property, so lookups go on to the parent.
    owner->setProperty(kProperty, content ? QVariant::fromValue(const_cast<void *>(static_cast<const void *>(content)))
                                          : QVariant());
}

const TCourseContent &ContentOf(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent())
        if (const QVariant held = o->property(kProperty); held.isValid())
            return *static_cast<const TCourseContent *>(held.value<void *>());
    // Shared by all callers without an owner; its reporter is set once.
    static TCourseContent looseFiles;
    static const bool reported = (ShowContentReports(looseFiles), true);
    Q_UNUSED(reported);
    return looseFiles;
}
