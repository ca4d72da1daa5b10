#pragma once
// Where a school's results go, as the school configures it: a libpq connection string in the
// system-wide settings an administrator installs (/etc/xdg/Tutor/tutor.conf, group [results]),
// overridden by the user's own settings and then by the environment variable TUTOR_RESULTS_DB.
// Without one the tutor keeps its journal only.
#include <QString>

struct TResultsConfig {
    QString Connection;        // empty: no results store
    QString School;            // the school the lab belongs to, kept with every attempt
    bool AskPupil = false;     // computers share a login: ask the name and class before the first test
    int RetrySeconds = 60;     // how soon results that wait are tried again
    bool PasswordRemoved = false; // the settings held a password, which was not used
};

TResultsConfig ReadResultsConfig();
