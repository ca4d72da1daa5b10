#include "uCourseHash.h"

#include <QCryptographicHash>
#include <QFile>

#include "gPack.h"
#include "uArrayInt.h"

QString CourseHash(const TArrayInt &tests)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile archive(ArchiveName());
    if (!ArchiveName().isEmpty() && archive.open(QIODevice::ReadOnly)) {
        hash.addData(&archive);
        return QString::fromLatin1(hash.result().toHex());
    }
    QByteArray bytes;
    LoadPackFile(bytes, QStringLiteral("options.txt"));
    hash.addData(bytes);
    for (int i = 0; i < tests.Size(); ++i) {
        LoadPackFile(bytes, tests.FileNameAt(i));
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}
