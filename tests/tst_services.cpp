// The operating-system services behind the helpers: the settings store, shell open and edit,
// the desktop wallpaper, special folders and drive kinds.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "testsupport.h"
#include "uDriveKind.h"
#include "uFolders.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uShell.h"
#include "uWallpaper.h"

// Stands in for the desktop: records what would have been opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Requests are kept in arrival order, and the tests compare the whole list, so a test that
    // reads it clears it first.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

namespace {
#ifndef Q_OS_WIN
// Adds the interpreter line and the execute bits, so that the file can be started directly as a
// program. The wallpaper test passes a path in a folder it has not made itself, so this relies on
// WriteTestFile to create it.
void writeScript(const QString &fileName, const QByteArray &body)
{
    WriteTestFile(fileName, "#!/bin/sh\n" + body);
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// A file that cannot be opened reads as empty, the same as an empty file. Callers that start a
// program therefore wait for the file to exist before reading it.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
#endif
} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase before them and
// cleanupTestCase after them. The tests share the folder, the settings file and the URL recorder.
class TestServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsStore();
    void shellOpensDocuments();
    void shellStartsPrograms();
    void wallpaper();
    void specialFolders();
    void driveKinds();

private:
    QTemporaryDir m_dir;
    UrlRecorder m_desktop;
};

void TestServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    // Qt calls the handler by slot name, so "open" must stay a slot taking a QUrl. From here until
    // cleanupTestCase, file and http URLs go to the recorder instead of starting real
    // applications.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_desktop, "open");
}

void TestServices::cleanupTestCase()
{
    // The handlers point at a member of this object, so they are withdrawn before it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    SetSettingsFile(QString());
}

void TestServices::settingsStore()
{
    WriteSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("EditHtml"), QStringLiteral("editor"));
    // The key is written with a leading backslash and read without one and with forward slashes;
    // both spellings must reach the same value.
    QCOMPARE(ReadSetting(QStringLiteral("Software/Orvel/Tesmarin"), QStringLiteral("EditHtml")).toString(),
             QStringLiteral("editor"));
    // The boundary between key and value name does not matter either: here the last key part has
    // moved into the name.
    QCOMPARE(ReadSetting(QStringLiteral("\\Software\\Orvel"), QStringLiteral("Tesmarin/EditHtml")).toString(),
             QStringLiteral("editor"));
    QCOMPARE(ReadSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("ViewFlash"), 7).toInt(), 7);

    WriteSetting(QStringLiteral("tutor\\main"), QStringLiteral("favorite_0"), QStringLiteral("Страница"));
    QCOMPARE(ReadSetting(QStringLiteral("tutor\\main"), QStringLiteral("favorite_0")).toString(), QStringLiteral("Страница"));
    RemoveSetting(QStringLiteral("tutor\\main"), QStringLiteral("favorite_0"));
    // A removed value must come back as an invalid QVariant, which differs from a stored empty
    // string.
    QVERIFY(!ReadSetting(QStringLiteral("tutor\\main"), QStringLiteral("favorite_0")).isValid());

    // An empty value name must not wipe the whole key.
    RemoveSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QString());
    QCOMPARE(ReadSetting(QStringLiteral("\\Software\\Orvel\\Tesmarin"), QStringLiteral("EditHtml")).toString(),
             QStringLiteral("editor"));
}

