/*
 * Asks the POSIX password database first, then falls back: full name to login name, login name to
 * USER, then USERNAME.
 */
#include "uUserInfo.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

QString LoginName()
{
#ifdef Q_OS_UNIX
    if (const passwd *entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

QString FullUserName()
{
#ifdef Q_OS_UNIX
    if (const passwd *entry = getpwuid(getuid())) {
        // "Full Name,Room 5" gives "Full Name"; an empty or blank field falls through to the login
        // name.
        const QString name = QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0).trimmed();
        if (!name.isEmpty())
            return name;
    }
#endif
    return LoginName();
}
