// The page part of the course check: every page's text must decode as the view decodes it, and
// every href and src must name a file that the HTML view finds, beside the page or in the program folder.
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "uCourseCheckPrivate.h"
#include "uPageText.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

bool isPageName(const QString &name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".htm")) || lower.endsWith(QLatin1String(".html"));
}

// "http:", "mailto:", "javascript:" ...; a single letter before ':' is a drive.
bool hasScheme(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(link).hasMatch();
}

} // namespace

QList<TPageLink> LocalLinks(const QString &html)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\b(href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TPageLink> links;
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        int group = 2;
        while (group < 4 && match.capturedStart(group) < 0)
            ++group;
        const QString value = match.captured(group).trimmed();
        if (value.isEmpty() || value.startsWith(u'#') || value.startsWith(u'$') || hasScheme(value))
            continue;
        // Templates and option patterns fill these in later.
        if (value.contains(u'<') || value.contains(u'>') || value.contains(QLatin1String("%s")))
            continue;
        links.append({match.captured(1).toLower(), value, match.capturedStart(group)});
    }
    return links;
}

bool LinkResolves(const TCheckReport &report, const QString &link, const QString &pageFolder)
{
    QString name = link.section(u'#', 0, 0).section(u'?', 0, 0);
    name = QUrl::fromPercentEncoding(name.toUtf8());
    if (name.isEmpty())
        return true;
    const TArchive &course = report.Course;
    if (IsAbsoluteName(name))
        return course.exists(name);
    return course.exists(ResolvePath(name, report.Folder() + pageFolder)) || course.exists(ResolvePath(name, report.Folder()));
}

QStringList CoursePages(const TCheckReport &report)
{
    QStringList pages;
    const TArchive &course = report.Course;
    if (course.isOpen()) {
        // Each name once, in directory order; a set keeps that linear in the number of entries.
        QSet<QString> seen;
        for (int i = 0; i < course.count(); ++i) {
            const QString name = DecodeText(course.entry(i).name);
            if (isPageName(name) && !seen.contains(name)) {
                seen.insert(name);
                pages.append(name);
            }
        }
        return pages;
    }
    const QDir root(report.Folder());
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isPageName(path))
            pages.append(QDir::toNativeSeparators(root.relativeFilePath(path)).replace(u'/', u'\\'));
    }
    pages.sort(Qt::CaseInsensitive);
    return pages;
}

void CheckPages(TCheckReport &report)
{
    for (const QString &page : CoursePages(report)) {
        report.CurrentFile = page;
        report.CurrentLine = 0;
        const QByteArray bytes = report.Read(page);
        // Read as the view and the search index read it: what cannot be decoded is never found.
        if (const TPageText readable = ExtractPageText(bytes); !readable.Problem.isEmpty())
            report.Add(page, 0, QStringLiteral("поиск не прочтёт текст страницы: %1").arg(readable.Problem));
        const QString text = DecodeText(bytes);
        CheckPageBoundary(report, page, text);
        const QString folder = ExtractFolder(page);
        for (const TPageLink &link : LocalLinks(text)) {
            if (LinkResolves(report, link.Value, folder))
                continue;
            const QString what = link.Attribute == QLatin1String("src") ? QStringLiteral("картинка") : QStringLiteral("ссылка");
            report.Add(page, LineOfOffset(text, link.Offset),
                       QStringLiteral("%1 '%2' не ведёт ни к одному файлу курса").arg(what, link.Value));
        }
    }
}
