// The course's boundary, as the check sees it: addresses outside the course that pages would load
// (the program refuses them), links and commands that lead out of the course folder, symbolic
// links in the course that point out of it, every program the course starts and whether the
// program would refuse it, and sizes the program cuts.
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "skCommandSyntax.h"
#include "uCourseCheckPrivate.h"
#include "uPaths.h"
#include "uRunPolicy.h"
#include "uTextCodec.h"
#include "uValues.h"

namespace {

// The parameter of each command word that names a file, counted from 0.
const QHash<QString, int> &fileParameters()
{
    // The keys are lower case because the lookup lowers the command word first. The number is an
    // index into the command's Params.
    static const QHash<QString, int> words = {
        {QStringLiteral("run"), 0},        {QStringLiteral("help"), 0},       {QStringLiteral("form_show"), 0},
        {QStringLiteral("read"), 0},       {QStringLiteral("play"), 0},       {QStringLiteral("html_load"), 1},
        {QStringLiteral("combo_load"), 1}, {QStringLiteral("media_load"), 1}, {QStringLiteral("flash_load"), 1},
        {QStringLiteral("img_load"), 1},
    };
    return words;
}

QString cleanFolder(const QString &folder)
{
    // The trailing '/' makes the prefix test stop at a folder boundary: with "/c/course/" as root,
    // "/c/course2/a.txt" does not pass as a name inside. A path that already ends in '/', such as
    // the file system root, gets no second one.
    QString path = QDir::cleanPath(QString(folder).replace(u'\\', u'/'));
    return path.endsWith(u'/') ? path : path + u'/';
}

// Whether a name, relative to the base folder unless absolute, leads out of the course folder:
// by its "..\" steps or its absolute form, or through a symbolic link on the disk.
bool leavesCourse(const TCheckReport &report, const QString &name, const QString &base)
{
    // The first test works on the text of the name alone, so it also catches names of files that
    // do not exist. cleanPath folds the ".." steps: "a\..\..\x.txt" in the course folder comes out
    // one level above it and fails the prefix test.
    const QString full = IsAbsoluteName(name) ? name : ResolvePath(name, base);
    const QString root = cleanFolder(report.Folder());
    if (!QDir::cleanPath(QString(full).replace(u'\\', u'/')).startsWith(root))
        return true;
    const QString disk = DiskName(full);
    // With no file on the disk there is no link to follow, and the name has already passed the
    // text test. A missing file is a matter for other checks.
    if (disk.isEmpty())
        return false;
    const QString resolved = QFileInfo(disk).canonicalFilePath();
    // The root is resolved as well, because the course folder itself may be reached through a
    // link. Comparing a resolved file with an unresolved root would then report every file in it.
    const QString resolvedRoot = QFileInfo(report.Folder()).canonicalFilePath();
    return !resolved.isEmpty() && !resolved.startsWith(resolvedRoot + u'/');
}

// "http:", "https:", "ftp:", "//host/..." and the like; the page scheme, data, script and mail
// addresses name no place the page would load from.
bool outsideAddress(const QString &value)
{
    // At least two characters must stand before the colon, so the drive in "C:\page.htm" is not
    // taken for a scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QString trimmed = value.trimmed();
    if (trimmed.startsWith(QLatin1String("//")))
        return true;
    const QRegularExpressionMatch match = scheme.match(trimmed);
    if (!match.hasMatch())
        return false;
    static const QStringList local = {QStringLiteral("tutor"), QStringLiteral("data"), QStringLiteral("javascript"),
                                      QStringLiteral("mailto"), QStringLiteral("about")};
    return !local.contains(match.captured(1).toLower());
}

void reportRun(TCheckReport &report, const QString &file, int line, const QString &program)
{
    // A relative program name is joined to the course folder, an absolute one is judged as it
    // stands. Only a refused program is reported with Add; the other verdicts are entered with
    // Note, which lists what the course starts.
    const TRunCheck check = CheckRun(PathIn(report.Folder(), program), report.Folder());
    switch (check.verdict) {
    case TRunVerdict::Refused:
        report.Add(file, line, QStringLiteral("run '%1': программа лежит вне курса и не разрешена администратором "
                                              "([run] allow); программа её не запустит").arg(program));
        break;
    case TRunVerdict::Allowed:
        report.Note(file, line, QStringLiteral("run '%1' запускает программу вне курса, разрешённую администратором").arg(program));
        break;
    case TRunVerdict::InsideCourse:
        report.Note(file, line, QStringLiteral("run '%1' запускает программу курса").arg(program));
        break;
    case TRunVerdict::NotAProgram:
        report.Note(file, line, QStringLiteral("run '%1' открывает файл в программе рабочего стола").arg(program));
        break;
    }
}

// The text of a tag's attribute values that a page loads or follows.
const QRegularExpression &tagPattern()
{
    // Group 1 is the tag name and group 2 the raw attribute text, which CheckPageBoundary searches
    // with attributePattern.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z][A-Za-z0-9-]*)\\b([^>]*)>"));
    return tag;
}

const QRegularExpression &attributePattern()
{
    // Group 1 is the attribute name. The value lands in group 2, 3 or 4 depending on whether it is
    // in double quotes, in single quotes or bare, which is why callers read it with capturedValue
    // from group 2.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(href|src|data|poster|background|action|formaction|codebase|srcset)\\s*=\\s*"
                       "(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    return attribute;
}

QString capturedValue(const QRegularExpressionMatch &match, int first)
{
    // A group that took no part in the match has start -1, while one that matched an empty text
    // has a real position. So href="" returns its own empty value and does not fall through to the
    // next group.
    for (int group = first; group <= match.lastCapturedIndex(); ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return {};
}

// Addresses in style sheets: url(...) and @import "...".
void checkStyleAddresses(TCheckReport &report, const QString &file, const QString &text)
{
    // The two alternatives fill different groups, 1 for url(...) and 2 for a quoted @import;
    // capturedValue takes whichever matched. An @import written with url(...) is found by the
    // first alternative.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")\\s]+)|@import\\s+['\"]([^'\"]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = url.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString value = capturedValue(match, 1);
        if (outsideAddress(value))
            report.Add(file, LineOfOffset(text, match.capturedStart()),
                       QStringLiteral("адрес вне курса '%1': программа его не загрузит").arg(value));
    }
}

} // namespace