void TestServices::shellOpensDocuments()
{
    m_desktop.urls.clear();
    const QString document = m_dir.filePath(QStringLiteral("Задание.DOC"));
    WriteTestFile(document, "document");
#ifndef Q_OS_WIN
    // Files on discs often carry the executable bit; a document stays a document.
    QFile::setPermissions(document, QFile::permissions(document) | QFileDevice::ExeOwner);
#endif
    // The request differs from the file on disk in letter case and separator. The recorded URL
    // must still carry the real spelling, so the name has to be resolved before it is opened.
    QVERIFY(ShellOpen(m_dir.path() + QStringLiteral("\\задание.doc")));
    QVERIFY(ShellOpen(document, QString(), QStringLiteral("edit")));
    QVERIFY(ShellOpen(QStringLiteral("http://example.org/a.htm")));
    QCOMPARE(m_desktop.urls, QList<QUrl>({QUrl::fromLocalFile(document), QUrl::fromLocalFile(document),
                                          QUrl(QStringLiteral("http://example.org/a.htm"))}));

    m_desktop.urls.clear();
    // A missing file, an unsupported verb on an existing document and an empty name must each
    // return false, and none may reach the desktop.
    QVERIFY(!ShellOpen(m_dir.filePath(QStringLiteral("absent.doc"))));
    QVERIFY(!ShellOpen(document, QString(), QStringLiteral("print")));
    QVERIFY(!ShellOpen(QString()));
    QVERIFY(m_desktop.urls.isEmpty());
}

void TestServices::shellStartsPrograms()
{
#ifdef Q_OS_WIN
    QSKIP("uses a shell script as the program");
#else
    m_desktop.urls.clear();
    // The programs are the course's own: they lie in its folder.
    SetProgramFolder(m_dir.path());
    const QString program = m_dir.filePath(QStringLiteral("viewer"));
    const QString output = m_dir.filePath(QStringLiteral("arguments.txt"));
    // The script prints one argument per line into a .part file and then renames it. The awaited
    // name thus appears only once its content is complete, and the polling below cannot read half
    // an output.
    writeScript(program, "printf '%s\\n' \"$@\" > \"" + output.toUtf8() + ".part\" && mv \"" + output.toUtf8()
                             + ".part\" \"" + output.toUtf8() + "\"\n");
    // Parameters are split as a command line would be, and no shell sees them.
    QVERIFY(ShellOpen(program, QStringLiteral("\"movie 1.swf\" \"12\" $HOME;x")));
    // The program runs on its own after ShellOpen returns, so its result is polled for, up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    // Quotes group "movie 1.swf" into one argument and are dropped, while $HOME;x arrives
    // unexpanded and unsplit: three arguments, three lines.
    QCOMPARE(readFile(output), QByteArray("movie 1.swf\n12\n$HOME;x\n"));
    QVERIFY(m_desktop.urls.isEmpty());

    // Without this the next wait would succeed at once on the output of the previous run.
    QFile::remove(output);
    QVERIFY(StartProgram(program, {QStringLiteral("a b")}));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QCOMPARE(readFile(output), QByteArray("a b\n"));
    QVERIFY(!StartProgram(m_dir.filePath(QStringLiteral("no-such-program")), {}));

    // A program is opened in its own folder, whatever folder the tutor runs in.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bundle"))));
    const QString folderOutput = m_dir.filePath(QStringLiteral("folder.txt"));
    writeScript(m_dir.filePath(QStringLiteral("bundle/where")), "pwd > \"" + folderOutput.toUtf8() + ".part\" && mv \""
                                                                     + folderOutput.toUtf8() + ".part\" \"" + folderOutput.toUtf8() + "\"\n");
    // If the test already ran in that folder, the check below would prove nothing.
    QVERIFY(QDir::currentPath() != m_dir.filePath(QStringLiteral("bundle")));
    QVERIFY(ShellOpen(m_dir.path() + QStringLiteral("\\bundle\\where")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folderOutput), 10000);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which pwd may or may not show resolved.
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(readFile(folderOutput).trimmed())).canonicalFilePath(),
             QFileInfo(m_dir.filePath(QStringLiteral("bundle"))).canonicalFilePath());
#endif
}

