// The resource archive: format, lookup order, failure messages, and the authors' packer tool.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "gPack.h"
#include "gPackIndex.h"
#include "gPackFormat.h"
#include "gPackUtils.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uTextCodec.h"
#include "uValues.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

using Files = QList<QPair<QString, QByteArray>>;

namespace {

// The requested name is appended straight after the line break, so tests compare the whole message
// as this constant plus the name.
const QString kNotFound = QStringLiteral("Не найден файл \r\n");
const QString kBadSignature = QStringLiteral("Неверная сигнатура архива");

// A file that cannot be opened gives the same empty array as an empty one. Where that difference
// matters, the caller must check that the file exists first.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a new pack on each call, so the lookup runs against whatever archive the shared course
// has open at that moment, or against the disk if the archive has no such entry.
QByteArray packBytes(const QString &name)
{
    return TPack(course, name).bytes();
}

// Builds an archive in memory with the flag applied to each entry. Names are encoded but not
// lower-cased, so a test can store an upper-case or repeated name on purpose. Damage tests patch
// or cut the bytes returned here before writing them to disk.
QByteArray archiveBytes(const Files &files, bool scrambled = false)
{
    QList<TArchiveFile> entries;
    for (const auto &[name, data] : files)
        entries.append({EncodeText(name), data, scrambled});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteArchive(buffer, entries);
    return buffer.data();
}

// The exit code stays at -1 when the tool did not start, did not finish or crashed, so such a run
// cannot pass for the codes 0, 1 and 2 that the tests expect.
struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolResult runTool(const QStringList &args)
{
    QProcess process;
    // The tool is taken from the build folder named by the environment variable; initTestCase
    // stops the run early if that variable is empty.
    process.start(QDir(qEnvironmentVariable("TUTOR_BUILD")).filePath(QStringLiteral("tutor-pack")), args);
    ToolResult result;
    // Waiting also collects the output into the process object's buffers, so a long listing or a
    // large entry from "cat" does not block the tool on a full pipe. Both streams are read only
    // after a normal exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

// The slots share one course and one temporary folder, and Qt Test runs them in the order they are
// declared. An archive opened by one test is still open in the next, so a test that depends on the
// archive state opens or closes one itself. Files written to the program's folder also stay there
// for later tests, which is why the names used for loose files must not clash.
class TestArchive : public QObject {
    Q_OBJECT

private:
    // Deleted with everything in it when the test object goes, including archives and files that
    // tests leave behind.
    QTemporaryDir m_root;
    QString m_program; // the program's folder for every test, ends in '/'

    // Plain joining with no separator added, so it works only because m_program already ends in
    // '/'.
    QString programFile(const QString &name) const { return m_program + name; }
    // Replaces the archive under one fixed name and opens it in the shared course. A failed check
    // here returns from this helper alone; the calling test carries on, so its own comparisons
    // must be able to fail too.
    void openFresh(const Files &files, bool scrambled = false)
    {
        const QString name = programFile(QStringLiteral("interface.dat"));
        WriteTestArchive(name, files, scrambled);
        // The name is the same each time, so the old archive is closed first to make sure the new
        // contents are the ones read.
        course.close();
        QVERIFY(OpenCourseArchive(course, name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The final slash counts: absolute requests are cut by the length of this string, and
        // course.folder() is compared with it character by character.
        m_program = m_root.filePath(QStringLiteral("prog")) + u'/';
        QVERIFY(QDir().mkpath(m_program));
        // Must come before the first test, which expects a course with no archive to answer with
        // this folder.
        SetProgramFolder(m_program);
        QVERIFY(!qEnvironmentVariable("TUTOR_BUILD").isEmpty());
    }

    // Relies on being declared first: no other test has opened an archive yet, so this sees the
    // course in its initial state.
    void archiveFolderIsProgramFolderUntilOpened()
    {
        QCOMPARE(course.folder(), ProgramFolder());
        QCOMPARE(course.archiveName(), QString());
        QCOMPARE(course.find(QStringLiteral("a.txt")), -1);
    }

    void lookupRules_data()
    {
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("plain") << false;
        QTest::newRow("scrambled") << true;
    }
    void lookupRules()
    {
        QFETCH(bool, scrambled);
        // All 256 byte values, including zero and the line-break bytes, so a text conversion or an
        // early stop at a zero byte on the way through the archive would show. It also runs each
        // value through the scrambling.
        const QByteArray binary = [] { QByteArray b; for (int i = 0; i < 256; ++i) b += char(i); return b; }();
        // Entries are numbered from 0 in this order: the two "a.txt" entries are 1 and 3, and the
        // repeated name must resolve to the later one.
        openFresh({{QStringLiteral("Struct_Main.txt"), "upper"},
                   {QStringLiteral("a.txt"), "first"},
                   {QStringLiteral("уроки\\урок1.htm"), EncodeText(QStringLiteral("<p>Урок</p>"))},
                   {QStringLiteral("a.txt"), "second"},
                   {QStringLiteral("img\\bin.dat"), binary}},
                  scrambled);
        MessageCapture messages;

        // Requests are lower-cased, stored names are not: an upper-case entry is out of reach.
        QCOMPARE(course.find(QStringLiteral("Struct_Main.txt")), -1);
        QCOMPARE(course.find(QStringLiteral("struct_main.txt")), -1);
        // Entry 3, not 1: the request is lower-cased to "a.txt" and the last match wins.
        QCOMPARE(course.find(QStringLiteral("A.TXT")), 3);
        QCOMPARE(packBytes(QStringLiteral("a.txt")), QByteArray("second"));
        // Folding has to work for Cyrillic as well as Latin letters, since both the folder and the
        // file name are asked for in another case than stored.
        QCOMPARE(packBytes(QStringLiteral("УРОКИ\\Урок1.HTM")), EncodeText(QStringLiteral("<p>Урок</p>")));
        QCOMPARE(packBytes(QStringLiteral("img\\bin.dat")), binary);
        QVERIFY(messages.texts.isEmpty());

        // The stored bytes really differ from the content when scrambled.
        QCOMPARE(readFile(course.archiveName()).contains("second"), !scrambled);

        // The pack is also used as a readable device: it must start at position 0, already open,
        // and give the same content as bytes().
        TPack pack(course, QStringLiteral("a.txt"));
        QCOMPARE(pack.pos(), 0);
        QVERIFY(pack.isReadable());
        QCOMPARE(pack.readAll(), QByteArray("second"));
    }

    // The index must answer exactly like a scan of the directory from its end. Names of every
    // length from none up, in thousands of entries, so the list of where entries start outgrows
    // the guess made from the directory's size several times.
    void lookupMatchesScanFromTheEnd()
    {
        // Cuts "f<k>.txt" to k % 9 characters, which yields empty, partial and complete names with
        // many repeats. For example 1 and 10 both give "f", 9 gives an empty name, and 8 asks for
        // eight characters but gets the full six of "f8.txt".
        const auto nameOf = [](int k) { return k == 0 ? QString() : QStringLiteral("f%1.txt").arg(k).left(k % 9); };
        Files files;
        // Each entry's content is its own number, so entries that share a name still differ. The
        // 37 name patterns come round about 81 times.
        for (int i = 0; i < 3000; ++i)
            files.append({nameOf(i % 37), QByteArray::number(i)});
        openFresh(files);
        QCOMPARE(course.archive().count(), 3000);
        // 2999 % 37 is 2, so the last entry is named "f2"; its content "2999" explains the size of
        // 4 checked below.
        QCOMPARE(course.archive().entry(2999).name.toByteArray(), EncodeText(nameOf(2999 % 37)));
        // No entry has this full name, because k = 1 is cut to "f". A lookup that matched on a
        // prefix would wrongly find something.
        QCOMPARE(course.find(QStringLiteral("f1.txt")), -1);
        QCOMPARE(course.archive().entry(2999).size, 4);
        // Goes past the 37 patterns stored to cover misses too: 38 gives "f3" and 39 gives "f39",
        // which no entry has, while 37 gives "f", which does exist. The empty name is looked up
        // like any other and must find entry 2997.
        for (int k = 0; k < 40; ++k) {
            const QByteArray wanted = EncodeText(nameOf(k));
            int expected = -1;
            // The reference answer: walk back from the last entry and stop at the first equal
            // name, leaving -1 if there is none.
            for (int i = course.archive().count() - 1; i >= 0 && expected < 0; --i)
                if (course.archive().entry(i).name == wanted)
                    expected = i;
            // Asked in upper case, so the index is tested together with the folding of the
            // request.
            QCOMPARE(course.find(nameOf(k).toUpper()), expected);
        }
    }

    // The one-pass conversion must give the bytes the code page's own lower-casing gives.
    void lookupKeyMatchesCodePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QStringLiteral("Pages\\Lesson1.HTM");
        QTest::newRow("russian") << QStringLiteral("УРОКИ\\Урок_Ёлка_ёж.htm");
        // Both ends of each alphabet, and the characters just outside them.
        QTest::newRow("ends of the russian alphabet") << QStringLiteral("АБЮЯ_абюя.htm");
        QTest::newRow("ends of the latin alphabet") << QStringLiteral("@AZ[`az{.htm");
        QTest::newRow("beside the russian alphabet") << QStringLiteral("ЏАЯаяѐ.htm");
        // These letters do not share one distance to their lower case in Unicode: it is 0x20 for А
        // to Я, 0x50 for letters such as Ї and Џ, and 1 for Ґ. A conversion that adds a single
        // offset would fail here.
        QTest::newRow("ukrainian and serbian letters") << QStringLiteral("ЇЄІЎЂЉЊЋЏҐ.txt");
        // Characters the code page lacks must be replaced the same way by the one-pass conversion
        // as by EncodeText.
        QTest::newRow("outside the code page") << QStringLiteral("Ω-日本.txt");
        QTest::newRow("control and symbols") << QStringLiteral("a\x1a№«»€.txt");
        QTest::newRow("empty") << QString();
    }
    // Compares the key built directly from the name with the slower route of lower-casing the
    // string and then encoding it. The two must agree byte for byte, or a stored name could be
    // missed by the lookup.
    void lookupKeyMatchesCodePage()
    {
        QFETCH(QString, name);
        TArchiveKey key;
        ArchiveLookupKey(name, key);
        QCOMPARE(QByteArray(key.constData(), key.size()), EncodeText(name.toLower()));
    }

    void stripArchiveFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("under the folder") << "C:\\Prog\\pages\\a.htm" << "C:\\Prog\\" << "pages\\a.htm";
        // Eight characters go, whatever they are: "D:\other" leaves "\x.htm".
        QTest::newRow("prefix not compared") << "D:\\other\\x.htm" << "C:\\Prog\\" << "\\x.htm";
        // The first eight characters are "D:\anoth", so the cut falls inside a folder name and
        // leaves "er\x.htm".
        QTest::newRow("prefix not compared, longer") << "D:\\another\\x.htm" << "C:\\Prog\\" << "er\\x.htm";
        // Longer than the folder's eight characters and still left whole, so it is the relative
        // form and not the length that spares it.
        QTest::newRow("relative unchanged") << "pages\\a.htm" << "C:\\Prog\\" << "pages\\a.htm";
        // Four characters against a folder of eight: there is nothing to cut at that length, so
        // the name comes back as it was.
        QTest::newRow("shorter than folder") << "C:\\a" << "C:\\Prog\\" << "C:\\a";
        QTest::newRow("exactly the folder") << "C:\\Prog\\" << "C:\\Prog\\" << "";
#ifndef Q_OS_WIN
        QTest::newRow("posix under") << "/home/ab/pages\\a.htm" << "/home/ab/" << "pages\\a.htm";
        // The folder has nine characters, so "/srv/othe" goes and "r/x.htm" stays.
        QTest::newRow("posix elsewhere") << "/srv/other/x.htm" << "/home/ab/" << "r/x.htm";
#endif
    }
    void stripArchiveFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(StripArchiveFolder(name, folder), expected);
    }

    // An absolute request is cut by the folder's length and asked of the archive; failing that the
    // disk is read under the name as requested.
    void absoluteRequests()
    {
        // Beside the program's folder, not in it. "/other" happens to be as long as "/prog/", so
        // cutting by the folder's length leaves "/x.htm" as the name asked of the archive.
        const QString outside = m_root.filePath(QStringLiteral("other/x.htm"));
        WriteTestFile(outside, "from disk");
        // Lower-cased because it is stored as an entry name below, and an entry with capitals
        // could not be found.
        const QString cut = StripArchiveFolder(outside, m_program).toLower();
        MessageCapture messages;

        // This archive has no entry under the cut name, so the request for the outside file must
        // fall through to the disk.
        openFresh({{QStringLiteral("pages\\a.htm"), "page"}});
        QCOMPARE(course.folder(), m_program);
        QCOMPARE(packBytes(m_program + QStringLiteral("pages\\a.htm")), QByteArray("page"));
        QCOMPARE(packBytes(m_program + QStringLiteral("PAGES\\A.htm")), QByteArray("page"));
        QCOMPARE(packBytes(outside), QByteArray("from disk"));

        // Now the cut name does exist in the archive and wins over the file on disk, even though
        // the requested path lies outside the archive's folder.
        openFresh({{cut, "cut name"}});
        QCOMPARE(packBytes(outside), QByteArray("cut name"));
        QVERIFY(messages.texts.isEmpty());
    }

    void parentFolderRequest()
    {
        // Placed one level above the program's folder, where a request starting with ".." from
        // that folder leads.
        WriteTestFile(m_root.filePath(QStringLiteral("Common/A.htm")), "disk above");
        MessageCapture messages;

        // The archive is asked with the ".." still in the name, so an entry stored that way is
        // found before the disk is tried.
        openFresh({{QStringLiteral("..\\common\\a.htm"), "archive"}});
        QCOMPARE(packBytes(QStringLiteral("..\\common\\a.htm")), QByteArray("archive"));

        // Not in the archive: resolved against the archive's folder, matched on disk without case.
        openFresh({{QStringLiteral("common\\a.htm"), "wrong one"}});
        QCOMPARE(packBytes(QStringLiteral("..\\Common\\A.htm")), QByteArray("disk above"));
        // Forward slashes and lower case must reach the same disk file as the backslashed request
        // above.
        QCOMPARE(packBytes(QStringLiteral("../common/a.htm")), QByteArray("disk above"));
        QVERIFY(messages.texts.isEmpty());
    }

    void missingFile_data()
    {
        QTest::addColumn<bool>("withArchive");
        QTest::newRow("archive open") << true;
        QTest::newRow("no archive") << false;
    }
    // The message must be the same with an archive open and with none, and must show the name as
    // it was requested, not the lower-cased form used for the lookup.
    void missingFile()
    {
        QFETCH(bool, withArchive);
        if (withArchive)
            openFresh({{QStringLiteral("a.txt"), "a"}});
        else
            course.close();
        MessageCapture messages;
        const QString requested = QStringLiteral("Нет\\Такого.TXT");
        QByteArray stream = "left over";
        stream = course.loadReported(requested);
        QCOMPARE(stream, QByteArray());
        // Comparing the whole list also proves that the message was shown once, not once for the
        // archive and again for the disk.
        QCOMPARE(messages.texts, QStringList{kNotFound + requested});

        messages.clear();
        // An empty name does not count as a missing file: the result is empty and nothing is
        // reported.
        QCOMPARE(packBytes(QString()), QByteArray());
        QVERIFY(messages.texts.isEmpty());
    }

    // Each archive is an object of its own: two read side by side, each with its own entries and
    // folder, and neither disturbs the program's archive; a file that is no archive says why.
    void twoArchivesOpenAtOnce()
    {
        openFresh({{QStringLiteral("a.txt"), "program"}});
        QTemporaryDir other;
        const QString first = other.filePath(QStringLiteral("one/first.dat"));
        const QString second = other.filePath(QStringLiteral("two/second.dat"));
        QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("one"))) && QDir().mkpath(other.filePath(QStringLiteral("two"))));
        WriteTestArchive(first, {{QStringLiteral("a.txt"), "first"}, {QStringLiteral("b.txt"), "only here"}});
        // Scrambled while the first is plain, so decoding must follow each archive's own entries
        // and not a shared setting.
        WriteTestArchive(second, {{QStringLiteral("a.txt"), "second"}}, true);
        TArchive one, two;
        QVERIFY2(one.open(first), qPrintable(one.errorString()));
        QVERIFY2(two.open(second), qPrintable(two.errorString()));
        QCOMPARE(one.read(one.find(QStringLiteral("A.TXT"))), QByteArray("first"));
        QCOMPARE(two.read(two.find(QStringLiteral("a.txt"))), QByteArray("second"));
        QCOMPARE(two.find(QStringLiteral("b.txt")), -1);
        QVERIFY(one.folder().endsWith(QStringLiteral("one/")));
        QVERIFY(two.folder().endsWith(QStringLiteral("two/")));
        QByteArray bytes;
        QVERIFY(one.load(bytes, QStringLiteral("b.txt")));
        QCOMPARE(bytes, QByteArray("only here"));
        // The array still holds "only here" from the other archive. A failed load has to empty it,
        // or the caller would take old content for the new file.
        QVERIFY(!two.load(bytes, QStringLiteral("b.txt")));
        QVERIFY(bytes.isEmpty());
        // The program's archive is as it was.
        QCOMPARE(course.archiveName(), programFile(QStringLiteral("interface.dat")));
        QCOMPARE(TPack(course, QStringLiteral("a.txt")).bytes(), QByteArray("program"));

        const QString text = other.filePath(QStringLiteral("text.dat"));
        // At 25 bytes the text reaches beyond the directory offset, which ends at byte 15, so the
        // error must be the signature and not a cut header.
        WriteTestFile(text, QByteArray("this is no archive at all"));
        TArchive broken;
        MessageCapture messages;
        QVERIFY(!broken.open(text));
        QVERIFY(!broken.isOpen());
        QCOMPARE(broken.error(), DirectoryError::Signature);
        QVERIFY(!broken.errorString().isEmpty());
        // The same object is used again after a failure; a missing file must also leave a reason
        // behind.
        QVERIFY(!broken.open(other.filePath(QStringLiteral("missing.dat"))));
        QVERIFY(!broken.errorString().isEmpty());
        // TArchive only records errors. Showing them is left to callers such as OpenCourseArchive,
        // which reports a bad signature itself.
        QVERIFY2(messages.texts.isEmpty(), "an archive object showed a message itself");
    }

    // A file of zero bytes counts as an archive without entries, not as damage, while a file with
    // part of a header is refused in damagedArchive. With no entries to match, requests go to the
    // disk beside it, where case is ignored.
    void emptyArchiveOpens()
    {
        const QString name = programFile(QStringLiteral("empty.dat"));
        WriteTestFile(name, {});
        WriteTestFile(programFile(QStringLiteral("loose.txt")), "loose");
        MessageCapture messages;
        QVERIFY(OpenCourseArchive(course, name));
        QCOMPARE(course.archiveName(), name);
        QCOMPARE(course.archive().count(), 0);
        QCOMPARE(packBytes(QStringLiteral("LOOSE.txt")), QByteArray("loose"));
        QVERIFY(messages.texts.isEmpty());

        // What the writer gives for no files must be that same openable archive.
        QCOMPARE(archiveBytes({}), QByteArray());
    }

    // The packer copies each file as it reads it, trusting the sizes it listed: a source that gives
    // fewer or more bytes than declared must stop the archive, never leave a wrong directory.
    void streamedArchiveChecksSizes()
    {
        // The reference bytes from the one-step writer; the streamed writer must produce exactly
        // the same.
        const QByteArray whole = archiveBytes({{QStringLiteral("a.txt"), "aaaa"}, {QStringLiteral("b.txt"), "bb"}}, true);
        // Runs the writer in its required order: begin with the total content size, one add per
        // file with that file's size, then finish. The chain stops at the first step that fails,
        // so the error text belongs to that step, and a failed run gives an empty array in place
        // of the partial output.
        const auto write = [](qint64 declared, const QByteArray &second, QString &error) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            // The total is given up front because the header holds the offset of the directory,
            // which lies right after the contents.
            TArchiveWriter writer(out);
            QBuffer a, b;
            a.setData("aaaa");
            b.setData(second);
            a.open(QIODevice::ReadOnly);
            b.open(QIODevice::ReadOnly);
            const bool ok = writer.begin(declared, &error) && writer.add("a.txt", a, 4, true, &error)
                            && writer.add("b.txt", b, 2, true, &error) && writer.finish(&error);
            return ok ? out.data() : QByteArray();
        };
        QString error;
        // 4 + 2 bytes match the declared 6, the one combination here that may succeed.
        QCOMPARE(write(6, "bb", error), whole);
        QVERIFY(write(6, "b", error).isEmpty() && error.contains(QStringLiteral("b.txt")));    // the file shrank
        QVERIFY(write(5, "bb", error).isEmpty() && error.contains(QStringLiteral("больше")));  // more than declared
        QVERIFY(write(8, "bb", error).isEmpty() && error.contains(QStringLiteral("меньше")));  // less than declared
    }

    void damagedArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("signatureMessage");
        QByteArray good = archiveBytes({{QStringLiteral("a.txt"), "in archive"}});
        QByteArray bmb = good;
        // Changes the third signature byte only; the rest of the archive stays valid, so the
        // signature alone must cause the refusal.
        bmb[2] = 'B';
        // A bare header whose directory offset equals the file's size, so no directory byte
        // exists. Unlike the file of zero bytes, this is refused.
        QByteArray dirAtEnd = good.left(kArchiveHeaderSize);
        qToLittleEndian<quint64>(kArchiveHeaderSize, dirAtEnd.data() + 7);
        // The offset sits at byte 7 as eight little-endian bytes; here it points ten bytes beyond
        // the end of the file.
        QByteArray dirPastEnd = good;
        qToLittleEndian<quint64>(quint64(good.size()) + 10, dirPastEnd.data() + 7);
        QTest::newRow("signature BMB") << bmb << true;
        // The byte lost is the flag of the only entry, so even a single missing byte at the end
        // must be noticed.
        QTest::newRow("directory truncated") << good.left(good.size() - 1) << false;
        QTest::newRow("directory starts at end") << dirAtEnd << false;
        QTest::newRow("directory past end") << dirPastEnd << false;
        QTest::newRow("shorter than header") << QByteArray("BMA") << false;
    }
    void damagedArchive()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, signatureMessage);
        // Something good is open first, so the test can see that a damaged file also drops the
        // previous archive. Compare reopening(), where a file that does not exist leaves the open
        // one in place.
        openFresh({{QStringLiteral("b.txt"), "from the good archive"}});
        const QString folder = m_root.filePath(QStringLiteral("damaged")) + u'/';
        WriteTestFile(folder + QStringLiteral("interface.dat"), bytes);
        WriteTestFile(folder + QStringLiteral("a.txt"), "on disk");

        MessageCapture messages;
        QVERIFY(!OpenCourseArchive(course, folder + QStringLiteral("interface.dat")));
        // Of these kinds of damage only a wrong signature shows a message; the others fail quietly
        // and the caller learns it from the return value.
        QCOMPARE(messages.texts, signatureMessage ? QStringList{kBadSignature} : QStringList());
        QCOMPARE(course.archiveName(), QString());
        QCOMPARE(course.archive().count(), 0);
        QCOMPARE(course.find(QStringLiteral("b.txt")), -1);
        // This file lies only beside the damaged archive, so disk lookups now start from that
        // folder even though no archive is open and archiveName() is empty.
        QCOMPARE(packBytes(QStringLiteral("a.txt")), QByteArray("on disk"));
        // Reading afterwards must not add a second message about the same archive.
        QCOMPARE(messages.texts.size(), signatureMessage ? 1 : 0);
    }

    // A directory cut short anywhere: where the cut falls between two entries the archive holds
    // the entries before it, anywhere else the entry cut through is named, whether it lies among
    // the first entries or among the last 265 bytes (the longest entry).
    void directoryCutAnywhere()
    {
        // Builds a directory whose entry ends are known by calculation, then cuts it at each byte
        // and compares the reader's answer with what those ends predict.
        Files files;
        QList<qsizetype> ends; // of each entry, in the directory
        qsizetype directorySize = 0;
        for (int i = 0; i < 30; ++i) {
            // Mixes the shortest and longest names a length byte can describe with ordinary ones.
            // Five rounds of these six lengths give a directory of 3085 bytes.
            const int length = QList<int>{0, 1, 255, 7, 254, 40}[i % 6];
            files.append({QString(length, QChar(u'a' + i % 26)), QByteArray::number(i)});
            // An entry is one length byte, the name, four bytes of size, four of offset and one
            // flag, hence 10 plus the name. The first ends are 10, 21, 286 and 303.
            directorySize += 10 + length;
            ends.append(directorySize);
        }
        const QByteArray whole = archiveBytes(files);
        // The directory is the last part of the archive, so its start follows from the total size
        // without reading the header.
        const qsizetype dirOffset = whole.size() - directorySize;
        // Starts at 1 because a cut of 0 leaves no directory at all, a case damagedArchive covers.
        // The last cut is the complete directory and must be read in full.
        for (qsizetype cut = 1; cut <= directorySize; ++cut) {
            QByteArray bytes = whole.left(dirOffset + cut);
            QBuffer device(&bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            DirectoryError error;
            QString detail;
            const std::optional<TDirectory> directory = ReadDirectory(device, error, &detail);
            // Counts the entries that end at or before the cut. With ends 10, 21, 286, a cut at 21
            // gives 2 and falls between entries; a cut at 25 also gives 2, but runs through the
            // third.
            const qsizetype wholeEntries = std::upper_bound(ends.cbegin(), ends.cend(), cut) - ends.cbegin();
            if (wholeEntries > 0 && ends[wholeEntries - 1] == cut) {
                QVERIFY2(directory, qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(detail)));
                QCOMPARE(directory->count(), wholeEntries);
                for (int i = 0; i < wholeEntries; ++i) {
                    QCOMPARE(directory->entry(i).name, EncodeText(files[i].first));
                    // The name is available by two routes, through the entry and directly, and
                    // both must give the same bytes.
                    QCOMPARE(directory->name(i), EncodeText(files[i].first));
                }
                continue;
            }
            QVERIFY2(!directory, qPrintable(QStringLiteral("cut at %1 read as whole").arg(cut)));
            QCOMPARE(error, DirectoryError::Truncated);
            // The reported byte is where the broken entry begins, not where the data stops. For a
            // cut at 25 that is byte 21 of the directory, counted from the start of the file.
            const qsizetype entryStart = wholeEntries > 0 ? ends[wholeEntries - 1] : 0;
            // Entries are numbered from 1 in the message, so the entry after the whole ones is
            // wholeEntries + 1.
            const QString expected = QStringLiteral("оглавление обрывается на байте %1: запись %2 выходит")
                                         .arg(dirOffset + entryStart).arg(wholeEntries + 1);
            QVERIFY2(detail.startsWith(expected), qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(detail)));
        }
    }

    void entryBytesOutsideTheFile_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<QByteArray>("expected");
        // Built by count because a zero inside a plain string literal would end the text when it
        // is turned into a byte array.
        const QByteArray z(1, '\0');
        QTest::newRow("inside") << 2 << 3 << false << QByteArray("234");
        // Three bytes exist from offset 7, and the other three of the six are filled with zeros.
        QTest::newRow("past end") << 7 << 6 << false << QByteArray("789") + z + z + z;
        // Only bytes read from the file are decoded. The padding stays zero, where decoding it as
        // well would give 0xA7.
        QTest::newRow("past end scrambled pads zeros")
            << 8 << 3 << true << QByteArray("\x9F\x9E", 2) + z; // '8' and '9' XOR 0xA7
        QTest::newRow("wholly past end") << 50 << 2 << false << z + z;
        // Positions -2 and -1 lie before the file and become zeros; the two remaining bytes are
        // the start of the content.
        QTest::newRow("negative offset") << -2 << 4 << false << z + z + QByteArray("01");
        QTest::newRow("negative size") << 2 << -5 << false << QByteArray();
        QTest::newRow("zero size") << 2 << 0 << false << QByteArray();
        // The limit on padding is the length of the file, 10 bytes here. Offset 5 leaves five real
        // bytes, so size 15 needs exactly ten zeros and passes, while 16 needs eleven and counts
        // as damage.
        QTest::newRow("zeros as many as the file is long") << 5 << 15 << false << QByteArray("56789") + QByteArray(10, '\0');
        QTest::newRow("one zero more is damage") << 5 << 16 << false << QByteArray();
        // Without the limit, this size field would ask for about 2 GB of zeros from a file of ten
        // bytes.
        QTest::newRow("size field near 2 GB") << 0 << 0x7fffffff << false << QByteArray();
        // The range ends exactly at position 0, so none of it lies in the file and the padding
        // would again be about 2 GB.
        QTest::newRow("negative offset far before the file") << -0x7fffffff << 0x7fffffff << false << QByteArray();
    }
    void entryBytesOutsideTheFile()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(bool, scrambled);
        QFETCH(QByteArray, expected);
        QByteArray content("0123456789");
        QBuffer device(&content);
        device.open(QIODevice::ReadOnly);
        // Reads directly from a device holding ten digits, so each expected value can be worked
        // out from the offset and size alone.
        QCOMPARE(ReadEntryBytes(device, TData{"x", offset, size, quint8(scrambled ? 1 : 0)}), expected);
    }

    // The same through the archive: an entry that claims more than the file holds.
    void entryRunningPastEndOfArchive_data()
    {
        QTest::addColumn<bool>("far");
        QTest::newRow("a few bytes: zeros") << false;
        QTest::newRow("far past the end: damaged, empty") << true;
    }
    void entryRunningPastEndOfArchive()
    {
        QFETCH(bool, far);
        // Holds the header, the three content bytes and a single directory entry of 11 bytes,
        // since the name is one character long.
        QByteArray bytes = archiveBytes({{QStringLiteral("x"), "abc"}});
        // In the near case the claimed size is the whole file's length. Reading starts after the
        // header, so the shortfall equals the header's size, which is less than the file's length
        // and may be padded.
        const qint32 size = far ? 0x7fffffff : qint32(bytes.size());
        // Directory: length byte, "x", size, offset, flag.
        qToLittleEndian<qint32>(size, bytes.data() + bytes.size() - 9);
        const QString name = programFile(QStringLiteral("long.dat"));
        WriteTestFile(name, bytes);
        QVERIFY(OpenCourseArchive(course, name));
        MessageCapture messages;
        const QByteArray read = packBytes(QStringLiteral("x"));
        // Damage found while reading an entry is reported, although the archive itself opened
        // without complaint. The message names both the archive and the entry.
        if (far) {
            QCOMPARE(read, QByteArray());
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY2(messages.texts[0].contains(name) && messages.texts[0].contains(QStringLiteral("запись x ")),
                     qPrintable(messages.texts[0]));
        } else {
            // The entry runs on through everything after the header, so its bytes include the
            // directory itself before the zeros begin.
            QCOMPARE(read, bytes.mid(kArchiveHeaderSize) + QByteArray(size - (bytes.size() - kArchiveHeaderSize), '\0'));
            QCOMPARE(messages.texts, QStringList());
        }
    }

    void packFileExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("in archive") << "pages\\a.htm" << true;
        QTest::newRow("in archive, other case") << "PAGES\\A.htm" << true;
        QTest::newRow("on disk") << "disk\\b.htm" << true;
        // One leading backslash does not make the path absolute; it is still looked for under the
        // archive's folder.
        QTest::newRow("on disk, leading backslash") << "\\disk\\b.htm" << true;
        QTest::newRow("nowhere") << "none.htm" << false;
        QTest::newRow("absolute in archive") << "@pages\\a.htm" << true;
        QTest::newRow("absolute on disk") << "@disk/b.htm" << true;
        QTest::newRow("absolute nowhere") << "@none.htm" << false;
    }
    void packFileExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // The rows write '@' for the program's folder, whose temporary path differs from run to
        // run.
        name.replace(u'@', m_program);
        WriteTestFile(programFile(QStringLiteral("disk/b.htm")), "b");
        openFresh({{QStringLiteral("pages\\a.htm"), "a"}});
        MessageCapture messages;
        // An existence check must stay silent for a missing file too, unlike loadReported, which
        // shows a message.
        QCOMPARE(course.exists(name), expected);
        QVERIFY(messages.texts.isEmpty());
    }

    // Follows one course through opening the same archive twice, a missing file, a switch to
    // another archive and a close, checking that entries of the former archive do not linger.
    void reopening()
    {
        const QString first = programFile(QStringLiteral("first.dat"));
        const QString second = programFile(QStringLiteral("second.dat"));
        WriteTestArchive(first, {{QStringLiteral("a.txt"), "a"}});
        WriteTestArchive(second, {{QStringLiteral("b.txt"), "b"}});

        course.close();
        QVERIFY(OpenCourseArchive(course, first));
        QVERIFY(OpenCourseArchive(course, first));
        QCOMPARE(course.archiveName(), first);
        QCOMPARE(course.archive().count(), 1);
        QCOMPARE(packBytes(QStringLiteral("a.txt")), QByteArray("a"));

        // A name that does not exist changes nothing, not even the open archive.
        QVERIFY(!OpenCourseArchive(course, programFile(QStringLiteral("missing.dat"))));
        QCOMPARE(course.archiveName(), first);
        // The old index must still answer, not just the old name.
        QCOMPARE(course.find(QStringLiteral("a.txt")), 0);

        QVERIFY(OpenCourseArchive(course, second));
        QCOMPARE(course.archiveName(), second);
        QCOMPARE(course.find(QStringLiteral("a.txt")), -1);
        QCOMPARE(course.find(QStringLiteral("b.txt")), 0);

        course.close();
        QCOMPARE(course.archiveName(), QString());
        // With no archive open the folder falls back to the program's own.
        QCOMPARE(course.folder(), m_program);
        QCOMPARE(course.find(QStringLiteral("b.txt")), -1);
    }

    // ---- the packer tool -----------------------------------------------------------------------

    void toolRoundTrip_data()
    {
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("plain") << false;
        QTest::newRow("scrambled") << true;
    }
    // Takes one folder through create, list, cat and extract, and also reads the result with the
    // program's own lookup, so the tool and the program are held to the same format.
    void toolRoundTrip()
    {
        QFETCH(bool, scrambled);
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("course"));
        QByteArray binary;
        // Steps of 7 visit all 256 byte values before repeating, as 7 and 256 share no factor.
        for (int i = 0; i < 1000; ++i)
            binary += char(i * 7);
        // relative name on disk, name to ask for, content
        const QList<std::tuple<QString, QString, QByteArray>> files{
            {QStringLiteral("Index.HTM"), QStringLiteral("index.htm"), "<html>index</html>"},
            {QStringLiteral("Pages/Sub/Deep.TXT"), QStringLiteral("PAGES\\sub\\deep.txt"), "deep\r\n"},
            {QStringLiteral("Уроки/Урок 1.htm"), QStringLiteral("уроки\\УРОК 1.htm"), EncodeText(QStringLiteral("Урок"))},
            {QStringLiteral("img/pic.bin"), QStringLiteral("img\\pic.bin"), binary},
            {QStringLiteral("empty.txt"), QStringLiteral("empty.txt"), QByteArray()},
        };
        for (const auto &[path, request, content] : files)
            WriteTestFile(source + u'/' + path, content);
        WriteTestFile(source + QStringLiteral("/drafts/old.htm"), "draft");
        // The capital extension is deliberate: the "*.bak" pattern must match it without regard to
        // case.
        WriteTestFile(source + QStringLiteral("/notes.BAK"), "backup");

        // The archive is written into the folder being packed, so a second run finds it among the
        // sources and has to leave it out.
        const QString archive = source + QStringLiteral("/interface.dat");
        QStringList create{QStringLiteral("create"), archive, source, QStringLiteral("--no-index"), QStringLiteral("--exclude"), QStringLiteral("*.bak"),
                           QStringLiteral("--exclude"), QStringLiteral("drafts")};
        if (scrambled)
            create << QStringLiteral("--scramble");
        ToolResult result = runTool(create);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        // Kept for comparison with the second run. The contents add up to 18 + 6 + 4 + 1000 + 0
        // bytes, the Russian word taking one byte per letter.
        const QByteArray packed = readFile(archive);
        // It says what it stored: five files, 1028 bytes of them, the archive's size, the mode.
        QCOMPARE(QString::fromUtf8(result.out),
                 QStringLiteral("%1: 5 файлов, 1028 байт содержимого, %2 в архиве, %3\n")
                     .arg(archive, CountOf(packed.size(), "байт", "байта", "байт"),
                          scrambled ? QStringLiteral("записи закодированы") : QStringLiteral("записи как есть")));
        // Packing again (the archive now lies in the folder it packs) gives the very same bytes.
        QCOMPARE(runTool(create).exitCode, 0);
        QCOMPARE(readFile(archive), packed);

        result = runTool({QStringLiteral("list"), archive});
        QCOMPARE(result.exitCode, 0);
        const QString flag = scrambled ? QStringLiteral("scrambled") : QStringLiteral("plain");
        // Stored names are lower-cased and use backslashes whatever the disk has, since the lookup
        // folds only the request. The listing is in name order, not in the order the files were
        // written above.
        const QStringList expectedList{
            QStringLiteral("empty.txt\t0\t") + flag,
            QStringLiteral("img\\pic.bin\t1000\t") + flag,
            QStringLiteral("index.htm\t18\t") + flag,
            QStringLiteral("pages\\sub\\deep.txt\t6\t") + flag,
            QStringLiteral("уроки\\урок 1.htm\t4\t") + flag,
        };
        QCOMPARE(QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts), expectedList);
        QVERIFY(!packed.contains("draft") && !packed.contains("backup"));

        const QString extracted = work.filePath(QStringLiteral("out"));
        QCOMPARE(runTool({QStringLiteral("extract"), archive, extracted}).exitCode, 0);
        course.close();
        QVERIFY(OpenCourseArchive(course, archive));
        for (const auto &[path, request, content] : files) {
            // The requests differ in case from the stored names, so "cat" must fold them as the
            // program does.
            result = runTool({QStringLiteral("cat"), archive, request});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, content);
            QCOMPARE(packBytes(request), content);
            // Extracted files carry the stored, lower-cased names, so the original path has to be
            // lowered to find them.
            QFile out(extracted + u'/' + path.toLower());
            // Needed because readFile cannot tell a missing file from an empty one, and
            // "empty.txt" would otherwise pass without being there.
            QVERIFY2(out.exists(), qPrintable(out.fileName()));
            QCOMPARE(readFile(out.fileName()), content);
        }
        // Counts the top level only: two files and three folders. Anything else there would be an
        // excluded file or a stray.
        QCOMPARE(QDir(extracted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);

        result = runTool({QStringLiteral("cat"), archive, QStringLiteral("drafts\\old.htm")});
        // An entry that is not in the archive gives exit code 2 and no output.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
    }

    // The tool must choose among repeated names as the program does: the last one wins for "cat",
    // and for "extract" its content is what remains on disk. The entry with a capital is there to
    // show that it is not taken for the folded request.
    void toolCatTakesTheLaterEntry()
    {
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("dup.dat"));
        WriteTestArchive(archive, {{QStringLiteral("a.txt"), "first"}, {QStringLiteral("A.txt"), "upper"}, {QStringLiteral("a.txt"), "second"}});
        QCOMPARE(runTool({QStringLiteral("cat"), archive, QStringLiteral("A.TXT")}).out, QByteArray("second"));
        const QString extracted = work.filePath(QStringLiteral("out"));
        QCOMPARE(runTool({QStringLiteral("extract"), archive, extracted}).exitCode, 0);
        QCOMPARE(readFile(extracted + QStringLiteral("/a.txt")), QByteArray("second"));
    }

    void toolRefusesEscapingNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing") << "..\\evil.txt";
        // Enters a folder and then climbs two levels, so it ends one level above the target even
        // though it does not begin with "..".
        QTest::newRow("climbing deeper") << "sub\\..\\..\\evil.txt";
        QTest::newRow("drive") << "C:\\evil.txt";
        QTest::newRow("root") << "\\evil.txt";
    }
    void toolRefusesEscapingNames()
    {
        QFETCH(QString, name);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("evil.dat"));
        WriteTestArchive(archive, {{QStringLiteral("ok.txt"), "ok"}, {name, "evil"}});
        // Two levels below the temporary folder, so a name that climbed out would land at a place
        // the checks below can look at and that is cleaned up afterwards.
        const QString target = work.filePath(QStringLiteral("inside/target"));
        const ToolResult result = runTool({QStringLiteral("extract"), archive, target});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(QString::fromUtf8(result.err).contains(name), result.err.constData());
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("inside/evil.txt"))));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("evil.txt"))));
        // The harmless entry comes first in the archive, yet it must not be written either: names
        // are checked before extraction starts, and one bad name refuses the whole archive.
        QVERIFY(!QFile::exists(target + QStringLiteral("/ok.txt")));
    }

    void toolExtractMakesNoFolderThroughALink()
    {
        // DIR holds a link to a folder elsewhere: the entry below it is refused before any folder
        // is made, so nothing appears outside.
        QTemporaryDir work;
        const QString outside = work.filePath(QStringLiteral("outside"));
        const QString target = work.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(outside) && QDir().mkpath(target));
        // The name "sub\deep\x.txt" has no ".." in it and looks harmless; only the link already on
        // disk leads it out of the target.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/sub")));
        const QString archive = work.filePath(QStringLiteral("linked.dat"));
        WriteTestArchive(archive, {{QStringLiteral("ok.txt"), "ok"}, {QStringLiteral("sub\\deep\\x.txt"), "x"}});
        const ToolResult result = runTool({QStringLiteral("extract"), archive, target});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(QString::fromUtf8(result.err).contains(QStringLiteral("sub\\deep\\x.txt")), result.err.constData());
        // An empty listing proves that not even the folder "deep" was made on the other side of
        // the link.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFile::exists(target + QStringLiteral("/ok.txt")));
    }

    void toolExtractNamesDamagedEntries()
    {
        // The first entry's size reaches past the end of the file: the whole entry is extracted,
        // the damaged one named, and the exit code says so.
        QByteArray bytes = archiveBytes({{QStringLiteral("a.txt"), "aaaa"}, {QStringLiteral("b.txt"), "bb"}});
        // The header tells where the directory starts, and the first entry's length byte is at
        // that place.
        const qint64 directory = qFromLittleEndian<qint64>(bytes.constData() + 7);
        // Skips the length byte and the name to reach the size field. The length is read as
        // unsigned, since a name may have up to 255 bytes and a plain char could turn negative.
        const qsizetype sizeAt = directory + 1 + quint8(bytes.at(directory));
        // Far more padding than the file is long, so the entry counts as damaged instead of being
        // filled with zeros.
        qToLittleEndian<qint32>(100000, bytes.data() + sizeAt);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("damaged.dat"));
        WriteTestFile(archive, bytes);
        const QString target = work.filePath(QStringLiteral("out"));
        const ToolResult result = runTool({QStringLiteral("extract"), archive, target});
        // Exit code 1 means that some entries could not be extracted; a refused archive gives 2
        // and writes nothing.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(QString::fromUtf8(result.err).contains(QStringLiteral("a.txt")), result.err.constData());
        QVERIFY(!QString::fromUtf8(result.err).contains(QStringLiteral("b.txt")));
        QVERIFY(!QFile::exists(target + QStringLiteral("/a.txt")));
        QCOMPARE(readFile(target + QStringLiteral("/b.txt")), QByteArray("bb"));
    }

    // Where a link leads decides: one to a file inside the packed folder is stored like a file,
    // while one that leads outside, to a file or to a folder, is left out and named on the error
    // stream. Leaving links out does not make the run fail.
    void toolCreateLeavesLinksOutOfTheFolderOut()
    {
        QTemporaryDir work;
        // A path that hides the shared course inside this test; the test works through the tool
        // alone.
        const QString course = work.filePath(QStringLiteral("course"));
        const QString outside = work.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(course + QStringLiteral("/pages")) && QDir().mkpath(outside));
        WriteTestFile(course + QStringLiteral("/pages/own.txt"), "own");
        WriteTestFile(outside + QStringLiteral("/secret.txt"), "secret");
        QVERIFY(QFile::link(course + QStringLiteral("/pages/own.txt"), course + QStringLiteral("/alias.txt")));
        QVERIFY(QFile::link(outside + QStringLiteral("/secret.txt"), course + QStringLiteral("/pages/link.txt")));
        QVERIFY(QFile::link(outside, course + QStringLiteral("/linked")));
        const QString archive = work.filePath(QStringLiteral("course.dat"));
        const ToolResult created = runTool({QStringLiteral("create"), archive, course});
        QCOMPARE(created.exitCode, 0);
        const QString err = QString::fromUtf8(created.err);
        QVERIFY2(err.contains(QStringLiteral("pages/link.txt")) && err.contains(QStringLiteral("linked")), qPrintable(err));
        QVERIFY(!err.contains(QStringLiteral("alias.txt")));
        const QByteArray listing = runTool({QStringLiteral("list"), archive}).out;
        // Stored names use backslashes, while the warnings above name files with forward slashes,
        // as they are on disk.
        QVERIFY2(listing.contains("alias.txt") && listing.contains("pages\\own.txt"), listing.constData());
        // Neither the link's name nor the name or content path of the outside file may appear,
        // which also rules out an entry reached through the linked folder.
        QVERIFY2(!listing.contains("link.txt") && !listing.contains("secret"), listing.constData());
    }

    void toolReportsDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("what");
        const QByteArray good = archiveBytes({{QStringLiteral("a.txt"), "aaaa"}, {QStringLiteral("b.txt"), "bb"}});
        QByteArray foreign = good;
        foreign[0] = 'P';
        QTest::newRow("wrong signature") << foreign << "неверная сигнатура";
        // Three bytes less cuts the second entry, and the message must give its start: the header,
        // 6 bytes of content, then the first entry of 10 + 5 bytes.
        QTest::newRow("truncated directory") << good.left(good.size() - 3)
                                             << QStringLiteral("обрывается на байте %1").arg(kArchiveHeaderSize + 6 + 15);
        // The length is given explicitly because the zero bytes would otherwise end the text after
        // "BMA".
        QTest::newRow("short header") << QByteArray("BMA\0\0", 5) << "заголовок обрывается";
    }
    // The three reading commands must refuse a damaged archive alike: exit code 2, nothing on the
    // output, and a single line that names the archive and the reason.
    void toolReportsDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, what);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("broken.dat"));
        WriteTestFile(archive, bytes);
        for (const QString &command : {QStringLiteral("list"), QStringLiteral("cat"), QStringLiteral("extract")}) {
            QStringList args{command, archive};
            if (command == QLatin1String("cat"))
                args << QStringLiteral("a.txt");
            if (command == QLatin1String("extract"))
                args << work.filePath(QStringLiteral("out"));
            const ToolResult result = runTool(args);
            QCOMPARE(result.exitCode, 2);
            QCOMPARE(result.out, QByteArray());
            const QString err = QString::fromUtf8(result.err);
            QCOMPARE(err.count(u'\n'), 1);
            QVERIFY2(err.contains(archive) && err.contains(what), qPrintable(err));
        }
        // The target folder must not be made for an archive that cannot be read.
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("out"))));
    }

    // Wrong usage gives exit code 1 and not the 2 of an unreadable archive: no command, an unknown
    // one, a missing argument, an option that belongs to another command, or an option without its
    // value.
    void toolUsage()
    {
        QCOMPARE(runTool({}).exitCode, 1);
        QCOMPARE(runTool({QStringLiteral("frobnicate")}).exitCode, 1);
        QCOMPARE(runTool({QStringLiteral("list")}).exitCode, 1);
        QCOMPARE(runTool({QStringLiteral("list"), QStringLiteral("x.dat"), QStringLiteral("--scramble")}).exitCode, 1);
        QCOMPARE(runTool({QStringLiteral("create"), QStringLiteral("x.dat"), QStringLiteral("dir"), QStringLiteral("--exclude")}).exitCode, 1);
        // Asking for help is not an error, so the text goes to the standard output with exit code
        // 0.
        const ToolResult help = runTool({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *word : {"create", "list", "cat", "extract", "--scramble", "--exclude", "--long"})
            QVERIFY2(help.out.contains(word), word);
    }
};

// Starts a core application without a GUI, which is enough for files and processes. The moc output
// is included after it because the Q_OBJECT class is defined in a source file and needs its full
// definition first.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
