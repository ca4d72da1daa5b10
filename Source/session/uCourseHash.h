#pragma once
// The edition of the course a result was reached on, so results of two editions are told apart.
#include <QString>

class TArrayInt;
class TCourseContent;

// SHA-256 of the archive's bytes, hexadecimal; loose files are named by the options and the test
// files they list, the files a result depends on.
QString CourseHash(const TCourseContent &content, const TArrayInt &tests);
