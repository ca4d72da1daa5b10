/*
 * Joins the course content's error reports to the program's message boxes.
 */
#include "uCourseMessages.h"

#include "uCourseContent.h"
#include "uMessages.h"

void ShowContentReports(TCourseContent &content)
{
    content.setReporter([](const QString &text) { ShowMessage(text, MessageKind::Error); });
}

bool OpenCourseArchive(TCourseContent &content, const QString &archiveName)
{
    if (content.open(archiveName))
        return true;
    // An empty error text means no archive: nothing is shown, but the result is still false.
    if (!content.errorString().isEmpty())
        ShowMessage(content.errorString(), MessageKind::Error);
    return false;
}
