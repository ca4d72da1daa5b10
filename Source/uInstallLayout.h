#pragma once
// Where an installed copy finds its course: the program lies in <prefix>/bin and the demo course
// in <prefix>/share/tutor/courses/demo, so the executable's own folder holds no course.
#include <QString>

// The installed course folder (with a trailing separator) when the executable's folder holds
// neither interface.dat nor struct_main.txt and that folder exists; else empty.
QString InstalledCourseFolder();

// The program folder of a run: DIR of --root when given, else the installed course folder when
// there is one, else the executable's own folder.
void ChooseProgramFolder(const QString &root);

// Whether the program folder holds a course: interface.dat, or struct_main.txt loose.
bool CourseExists();
