#pragma once
// Who is logged in: the login name and the full name the system keeps for it.
#include <QString>

QString LoginName();
// The full name of the account (on POSIX the first field of its GECOS entry); the login name
// when the system keeps none.
QString FullUserName();
