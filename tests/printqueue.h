#pragma once
// A real print queue for the printing tests: a cups-pdf queue made the default on a scheduler of
// the test's own, in a folder of its own, and the PDF files the queue writes for the jobs.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace printqueue {

inline QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

inline QString tool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

inline int pdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QPdfDocument document;
    if (document.load(fileName) != QPdfDocument::Error::None)
        return -1;
    return document.pageCount();
}

inline int countPages(const QString &fileName)
{
    const QString pdfinfo = tool(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                .match(run(pdfinfo, {fileName}));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    return pdfPageCount(fileName);
}

// Where cups-pdf puts the files of a job of root's.
inline QStringList pdfOutputFolders()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromLocal8Bit(conf.readAll()).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QStringLiteral("Out ")) || trimmed.startsWith(QStringLiteral("Out\t")))
                out = trimmed.mid(4).trimmed();
        }
    }
    QStringList folders;
    for (const QString &home : {QStringLiteral("/root"), QDir::homePath()}) {
        const QString folder = QString(out).replace(QStringLiteral("${HOME}"), home);
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

inline QSet<QString> pdfFilesIn(const QStringList &folders)
{
    QSet<QString> files;
    for (const QString &folder : folders)
        for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            files.insert(info.absoluteFilePath());
    return files;
}

// Test programs that run at the same time share the scheduler, the default printer and the
// output folder: whoever holds this lock has them to itself.
class TQueueLock {
public:
    TQueueLock()
        : m_lock(QDir::temp().filePath(QStringLiteral("tutor-print-queue.lock")))
    {
        m_lock.setStaleLockTime(0);
        m_locked = m_lock.tryLock(10 * 60 * 1000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// The print system the test program sees is a folder of its own: libcups asks a scheduler on a
// socket in that folder (CUPS_SERVER), reads its client settings there (CUPS_SERVERROOT), and the
// user's personal default printer (~/.cups/lpoptions) is not found because HOME is there too.
// Call before the application object, before anything asks for a printer. Until a TPrintServer
// runs, the program sees no printer at all.
// The scheduler keeps the documents of its jobs under spool/ there.
inline QString &privatePrintFolder()
{
    static QString folder;
    return folder;
}

inline void UsePrivatePrintServer()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("tutor-cups-XXXXXX")));
    QString &folder = privatePrintFolder();
    folder = dir.path();
    for (const char *sub : {"etc", "spool", "tmp", "cache", "state", "log", "home"})
        QDir(folder).mkpath(QString::fromLatin1(sub));
    // The scheduler runs its filters as an unprivileged user: they must reach their folders.
    for (const char *sub : {"", "/etc", "/cache", "/state"})
        QFile::setPermissions(folder + QString::fromLatin1(sub), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                                   | QFileDevice::ExeOther);
    QFile::setPermissions(folder + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
    qputenv("CUPS_SERVER", QFile::encodeName(folder + QStringLiteral("/cups.sock")));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(folder + QStringLiteral("/etc")));
    qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
}

// A scheduler of the test's own on the private socket, with no printer until one is added; it
// goes when this object does.
class TPrintServer {
public:
    QString error;
    QString cupsd = tool(QStringLiteral("cupsd"));
    QString lpstat = tool(QStringLiteral("lpstat"));

    ~TPrintServer()
    {
        if (!m_scheduler)
            return;
        m_scheduler->terminate();
        if (!m_scheduler->waitForFinished(30000)) {
            m_scheduler->kill();
            m_scheduler->waitForFinished(10000);
        }
        QFile::remove(privatePrintFolder() + QStringLiteral("/etc/printers.conf"));
    }

    bool start()
    {
        const QString folder = privatePrintFolder();
        if (folder.isEmpty()) {
            error = QStringLiteral("the test program did not call UsePrivatePrintServer()");
            return false;
        }
        if (cupsd.isEmpty() || lpstat.isEmpty()) {
            error = QStringLiteral("cupsd or lpstat is not installed (package cups)");
            return false;
        }
        write(folder + QStringLiteral("/etc/cupsd.conf"),
              QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nBrowsing No\nDefaultAuthType None\n"
                             "DefaultPolicy open\n<Policy open>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
                             "<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                  .arg(folder));
        write(folder + QStringLiteral("/etc/cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nSystemGroup root\n")
                  .arg(folder));
        m_scheduler = std::make_unique<QProcess>();
        m_scheduler->setProcessChannelMode(QProcess::MergedChannels);
        // In the foreground, so its process id is ours to stop.
        m_scheduler->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), folder + QStringLiteral("/etc/cupsd.conf"),
                                   QStringLiteral("-s"), folder + QStringLiteral("/etc/cups-files.conf")});
        if (!m_scheduler->waitForStarted(30000)) {
            error = QStringLiteral("cupsd did not start");
            return false;
        }
        QDeadlineTimer deadline(60000);
        while (!runs()) {
            if (m_scheduler->state() != QProcess::Running || deadline.hasExpired()) {
                QFile log(folder + QStringLiteral("/log/error_log"));
                log.open(QIODevice::ReadOnly);
                error = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(m_scheduler->readAll())
                        + QString::fromLocal8Bit(log.readAll().right(2000));
                return false;
            }
            QTest::qWait(250);
        }
        return true;
    }

    bool runs() const
    {
        int code = 0;
        return run(lpstat, {QStringLiteral("-r")}, &code).contains(QStringLiteral("is running")) && code == 0;
    }

