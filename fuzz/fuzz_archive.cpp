// The archive reader on hostile files: the directory, every entry's bytes and the name lookup.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzzsupport.h"
#include "gPack.h"
#include "gPackFormat.h"
#include "gPackUtils.h"
#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uTextCodec.h"

namespace {
QString archiveName;
// The course read here, as the program's own content object.
TCourseContent course;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    static QTemporaryDir folder;
    archiveName = folder.filePath(QStringLiteral("interface.dat"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DirectoryError error = DirectoryError::None;
    QString detail;
    if (const auto directory = ReadDirectory(buffer, error, &detail)) {
        for (const TData &entry : directory->entries())
            ReadEntryBytes(buffer, entry);
    }

    // The same bytes through the program's one open archive, as a course would be opened.
    QFile file(archiveName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    if (OpenCourseArchive(course, archiveName)) {
        for (int i = 0; i < course.archive().count(); ++i) {
            // Names with a drive letter lose the archive's folder first and so may reach another
            // entry. Names the archive lacks would be read from the machine's disk: not this target's.
            const QString name = DecodeText(course.archive().entry(i).name);
            if (course.find(StripArchiveFolder(name, course.folder())) < 0)
                continue;
            course.loadReported(name);
        }
        course.close();
    }
    return 0;
}
