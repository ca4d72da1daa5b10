// File names in the content's notation: program-relative and base-relative names, separators,
// and the one place where a name meets the disk, matched without regard to case.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "testsupport.h"
#include "uPaths.h"

// Most checks compare plain strings, so Windows-style names can be tested on any system. The
// functions that look at the disk get temporary folders of their own. The program folder is state
// shared by the whole process: tests set it as they need, and cleanup takes it back.
class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void absoluteNames_data();
    void absoluteNames();
    void separators_data();
    void separators();
    void resolvePath_data();
    void resolvePath();
    void resolvePathDefaultsToProgramFolder();
    void programFolderFollowsRoot();
    void programPath();
    void relativeToProgram();
    void nameParts_data();
    void nameParts();
    void diskNameMatchesWithoutCase();
    void diskFiles();
};

void TestPaths::cleanup()
{
    // An empty root means the application's own folder again. programFolderFollowsRoot expects
    // that state in its first line.
    SetProgramFolder(QString());
}

void TestPaths::absoluteNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("drive") << "C:\\x.txt" << true;
    QTest::newRow("drive, slash") << "d:/x.txt" << true;
    QTest::newRow("relative") << "pages\\a.htm" << false;
    // A leading backslash does not make a name absolute; programPath shows such names joined to
    // the program folder.
    QTest::newRow("leading backslash") << "\\data\\x.txt" << false;
    QTest::newRow("empty") << "" << false;
#ifndef Q_OS_WIN
    // Left out on Windows, where the expected answer for a bare leading slash is not fixed here.
    QTest::newRow("POSIX root") << "/home/a.htm" << true;
#endif
}

void TestPaths::absoluteNames()
{
    QFETCH(QString, name);
    QFETCH(bool, absolute);
    QCOMPARE(IsAbsoluteName(name), absolute);
}

void TestPaths::separators_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    // Nothing is added to an empty path, since a lone separator would turn it into a root.
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("drive folder") << "C:\\p" << "C:\\p\\" << "C:\\p";
    QTest::newRow("terminated") << "C:\\p\\" << "C:\\p\\" << "C:\\p";
    // The added separator follows the style of the path: '/' for one that starts with a slash, a
    // backslash for drive paths and plain names.
    QTest::newRow("POSIX folder") << "/p/q" << "/p/q/" << "/p/q";
    QTest::newRow("POSIX terminated") << "/p/q/" << "/p/q/" << "/p/q";
    QTest::newRow("plain name") << "dir" << "dir\\" << "dir";
}

void TestPaths::separators()
{
    QFETCH(QString, path);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    QCOMPARE(AddBackslash(path), added);
    QCOMPARE(RemoveBackslash(path), removed);
}

void TestPaths::resolvePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // Two steps lead from C:\p\q\r to C:\p, then the rest is joined with its slash turned into a
    // backslash.
    QTest::newRow("two steps up") << "..\\..\\img/a.gif" << "C:\\p\\q\\r" << "C:\\p\\img\\a.gif";
    QTest::newRow("sub folder") << "sub/x.htm" << "C:\\p" << "C:\\p\\sub\\x.htm";
    QTest::newRow("terminated base") << "x.htm" << "C:\\p\\" << "C:\\p\\x.htm";
    QTest::newRow("slash steps") << "../x.htm" << "C:\\p\\q" << "C:\\p\\x.htm";
    QTest::newRow("absolute name") << "D:\\x.htm" << "C:\\p" << "D:\\x.htm";
    QTest::newRow("empty name") << "" << "C:\\p" << "";
    // The text before the step is dropped without cancelling it, so the step still takes q off the
    // base.
    QTest::newRow("text before a step dropped") << "a\\..\\b.htm" << "C:\\p\\q" << "C:\\p\\b.htm";
    // Three steps from C:\p are more than there are folders; the surplus ones stop at the root.
    QTest::newRow("root stays root") << "..\\..\\..\\x.htm" << "C:\\p" << "C:\\x.htm";
    // With nothing after the step the base is not climbed at all, just terminated.
    QTest::newRow("final step without text") << "..\\" << "C:\\p\\q" << "C:\\p\\q\\";
    // The base keeps its slashes while the name's become backslashes, so mixed results are normal.
    // DiskName accepts both.
    QTest::newRow("POSIX two steps up") << "..\\..\\img/a.gif" << "/p/q/r" << "/p/img\\a.gif";
    QTest::newRow("POSIX sub folder") << "sub/x.htm" << "/p" << "/p/sub\\x.htm";
    QTest::newRow("POSIX root stays root") << "../../x.htm" << "/p" << "/x.htm";