private:
    static void write(const QString &fileName, const QString &text)
    {
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toLocal8Bit());
    }

    std::unique_ptr<QProcess> m_scheduler;
};

// A print server for one test: a cups-pdf queue made the default on a scheduler of its own.
class TPdfQueue {
public:
    QString name = QStringLiteral("tutor-test-%1").arg(QCoreApplication::applicationPid());
    QString error;
    QString lpadmin, lpstat;
    QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

    // Why this machine cannot run the queue; empty when it can.
    QString unavailable()
    {
        // The PDF printer's back end runs only as root.
        if (run(QStringLiteral("id"), {QStringLiteral("-u")}).trimmed() != QStringLiteral("0"))
            return QStringLiteral("the PDF printer needs a print server run by root");
        lpadmin = tool(QStringLiteral("lpadmin"));
        lpstat = tool(QStringLiteral("lpstat"));
        if (m_server.cupsd.isEmpty() || lpadmin.isEmpty() || lpstat.isEmpty())
            return QStringLiteral("cupsd, lpadmin or lpstat is not installed (package cups)");
        if (!QFile::exists(ppd) || !QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return QStringLiteral("the PDF printer is not installed (package printer-driver-cups-pdf)");
        return {};
    }

    bool start()
    {
        if (!m_lock.locked()) {
            error = QStringLiteral("another test kept the PDF printer's output folder too long");
            return false;
        }
        if (!m_server.start()) {
            error = m_server.error;
            return false;
        }
        int code = 0;
        const QString added = run(lpadmin, {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                            QStringLiteral("-E"), QStringLiteral("-P"), ppd},
                                  &code);
        if (code != 0) {
            error = QStringLiteral("lpadmin could not add the queue: ") + added;
            return false;
        }
        const QString madeDefault = run(lpadmin, {QStringLiteral("-d"), name}, &code);
        if (code != 0) {
            error = QStringLiteral("lpadmin could not make the queue the default: ") + madeDefault;
            return false;
        }
        return true;
    }

    // Waits for the queue to write the PDF of a job that began after `before` was taken: the file
    // whose name holds the marker (the job's title), or, when none does by the deadline, any new
    // one. Empty when none came in time.
    QString waitForPdf(const QSet<QString> &before, const QString &marker, int timeoutMs = 90000)
    {
        const QStringList folders = pdfOutputFolders();
        QString anyNew;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            for (const QString &file : pdfFilesIn(folders) - before) {
                if (anyNew.isEmpty())
                    anyNew = file;
                if (!marker.isEmpty() && QFileInfo(file).fileName().contains(marker) && countPages(file) > 0
                    && run(lpstat, {QStringLiteral("-o"), name}).trimmed().isEmpty())
                    return file;
            }
            if (marker.isEmpty() && !anyNew.isEmpty() && countPages(anyNew) > 0
                && run(lpstat, {QStringLiteral("-o"), name}).trimmed().isEmpty())
                return anyNew;
            QTest::qWait(500);
        }
        return anyNew;
    }

private:
    // The PDF printer writes into the one folder its system-wide settings name, whichever
    // scheduler runs it: whoever holds this lock has that folder to itself.
    TQueueLock m_lock; // held until the destructor has taken everything down
    TPrintServer m_server;
};

} // namespace printqueue
