#pragma once
#include <QString>

// An absolute name loses its first length(folder) characters (it is taken to lie under the
// folder, without comparing); any other name comes back unchanged.
QString StripArchiveFolder(const QString &fileName, const QString &folder);
