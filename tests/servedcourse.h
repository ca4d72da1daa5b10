#pragma once
// For test programs with web views: while it lives, the browser engine and the views serve the
// course given, through a page scheme of its own, as the program's body hands its scheme over.
#include "uSchemeHandler.h"

class TServedCourse {
public:
    explicit TServedCourse(const TCourseContent &content) : m_scheme(content) { SetServedScheme(&m_scheme); }
    ~TServedCourse() { SetServedScheme(nullptr); }
    TServedCourse(const TServedCourse &) = delete;
    TServedCourse &operator=(const TServedCourse &) = delete;
    TPageScheme &Scheme() { return m_scheme; }

private:
    TPageScheme m_scheme;
};