#ifndef Q_OS_WIN
    QTest::newRow("POSIX absolute name") << "/srv/x.htm" << "/p" << "/srv/x.htm";
#endif
}

void TestPaths::resolvePath()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(ResolvePath(name, base), expected);
}

void TestPaths::resolvePathDefaultsToProgramFolder()
{
    SetProgramFolder(QStringLiteral("/opt/tutor"));
    // An empty base stands for the program folder.
    QCOMPARE(ResolvePath(QStringLiteral("pages/a.htm"), QString()), QStringLiteral("/opt/tutor/pages\\a.htm"));
    QCOMPARE(ResolvePath(QStringLiteral("..\\common\\a.htm"), QString()), QStringLiteral("/opt/common\\a.htm"));
}

void TestPaths::programFolderFollowsRoot()
{
    // Without a root the folder is the application's, already ending in a separator.
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
    SetProgramFolder(QStringLiteral("/opt/tutor"));
    QCOMPARE(ProgramFolder(), QStringLiteral("/opt/tutor/"));
    SetProgramFolder(QStringLiteral("/opt/tutor/"));
    QCOMPARE(ProgramFolder(), QStringLiteral("/opt/tutor/"));
    // The ending follows the style of the given root, not the system the test runs on.
    SetProgramFolder(QStringLiteral("C:\\Prog"));
    QCOMPARE(ProgramFolder(), QStringLiteral("C:\\Prog\\"));

    // A relative root is fixed against the folder current when it is given.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The current folder belongs to the whole process and has to be put back.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SetProgramFolder(QStringLiteral("course"));
    // Restored before the comparison on purpose: if the root were resolved when asked for, the
    // expected folder would no longer come out.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(ProgramFolder(), QDir(dir.path()).filePath(QStringLiteral("course")) + u'/');

    SetProgramFolder(QString());
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void TestPaths::programPath()
{
    SetProgramFolder(QStringLiteral("C:\\Prog"));
    // With or without the leading backslash the result is the same, with one separator at the
    // joint.
    QCOMPARE(ProgramPath(QStringLiteral("\\data\\x.txt")), QStringLiteral("C:\\Prog\\data\\x.txt"));
    QCOMPARE(ProgramPath(QStringLiteral("data\\x.txt")), QStringLiteral("C:\\Prog\\data\\x.txt"));
    QCOMPARE(ProgramPath(QStringLiteral("D:\\x.txt")), QStringLiteral("D:\\x.txt"));
    // An empty name stays empty and does not become the folder itself.
    QCOMPARE(ProgramPath(QString()), QString());

    SetProgramFolder(QStringLiteral("/opt/tutor"));
    QCOMPARE(ProgramPath(QStringLiteral("\\data\\x.txt")), QStringLiteral("/opt/tutor/data\\x.txt"));
#ifndef Q_OS_WIN
    QCOMPARE(ProgramPath(QStringLiteral("/srv/x.txt")), QStringLiteral("/srv/x.txt"));
#endif
}

void TestPaths::relativeToProgram()
{
    SetProgramFolder(QStringLiteral("C:\\Prog"));
    QCOMPARE(RelativeToProgram(QStringLiteral("C:\\Prog\\pages\\a.htm")), QStringLiteral("pages\\a.htm"));
    // A name that does not start with the program folder comes back unchanged.
    QCOMPARE(RelativeToProgram(QStringLiteral("pages\\a.htm")), QStringLiteral("pages\\a.htm"));
    SetProgramFolder(QStringLiteral("/opt/tutor"));
    QCOMPARE(RelativeToProgram(QStringLiteral("/opt/tutor/pages/a.htm")), QStringLiteral("pages/a.htm"));
}

void TestPaths::nameParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ext");
    // The extension includes its dot and keeps its case; the folder keeps its last separator.
    QTest::newRow("backslashes") << "C:\\p\\a.HTM" << "C:\\p\\" << "a.HTM" << ".HTM";
    QTest::newRow("slashes") << "/p/q/pic.jpeg" << "/p/q/" << "pic.jpeg" << ".jpeg";
    QTest::newRow("mixed") << "pages/sub\\x.txt" << "pages/sub\\" << "x.txt" << ".txt";
    QTest::newRow("no folder") << "x.txt" << "" << "x.txt" << ".txt";
    // A dot counts only after the last separator, so the folder's ".b" is no extension.
    QTest::newRow("dot in folder only") << "a.b\\file" << "a.b\\" << "file" << "";
    // The colon ends the folder part just as a separator does.
    QTest::newRow("drive only") << "C:x.txt" << "C:" << "x.txt" << ".txt";
}

