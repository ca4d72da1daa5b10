#pragma once
// A PostgreSQL server of the test's own: Debian's initdb and pg_ctl make a cluster in a temporary
// folder that listens on a Unix socket there only (no TCP port), trusts its own socket, and is
// stopped with the object. Run as root, the cluster belongs to the unprivileged user "nobody", as
// the server refuses to run as root. Shared by the tests and the benchmarks.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

class TPgTestServer {
public:
    TPgTestServer() = default;
    ~TPgTestServer() { Stop(); }
    TPgTestServer(const TPgTestServer &) = delete;
    TPgTestServer &operator=(const TPgTestServer &) = delete;

    // initdb, then start. `fsync` off makes a throwaway cluster fast; benchmarks keep it on.
    bool Start(bool fsync = false)
    {
        if (!prepare())
            return false;
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("tutor"),
                                           QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                           QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
            return false;
        QFile conf(dataDir() + QStringLiteral("/postgresql.conf"));
        if (!conf.open(QIODevice::Append))
            return fail(conf.errorString());
        conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nport = 5432\n"
                                  "max_connections = 100\nfsync = %2\nsynchronous_commit = %2\n")
                       .arg(m_dir.path(), fsync ? QStringLiteral("on") : QStringLiteral("off"))
                       .toUtf8());
        conf.close();
        if (!Resume())
            return false;
        return run(QStringLiteral("createdb"), {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-U"),
                                                QStringLiteral("tutor"), QStringLiteral("tutor")});
    }
    // A hot standby of `primary`, which must be running: pg_basebackup -R copies it into this
    // server's folder, and it streams from the primary's socket while answering reads on its own.
    bool StartStandbyOf(const TPgTestServer &primary)
    {
        if (!prepare())
            return false;
        if (!run(QStringLiteral("pg_basebackup"), {QStringLiteral("-h"), primary.Folder(), QStringLiteral("-p"),
                                                   QStringLiteral("5432"), QStringLiteral("-U"), QStringLiteral("tutor"),
                                                   QStringLiteral("-D"), dataDir(), QStringLiteral("-R"),
                                                   QStringLiteral("-X"), QStringLiteral("stream"), QStringLiteral("-c"),
                                                   QStringLiteral("fast")}))
            return false;
        QFile conf(dataDir() + QStringLiteral("/postgresql.conf"));
        if (!conf.open(QIODevice::Append))
            return fail(conf.errorString());
        conf.write(QStringLiteral("unix_socket_directories = '%1'\nhot_standby = on\n").arg(m_dir.path()).toUtf8());
        conf.close();
        return Resume();
    }
    bool Resume()
    {
        if (m_running)
            return true;
        m_running = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                                                   m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                                                   QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
        return m_running;
    }
    // Fast shutdown: connections are cut as a crash of the school's server would cut them.
    bool Stop()
    {
        if (!m_running)
            return true;
        m_running = !run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                                                    QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        return !m_running;
    }
    bool Running() const { return m_running; }
    QString ConnInfo(const QString &database = QStringLiteral("tutor")) const
    {
        return QStringLiteral("host=%1 port=5432 user=tutor dbname=%2").arg(m_dir.path(), database);
    }
    QString Error() const { return m_error; }
    QString Folder() const { return m_dir.path(); }

    // psql -At with the statements; their output, or an empty string with Error() set on failure.
    QString Query(const QString &sql)
    {
        QString output;
        Run(sql, &output);
        return output;
    }
    bool Run(const QString &sql, QString *output = nullptr)
    {
        QProcess psql;
        psql.start(m_bin + QStringLiteral("/psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"),
                                                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                                                     ConnInfo(), QStringLiteral("-c"), sql});
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0) {
            m_error = QString::fromUtf8(psql.readAllStandardError());
            return false;
        }
        if (output)
            *output = QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
        return true;
    }

private:
    static QString binFolder()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &version : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    bool prepare()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        m_bin = binFolder();
        if (m_bin.isEmpty())
            return fail(QStringLiteral("no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb)"));
        if (getuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            if (!nobody)
                return fail(QStringLiteral("no user nobody to run the server as"));
            m_asOther = true;
            m_uid = nobody->pw_uid;
            m_gid = nobody->pw_gid;
            if (chown(QFile::encodeName(m_dir.path()).constData(), m_uid, m_gid) != 0)
                return fail(QStringLiteral("cannot hand the temporary folder to nobody"));
        }
        return true;
    }
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool run(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The server's own tools go as the folder's owner; the process gives up root before exec.
        if (m_asOther) {
            const uid_t uid = m_uid;
            const gid_t gid = m_gid;
            process.setChildProcessModifier([uid, gid] {
                if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                    _exit(126);
            });
        }
        process.setWorkingDirectory(m_dir.path());
        process.start(m_bin + u'/' + tool, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            m_error = QStringLiteral("%1: %2").arg(tool, QString::fromLocal8Bit(process.readAll()));
            QFile log(m_dir.filePath(QStringLiteral("server.log")));
            if (log.open(QIODevice::ReadOnly))
                m_error += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll().right(2000));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tutor-pg-XXXXXX")};
    QString m_bin;
    QString m_error;
    bool m_asOther = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_running = false;
};
