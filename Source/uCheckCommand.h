#pragma once
// "tutor --check", "tutor --keys", "tutor --help" and a line with a usage error: recognised before the application object exists, because
// they open no window and must run where there is no display.
bool IsWindowlessLine(int argc, char *argv[]);
// Parses the whole line, chooses the program folder as a run would, then prints the help or
// checks the course.
int RunWindowlessLine(int argc, char *argv[]);