void TestPaths::nameParts()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, ext);
    QCOMPARE(ExtractFolder(name), folder);
    QCOMPARE(ExtractFileName(name), file);
    QCOMPARE(ExtractFileExt(name), ext);
}

void TestPaths::diskNameMatchesWithoutCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    // Cyrillic and Latin names in mixed case, because the matching has to work beyond ASCII.
    WriteTestFile(root + QStringLiteral("/Курс/Страницы/Урок.HTM"), "page");
    WriteTestFile(root + QStringLiteral("/Data/Sub/file.TXT"), "data");
    const QString lesson = root + QStringLiteral("/Курс/Страницы/Урок.HTM");

    QCOMPARE(DiskName(lesson), lesson);
    // The answer carries the spelling found on disk, not the one asked for.
    QCOMPARE(DiskName(root + QStringLiteral("\\курс\\СТРАНИЦЫ\\урок.htm")), lesson);
    // A doubled slash counts as one and does not appear in the answer.
    QCOMPARE(DiskName(root + QStringLiteral("/data//sub/FILE.txt")), root + QStringLiteral("/Data/Sub/file.TXT"));
    // One part without a match empties the whole answer, even though the folder before it exists.
    QCOMPARE(DiskName(root + QStringLiteral("/курс/нет.htm")), QString());
    // A file cannot serve as a folder, so the part after it finds nothing.
    QCOMPARE(DiskName(root + QStringLiteral("/data/sub/file.txt/x")), QString());
    QCOMPARE(DiskName(QString()), QString());

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    // Both answers are gathered first and checked after the current folder is restored, since a
    // failing check would leave the function at once.
    const QString relative = DiskName(QStringLiteral("DATA\\sub\\File.Txt"));
    const QString upAndBack = DiskName(QStringLiteral("data\\..\\КУРС"));
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(relative, QStringLiteral("Data/Sub/file.TXT"));
    // A relative name stays relative, and ".." is kept as a step instead of being worked out.
    QCOMPARE(upAndBack, QStringLiteral("Data/../Курс"));
}

void TestPaths::diskFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteTestFile(dir.filePath(QStringLiteral("Pages/A.htm")), "<html>");

    QVERIFY(DiskFileExists(dir.path() + QStringLiteral("\\pages\\a.HTM")));
    // A folder matches on disk but is not a file.
    QVERIFY(!DiskFileExists(dir.path() + QStringLiteral("\\pages")));
    QVERIFY(!DiskFileExists(dir.path() + QStringLiteral("\\pages\\b.htm")));

    // Filled beforehand so that leftovers would show: a successful read must replace the content,
    // and a failed one must empty it.
    QByteArray bytes("stale");
    QVERIFY(ReadDiskFile(dir.path() + QStringLiteral("/PAGES/a.htm"), bytes));
    QCOMPARE(bytes, QByteArray("<html>"));
    QVERIFY(!ReadDiskFile(dir.path() + QStringLiteral("/pages"), bytes));
    QVERIFY(bytes.isEmpty());
}

// The application object made here is what applicationDirPath needs to give the folder used above.
QTEST_MAIN(TestPaths)
#include "tst_paths.moc"
