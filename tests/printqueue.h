#pragma once
// A real print queue for the printing tests: a cups-pdf queue made the default on a scheduler of
// the test's own (or the one running), and the PDF files the queue writes for the jobs.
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

// A print server for one test: a cups-pdf queue made the default, on the scheduler that runs or on
// one started here. Everything it set up goes when it does, the scheduler it started included.
class TPdfQueue {
public:
    QString name = QStringLiteral("tutor-test-%1").arg(QCoreApplication::applicationPid());
    QString error;
    QString cupsd, lpadmin, lpstat;
    QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

    ~TPdfQueue()
    {
        if (m_added)
            run(lpadmin, {QStringLiteral("-x"), name});
        if (!m_previousDefault.isEmpty())
            run(lpadmin, {QStringLiteral("-d"), m_previousDefault});
        if (m_scheduler) {
            m_scheduler->terminate();
            if (!m_scheduler->waitForFinished(30000)) {
                m_scheduler->kill();
                m_scheduler->waitForFinished(10000);
            }
        }
    }

    // Why this machine cannot run the queue; empty when it can.
    QString unavailable()
    {
        if (run(QStringLiteral("id"), {QStringLiteral("-u")}).trimmed() != QStringLiteral("0"))
            return QStringLiteral("a print server of our own needs root");
        cupsd = tool(QStringLiteral("cupsd"));
        lpadmin = tool(QStringLiteral("lpadmin"));
        lpstat = tool(QStringLiteral("lpstat"));
        if (cupsd.isEmpty() || lpadmin.isEmpty() || lpstat.isEmpty())
            return QStringLiteral("cupsd, lpadmin or lpstat is not installed (package cups)");
        if (!QFile::exists(ppd) || !QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return QStringLiteral("the PDF printer is not installed (package printer-driver-cups-pdf)");
        return {};
    }

    bool start()
    {
        if (!m_lock.locked()) {
            error = QStringLiteral("another test kept the print queue too long");
            return false;
        }
        if (!schedulerRuns()) {
            m_scheduler = std::make_unique<QProcess>();
            m_scheduler->setProcessChannelMode(QProcess::MergedChannels);
            m_scheduler->start(cupsd, {QStringLiteral("-f")}); // in the foreground, so its id is ours
            if (!m_scheduler->waitForStarted(30000)) {
                error = QStringLiteral("cupsd did not start");
                return false;
            }
            QDeadlineTimer deadline(60000);
            while (!schedulerRuns()) {
                if (m_scheduler->state() != QProcess::Running || deadline.hasExpired()) {
                    error = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(m_scheduler->readAll());
                    return false;
                }
                QTest::qWait(250);
            }
        }
        const QString current = run(lpstat, {QStringLiteral("-d")});
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("destination:\\s*(\\S+)")).match(current);
        if (match.hasMatch())
            m_previousDefault = match.captured(1);
        int code = 0;
        const QString added = run(lpadmin, {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                            QStringLiteral("-E"), QStringLiteral("-P"), ppd},
                                  &code);
        if (code != 0) {
            error = QStringLiteral("lpadmin could not add the queue: ") + added;
            return false;
        }
        m_added = true;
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
    bool schedulerRuns() const
    {
        int code = 0;
        return run(lpstat, {QStringLiteral("-r")}, &code).contains(QStringLiteral("is running")) && code == 0;
    }

    TQueueLock m_lock; // held until the destructor has taken everything down
    QString m_previousDefault;
    std::unique_ptr<QProcess> m_scheduler;
    bool m_added = false;
};

} // namespace printqueue
