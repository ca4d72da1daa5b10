#pragma once
// The pupil hears of what a course's content cannot give: a file it lacks, a damaged entry, an
// archive that is no archive. The content itself only reports; these put its reports on screen.
#include <QString>

class TCourseContent;

// Every file a reader of the content cannot find is shown as an error message.
void ShowContentReports(TCourseContent &content);
// Opens the course's archive; a foreign file says "Неверная сигнатура архива". A course without
// an archive reads its loose files, so a missing one is no error and says nothing.
bool OpenCourseArchive(TCourseContent &content, const QString &archiveName);
