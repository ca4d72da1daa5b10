#pragma once
// Where a school's results go, as the school configures it: a libpq connection string in the
// system-wide settings an administrator installs (/etc/xdg/Tutor/tutor.conf, group [results]),
// overridden by the user's own settings and then by the environment variable TUTOR_RESULTS_DB.
// Without one the tutor keeps its journal only.
//
// A lab that logs in with client certificates names them beside the connection, as `sslcert`,
// `sslkey`, `sslrootcert` (and `sslmode`) of the same group: they are set on the connection of the
// settings; a string from the environment stands as it is written.
#include <QString>

struct TResultsConfig {
    QString Connection;        // empty: no results store
    QString School;            // the school the lab belongs to, kept with every attempt
    bool AskPupil = false;     // computers share a login: ask the name and class before the first test
    int RetrySeconds = 60;     // how soon results that wait are tried again
    bool PasswordRemoved = false; // the settings held a password, which was not used
    // Where a root certificate is named the server must prove itself with it: an sslmode that
    // would not check it is raised to verify-full; the mode that was asked for, else empty.
    QString SslModeRaised;
};

TResultsConfig ReadResultsConfig();

// The connection string with the certificate settings set on it and its sslmode made to check the
// server where a root certificate is named; `raised` gets a weaker mode that was replaced.
QString WithCertificates(const QString &conninfo, const QString &sslcert, const QString &sslkey,
                         const QString &sslrootcert, const QString &sslmode, QString *raised = nullptr);
