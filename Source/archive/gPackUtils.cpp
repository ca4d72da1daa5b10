/*
 * Makes an absolute name relative by cutting off the folder's length.
 */
#include "gPackUtils.h"

#include "uPaths.h"

QString StripArchiveFolder(const QString &fileName, const QString &folder)
{
    if (IsAbsoluteName(fileName) && fileName.size() >= folder.size())
        return fileName.mid(folder.size());
    return fileName;
}