// Checks the file parameters of a command text, whether it comes from a description key or from a
// page link that starts with '$'. Relative names are taken from the course folder in both cases,
// not from the folder of the page.
void CheckCommandBoundary(TCheckReport &report, const QString &file, int line, const QString &commands)
{
    const TSkCommand parsed(commands);
    for (const RCommand &command : parsed.Items) {
        const auto it = fileParameters().constFind(command.Name.toLower());
        if (it == fileParameters().cend())
            continue;
        // A parameter that is not there reads as empty and is skipped below, as is open_file(...),
        // which names no fixed file.
        const QString name = command.Params.value(*it).trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1String("open_file("), Qt::CaseInsensitive))
            continue;
        // A program outside the course may still be allowed, so its verdict comes from CheckRun
        // and not from the plain folder test.
        if (it.key() == QLatin1String("run")) {
            reportRun(report, file, line, name);
            continue;
        }
        // The part after '#' is cut off because it is a place within the file: "a.htm#top" is
        // tested as "a.htm". The message still shows the name as written.
        if (leavesCourse(report, name.section(u'#', 0, 0), report.Folder()))
            report.Add(file, line, QStringLiteral("%1 '%2' ведёт за пределы курса").arg(it.key(), name));
    }
}

// Reports a file named by a description key when it lies outside the course folder. An empty value
// names no file and passes; a missing file is reported only if its name leads out.
void CheckFileBoundary(TCheckReport &report, const QString &file, int line, const QString &key, const QString &name)
{
    if (!name.trimmed().isEmpty() && leavesCourse(report, name.trimmed(), report.Folder()))
        report.Add(file, line, QStringLiteral("%1: файл '%2' лежит за пределами курса").arg(key, name));
}

