#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "gPackFormat.h"
#include "uTextCodec.h"

namespace {
// Saved positions, favourites, journals and saved pictures of one test run go to folders of its
// own, never into the user's real ones, never into those of a test program running beside it,
// and never carry over into the next run.
const bool settingsIsolated = [] {
    static QTemporaryDir config;
    static QTemporaryDir data;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    // Search indexes built by a test go there too.
    qputenv("XDG_CACHE_HOME", (config.path() + QStringLiteral("/cache")).toLocal8Bit());
    return true;
}();
} // namespace

QString FixturePath(const QString &name)
{
    return QDir(qEnvironmentVariable("TUTOR_FIXTURES")).filePath(name);
}

QString DemoPath(const QString &name)
{
    return QDir(qEnvironmentVariable("TUTOR_DEMO")).filePath(name);
}

void WriteTestArchive(const QString &fileName, const QList<QPair<QString, QByteArray>> &files, bool scrambled)
{
    QList<TArchiveFile> entries;
    for (const auto &[name, data] : files)
        entries.append({EncodeText(name), data, scrambled});
    QFile out(fileName);
    QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(fileName));
    QString error;
    QVERIFY2(WriteArchive(out, entries, &error), qPrintable(error));
}

void WriteTestFile(const QString &fileName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile out(fileName);
    QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(fileName));
    out.write(content);
}

TProgramRun RunWindowlessTutor(const QStringList &arguments)
{
    QProcess tutor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    tutor.setProcessEnvironment(env);
    tutor.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor"), arguments);
    TProgramRun run;
    if (!tutor.waitForFinished(60000)) {
        tutor.kill();
        tutor.waitForFinished();
        return run;
    }
    run.exitCode = tutor.exitStatus() == QProcess::NormalExit ? tutor.exitCode() : -1;
    run.out = QString::fromUtf8(tutor.readAllStandardOutput());
    run.err = QString::fromUtf8(tutor.readAllStandardError());
    return run;
}
