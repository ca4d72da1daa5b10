// The course check's driver: takes the course the way the program would find it, runs the checks
// of descriptions, options, tests and pages, and reports what they found.
#include "uCourseCheck.h"

#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include "uCourseCheckPrivate.h"
#include "uPaths.h"
#include "uTextCodec.h"
#include "uValues.h"

namespace {

// The windows the program builds whatever the pupil does; the others only when they are opened.
const char *const requiredDescriptions[] = {"struct_main.txt", "struct_sound.txt", "struct_progress.txt"};
const char *const optionalDescriptions[] = {"struct_message.txt", "struct_read.txt", "struct_viewpic.txt",
                                            "struct_print.txt"};

// Opens the course the way the program would: an archive file with its folder, or a folder with
// the interface.dat in it, if any. False when the target is neither.
bool openCourse(TCheckReport &report, const QString &target)
{
    const QFileInfo info(target.isEmpty() ? ProgramFolder() : target);
    TArchive &course = report.Course;
    // A damaged archive is a finding of its own; a missing one only means loose files.
    const auto reportArchive = [&report](const QString &file) {
        // The wording comes from the error the last open left in the archive, so this has to run
        // straight after a failed open, before the archive is used again.
        report.Add(file, 0, report.Course.error() == DirectoryError::Signature
                                ? QStringLiteral("Неверная сигнатура архива")
                                : QStringLiteral("не является архивом ресурсов"));
    };
    if (info.isDir()) {
        // The root is set before the archive is opened: the path of interface.dat is built from
        // it, and without an archive the loose files are still looked up there.
        course.setRootFolder(info.absoluteFilePath());
        const QString archive = course.rootFolder() + QStringLiteral("interface.dat");
        if (!course.open(archive) && DiskFileExists(archive))
            reportArchive(QStringLiteral("interface.dat"));
        return true;
    }
    if (!info.isFile()) {
        report.Add(target, 0, QStringLiteral("нет такого файла или папки"));
        return false;
    }
    course.setRootFolder(info.absolutePath());
    // Here the named file is the course itself, so a failed open ends the run with this one
    // finding, whereas a folder with a damaged archive is still checked through its loose files.
    if (!course.open(info.absoluteFilePath())) {
        reportArchive(info.fileName());
        return false;
    }
    return true;
}

void checkDescriptions(TCheckReport &report)
{
    // Lower-case names already dealt with. Two windows that open each other are each checked once,
    // which is what lets the loop over `opened` come to an end.
    QSet<QString> checked;
    QList<TNamedFile> opened;
    const auto check = [&](const QString &name) {
        checked.insert(name.toLower());
        CheckDescriptionFile(report, name, opened);
    };
    for (const char *name : requiredDescriptions) {
        const QString file = QString::fromLatin1(name);
        if (report.FileExists(file))
            check(file);
        else
            report.Add(file, 0, QStringLiteral("файл не найден, а программа строит это окно при запуске"));
    }
    for (const char *name : optionalDescriptions) {
        if (report.FileExists(QString::fromLatin1(name)))
            check(QString::fromLatin1(name));
    }
    // Windows that commands open, and the windows those open in turn.
    for (qsizetype i = 0; i < opened.size(); ++i) {
        // A copy, not a reference: check appends to the list being walked and may move its
        // elements. The size is read again on each round, so with only a.txt in the list, a b.txt
        // that it opens becomes index 1 and is visited next.
        const TNamedFile named = opened.at(i);
        if (checked.contains(named.Name.toLower()))
            continue;
        if (!report.FileExists(named.Name)) {
            report.Add(named.File, named.Line, QStringLiteral("form_show называет '%1', а такой файл не найден").arg(named.Name));
            // Marked although missing, so that only the first command naming it is reported.
            checked.insert(named.Name.toLower());
            continue;
        }
        check(named.Name);
    }
}

} // namespace

void TCheckReport::Add(const QString &file, int line, const QString &message)
{
    Problems.append({file, line, message});
}

void TCheckReport::Note(const QString &file, int line, const QString &message)
{
    Problems.append({file, line, message, true});
}

bool TCheckReport::FileExists(const QString &name) const
{
    const QString file = name.section(u'#', 0, 0).trimmed();
    return !file.isEmpty() && Course.exists(file);
}

// Problems land at CurrentFile and CurrentLine, so a caller sets both before reading; an empty
// name gives no bytes and no problem.
QByteArray TCheckReport::Read(const QString &name)
{
    QByteArray bytes;
    QString error;
    if (name.isEmpty())
        return bytes;
    // A false result is reported as a file not found, whatever load wrote to error; a true result
    // with a text in error is reported too, and the bytes are returned all the same.
    if (!Course.load(bytes, name, &error))
        error = QStringLiteral("Не найден файл ") + name;
    if (!error.isEmpty())
        Add(CurrentFile, CurrentLine, error.replace(QLatin1String("\r\n"), QLatin1String(" ")).simplified());
    return bytes;
}

QStringList TCheckReport::ReadLines(const QString &name)
{
    return SplitLines(DecodeText(Read(name)));
}

QString TCheckReport::ReadText(const QString &name)
{
    return JoinLines(ReadLines(name));
}

int LineOfOffset(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(qBound(qsizetype(0), offset, text.size())).count(u'\n')) + 1;
}

QList<TCourseProblem> CheckCourse(const QString &target)
{
    TCheckReport report;
    if (openCourse(report, target)) {
        checkDescriptions(report);
        CheckOptions(report);
        CheckPages(report);
        CheckStyleSheets(report);
        CheckCourseLinks(report);
    }
    return report.Problems;
}

int RunCourseCheck(const QString &target, QTextStream &out)
{
    const QList<TCourseProblem> found = CheckCourse(target);
    QList<TCourseProblem> problems;
    QSet<QString> files;
    for (const TCourseProblem &problem : found) {
        if (!problem.Note) {
            // Lower case, so Options.txt and options.txt count as one file: two problems there and
            // one note print three lines, but the summary says 2 problems in 1 file.
            files.insert(problem.File.toLower());
            problems.append(problem);
        }
        const QString message = problem.Note ? QStringLiteral("примечание: ") + problem.Message : problem.Message;
        if (problem.Line > 0)
            out << problem.File << ':' << problem.Line << ": " << message << '\n';
        else
            out << problem.File << ": " << message << '\n';
    }
    const QString course = target.isEmpty() ? ProgramFolder() : target;
    if (problems.isEmpty())
        out << "tutor --check: " << course << QStringLiteral(": ошибок не найдено\n");
    else
        out << "tutor --check: " << course << ": " << CountOf(problems.size(), "ошибка", "ошибки", "ошибок")
            << QStringLiteral(" в ") << CountOf(files.size(), "файле", "файлах", "файлах")
            << '\n';
    out.flush();
    return problems.isEmpty() ? 0 : 1;
}