// Sorts each address of a page in a fixed order: command, outside address, something that is no
// file name, program, plain file. The order matters, because a command must not be read as a file
// name and an outside address must not be resolved against the page's folder.
void CheckPageBoundary(TCheckReport &report, const QString &page, const QString &text)
{
    // Links in a page are relative to the page's own folder: in "docs\a.htm" the link "..\b.htm"
    // stays inside the course, while the same link in a page at the top leads out.
    const QString base = report.Folder() + ExtractFolder(page);
    for (auto tags = tagPattern().globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        const QString tagName = tag.captured(1).toLower();
        const bool followed = tagName == QLatin1String("a") || tagName == QLatin1String("area");
        for (auto it = attributePattern().globalMatch(tag.captured(2)); it.hasNext();) {
            const QRegularExpressionMatch attribute = it.next();
            const QString value = capturedValue(attribute, 2).trimmed();
            // The attribute's offset counts from the start of the tag's attribute text, so that
            // text's own position is added to get an offset in the page.
            const int line = LineOfOffset(text, tag.capturedStart(2) + attribute.capturedStart());
            if (value.startsWith(u'$')) {
                CheckCommandBoundary(report, page, line, value.mid(1));
                continue;
            }
            // A web address the pupil clicks goes to the desktop's browser, as the pupil asked;
            // one the page loads by itself is refused.
            if (outsideAddress(value)) {
                if (!followed)
                    report.Add(page, line, QStringLiteral("адрес вне курса '%1': программа его не загрузит").arg(value));
                continue;
            }
            // Fragment and query are cut before the percent codes are decoded, so a coded '#'
            // stays part of the name: "a%23b.htm#top" becomes "a%23b.htm" and then "a#b.htm".
            QString name = QUrl::fromPercentEncoding(value.section(u'#', 0, 0).section(u'?', 0, 0).toUtf8());
            // What remains may still be no file name: a bare "#place" or "?query", text with '<'
            // or "%s" in it, or a scheme such as "mailto:" that outsideAddress let through. A
            // colon is accepted only in an absolute name like "C:\a.htm".
            if (name.isEmpty() || value.startsWith(u'#') || name.contains(u'<') || name.contains(QLatin1String("%s"))
                || (name.contains(u':') && !IsAbsoluteName(name)))
                continue;
            // A followed link to a program is judged like the run command. The name is resolved
            // against the page's folder first, because reportRun would join a relative one to the
            // course folder.
            if (followed && IsProgramFile(LocateShellFile(IsAbsoluteName(name) ? name : ResolvePath(name, base)))) {
                reportRun(report, page, line, IsAbsoluteName(name) ? name : ResolvePath(name, base));
                continue;
            }
            if (leavesCourse(report, name, base))
                report.Add(page, line, QStringLiteral("ссылка '%1' ведёт за пределы курса").arg(value));
        }
    }
    // The whole page text is searched, which covers style blocks and style attributes alike.
    checkStyleAddresses(report, page, text);
}

void CheckStyleSheets(TCheckReport &report)
{
    const TArchive &course = report.Course;
    // When no archive is open the condition fails at once and only the sheets on the disk are
    // checked.
    for (int i = 0; course.isOpen() && i < course.count(); ++i) {
        const QString name = DecodeText(course.entry(i).name);
        if (name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            checkStyleAddresses(report, name, report.ReadText(name));
    }
    const QDir root(report.Folder());
    QDirIterator it(root.path(), {QStringLiteral("*.css")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir::toNativeSeparators(root.relativeFilePath(path)).replace(u'/', u'\\');
        // A sheet whose name is also in the open archive was handled by the first loop; skipping
        // it here avoids reporting the same name twice. The name was given '\' separators above
        // and is lowered for the lookup.
        if (!course.isOpen() || course.find(name.toLower()) < 0)
            checkStyleAddresses(report, name, report.ReadText(name));
    }
}

void CheckCourseLinks(TCheckReport &report)
{
    const QDir root(report.Folder());
    const QString resolvedRoot = root.canonicalPath();
    // Hidden and System make the walk list dot files and links whose target is gone. Linked
    // folders are not entered, as FollowSymlinks is not set, so such a folder is judged once, by
    // the link itself.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            continue;
        // The path is empty when the target does not exist, and such a link is reported as well.
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || !target.startsWith(resolvedRoot + u'/'))
            report.Add(QDir::toNativeSeparators(root.relativeFilePath(info.filePath())).replace(u'/', u'\\'), 0,
                       QStringLiteral("символическая ссылка ведёт за пределы курса; программа не покажет то, на что она указывает"));
    }
}

void CheckValueRange(TCheckReport &report, const QString &file, int line, const QString &key, const QString &value)
{
    static const QStringList sides = {QStringLiteral("width"),     QStringLiteral("height"),
                                      QStringLiteral("min_width"), QStringLiteral("min_height"),
                                      QStringLiteral("max_width"), QStringLiteral("max_height"),
                                      QStringLiteral("height_line")};
    static const QStringList places = {QStringLiteral("left"), QStringLiteral("top")};
    const QString lower = key.toLower();
    const bool side = sides.contains(lower);
    if (!side && !places.contains(lower))
        return;
    bool ok = false;
    // Read as 64 bits, so a number too large for int still gets a range message. Text that is no
    // plain number, such as "50%", is left to the caller's syntax check.
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // Sides may not be negative, places may: width=16384 passes and width=16385 is reported, while
    // left=-16777215 passes and left=-16777216 is reported.
    if (side && (number < 0 || number > kLargestSide))
        report.Add(file, line, QStringLiteral("%1=%2 вне пределов 0..%3; программа возьмёт не больше экрана")
                                   .arg(key, value.trimmed()).arg(kLargestSide));
    else if (!side && (number < -kLargestCoordinate || number > kLargestCoordinate))
        report.Add(file, line, QStringLiteral("%1=%2 вне пределов -%3..%3; программа возьмёт ближайшую границу")
                                   .arg(key, value.trimmed()).arg(kLargestCoordinate));
}
