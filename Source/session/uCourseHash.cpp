/*
 * Hashes the archive's bytes when it can be opened, otherwise the options followed by the listed
 * test files.
 */
#include "uCourseHash.h"

#include <QCryptographicHash>
#include <QFile>

#include "uCourseContent.h"
#include "uArrayInt.h"

QString CourseHash(const TCourseContent &content, const TArrayInt &tests)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile archive(content.archiveName());
    if (!content.archiveName().isEmpty() && archive.open(QIODevice::ReadOnly)) {
        hash.addData(&archive);
        return QString::fromLatin1(hash.result().toHex());
    }
    // A named archive that fails to open also ends up here. The contents are joined in list order,
    // so that order matters.
    hash.addData(content.loadReported(QStringLiteral("options.txt")));
    for (int i = 0; i < tests.Size(); ++i)
        hash.addData(content.loadReported(tests.FileNameAt(i)));
    return QString::fromLatin1(hash.result().toHex());
}