void TestServices::wallpaper()
{
#ifdef Q_OS_WIN
    QSKIP("replaces the desktop tool by a shell script");
#else
    const QString picture = m_dir.filePath(QStringLiteral("Обои.bmp"));
    WriteTestFile(picture, "BM");
    const QString tools = m_dir.filePath(QStringLiteral("tools"));
    const QString log = m_dir.filePath(QStringLiteral("gsettings.log"));
    // Appending gives one log line per call of the tool. The script needs nothing from PATH, which
    // is cut down to this folder below.
    writeScript(QDir(tools).filePath(QStringLiteral("gsettings")), "echo \"$@\" >> \"" + log.toUtf8() + "\"\n");

    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", tools.toLocal8Bit());
    // A bare window manager draws no background the tool sets: not set, and the tool not asked.
    qputenv("XDG_CURRENT_DESKTOP", "openbox");
    // Results are only collected while the environment is changed. A failing QVERIFY returns from
    // the function at once and would leave PATH replaced for the following tests.
    const bool underWindowManager = SetWallpaper(picture, true);
    const bool toolAsked = QFile::exists(log);
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const bool tiled = SetWallpaper(picture, true);
    // Read now, because the next call, with tiling off, overwrites it.
    const QString tile = ReadSetting(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("TileWallpaper")).toString();
    const bool zoomed = SetWallpaper(m_dir.path() + QStringLiteral("/ОБОИ.BMP"), false);
    qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toLocal8Bit());
    const bool withoutTool = SetWallpaper(picture, false);
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);

    QVERIFY(!underWindowManager);
    QVERIFY(!toolAsked);
    QVERIFY(tiled);
    QVERIFY(zoomed);
    QVERIFY(!withoutTool);
    QCOMPARE(tile, QStringLiteral("1"));
    QCOMPARE(ReadSetting(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("Wallpaper")).toString(), picture);
    QCOMPARE(ReadSetting(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("TileWallpaper")).toString(),
             QStringLiteral("0"));
    const QByteArray uri = QUrl::fromLocalFile(picture).toEncoded();
    // Each successful call takes three log lines, so the second call starts at index 3. Using
    // value() yields an empty array for a missing line, which fails the comparison instead of
    // crashing.
    const QList<QByteArray> calls = readFile(log).split('\n');
    QCOMPARE(calls.value(0), "set org.gnome.desktop.background picture-uri " + uri);
    QCOMPARE(calls.value(1), QByteArray("set org.gnome.desktop.background picture-options wallpaper"));
    QCOMPARE(calls.value(3), "set org.gnome.desktop.background picture-uri " + uri);
    QCOMPARE(calls.value(4), QByteArray("set org.gnome.desktop.background picture-options zoom"));
#endif
}

void TestServices::specialFolders()
{
    QCOMPARE(SpecialFolder(SpecialFolderId::AppData),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/');
    QCOMPARE(SpecialFolder(SpecialFolderId::Temp), QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u'/');
    const QString windows = WindowsFolder();
    QVERIFY(IsPathDelimiter(windows.back()));
    QVERIFY(QFileInfo(windows).isDir());
}

void TestServices::driveKinds()
{
    WriteTestFile(m_dir.filePath(QStringLiteral("Sub/file.txt")), "x");
    QCOMPARE(DriveKind(QStringLiteral("Q:\\")), TDriveKind::Fixed);
    // The folder's file system decides; a file in it, named in the content's notation, is on the same.
    const QByteArray type = QStorageInfo(m_dir.path()).fileSystemType();
    const QHash<QByteArray, TDriveKind> kinds = {{"tmpfs", TDriveKind::RamDisk},   {"ext4", TDriveKind::Fixed},
                                                 {"btrfs", TDriveKind::Fixed},     {"xfs", TDriveKind::Fixed},
                                                 {"overlay", TDriveKind::Fixed},   {"iso9660", TDriveKind::CdRom},
                                                 {"udf", TDriveKind::CdRom}};
    // On a file system not in the table the expected kind is unknown, so the check is skipped.
    if (kinds.contains(type)) {
        QCOMPARE(DriveKind(m_dir.path()), kinds.value(type));
        QCOMPARE(DriveKind(m_dir.path() + QStringLiteral("\\sub\\FILE.txt")), kinds.value(type));
    }
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.fileSystemType() == "tmpfs")
            QCOMPARE(DriveKind(volume.rootPath()), TDriveKind::RamDisk);
    }
    // The actual kind depends on the machine running the test, so only the optical drive is ruled
    // out.
    QVERIFY(ProgramDriveKind() != TDriveKind::CdRom);
}

QTEST_MAIN(TestServices)
#include "tst_services.moc"
