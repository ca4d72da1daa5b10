#include "uJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSaveFile>

#include "uCourseContent.h"
#include "uFolders.h"
#include "uIniFiles.h"
#include "uOutcome.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {
const QString kTemplate = QStringLiteral("content\\Journal.htm");
const QString kMarker = QStringLiteral("<insert>");
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// A journal keeps the encoding it came in: a page started from a UTF-8 template stays UTF-8.
struct TJournalText {
    QStringList lines;
    bool utf8 = false;
};

// The journal is a regular file of the data folder. A symbolic link put in its place is no
// journal: it is neither read (it would show another file as the pupil's results) nor written
// through (the next check would overwrite whatever it points to), but replaced.
bool isLink(const QString &fileName)
{
    return QFileInfo(fileName).isSymLink();
}

bool readJournal(const QString &fileName, TJournalText &text)
{
    if (isLink(fileName))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    text.utf8 = bytes.startsWith(kUtf8Bom);
    text.lines = SplitLines(DecodeText(bytes));
    return true;
}

// The archive reports a missing template; an empty journal without its marker would then swallow
// every later row, so nothing is written from it.
bool templateText(const TCourseContent &content, TJournalText &text)
{
    const QByteArray bytes = content.loadReported(kTemplate);
    if (bytes.isEmpty())
        return false;
    text.utf8 = bytes.startsWith(kUtf8Bom);
    text.lines = SplitLines(DecodeText(bytes));
    return true;
}

// Two programs checking at once would each read the old journal and the later write would drop
// the other's row: every read-modify-write holds a lock file beside the journal. A lock left by a
// program that crashed is taken over, as its process is gone.
constexpr int kLockTimeoutMs = 5000;

class TJournalLock {
public:
    explicit TJournalLock(const QString &dirJournal) : m_lock(JournalFileName(dirJournal) + QStringLiteral(".lock"))
    {
        const QString fileName = JournalFileName(dirJournal);
        if (!QDir().mkpath(JournalFolder(dirJournal)))
            m_outcome = TOutcome::Failed(QStringLiteral("Не удаётся записать журнал \r\n") + fileName);
        else if (!m_lock.tryLock(kLockTimeoutMs))
            m_outcome =
                TOutcome::Failed(QStringLiteral("Журнал занят другой программой, запись не выполнена \r\n") + fileName);
    }
    bool locked() const { return m_outcome.Ok; }
    const TOutcome &outcome() const { return m_outcome; }

private:
    QLockFile m_lock;
    TOutcome m_outcome;
};

TOutcome writeJournal(const QString &dirJournal, const TJournalText &text)
{
    const QString folder = JournalFolder(dirJournal);
    const QString fileName = JournalFileName(dirJournal);
    const QString joined = JoinLines(text.lines);
    const QByteArray bytes = text.utf8 ? QByteArray(kUtf8Bom) + joined.toUtf8() : EncodeText(joined);
    if (QDir().mkpath(folder)) {
        // Written aside, flushed to the disk and moved into place: a crash or a failed write at any
        // point leaves the old journal whole.
        QSaveFile file(fileName);
        if ((!isLink(fileName) || QFile::remove(fileName)) && file.open(QIODevice::WriteOnly)
            && file.write(bytes) == bytes.size() && file.commit())
            return {};
    }
    return TOutcome::Failed(QStringLiteral("Не удаётся записать журнал \r\n") + fileName);
}
} // namespace

QString JournalRow(int rightCount, qint64 questionTotal, const QString &mark, const QString &date,
                   const QString &timeUsed)
{
    return QStringLiteral("<tr align=\"center\"> <td>%1/%2</td> <td>%3</td> <td>%4</td> <td>%5</td> </tr>")
               .arg(rightCount)
               .arg(questionTotal)
               .arg(mark, date, timeUsed)
        + QLatin1String("\r\n") + kMarker;
}

QString JournalDate(const QDate &date, const QLocale &locale)
{
    const QLocale used = locale.language() == QLocale::C ? QLocale(QLocale::Russian, QLocale::Russia) : locale;
    return used.toString(date, QLocale::ShortFormat);
}

QString InsertJournalRow(const QString &page, const QString &row)
{
    QString result = page;
    result.replace(kMarker, row);
    return result;
}

QString JournalFolder(const QString &dirJournal)
{
    QStringList kept;
    QString rest = dirJournal;
    rest.replace(u'\\', u'/');
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(u':'))
            continue;
        kept.append(part);
    }
    QString folder = SpecialFolder(SpecialFolderId::AppData);
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    for (const QString &part : kept)
        folder += part + u'/';
    return folder;
}

QString JournalFileName(const QString &dirJournal)
{
    return JournalFolder(dirJournal) + QStringLiteral("Journal.htm");
}

bool JournalExists(const QString &dirJournal)
{
    return QFile::exists(JournalFileName(dirJournal));
}

TOutcome AppendJournal(const TCourseContent &content, const QString &dirJournal, const QString &row)
{
    const TJournalLock lock(dirJournal);
    if (!lock.locked())
        return lock.outcome();
    TJournalText text;
    if (!readJournal(JournalFileName(dirJournal), text) && !templateText(content, text))
        return TOutcome::Failed();
    text.lines = SplitLines(InsertJournalRow(JoinLines(text.lines), row));
    return writeJournal(dirJournal, text);
}

TOutcome ResetJournal(const TCourseContent &content, const QString &dirJournal)
{
    const TJournalLock lock(dirJournal);
    if (!lock.locked())
        return lock.outcome();
    TJournalText text;
    if (!templateText(content, text))
        return TOutcome::Failed();
    return writeJournal(dirJournal, text);
}

TOutcome JournalPageLines(const QString &dirJournal, QStringList &lines)
{
    TJournalText text;
    if (!readJournal(JournalFileName(dirJournal), text)) {
        const QString name = ProgramPath(kTemplate);
        QByteArray bytes;
        if (!ReadDiskFile(name, bytes))
            return TOutcome::Failed(QStringLiteral("Не найден файл \r\n") + name);
        text.lines = SplitLines(DecodeText(bytes));
    }
    QString page = JoinLines(text.lines);
    const QString arrow = QStringLiteral("img src=\"img/arrow-read.gif\"");
    const qsizetype at = page.indexOf(arrow);
    if (at >= 0)
        page.replace(at, arrow.size(), QStringLiteral("img src=\"%1Content\\img\\arrow-read.gif\"").arg(ProgramFolder()));
    lines = SplitLines(page);
    return {};
}
