#pragma once
// "tutor --check": recognised before the application object exists, because a check opens no
// window and must run where there is no display.
bool IsCourseCheckLine(int argc, char *argv[]);
// Parses the whole line, chooses the program folder as a run would, checks and prints.
int RunCourseCheckLine(int argc, char *argv[]);
