#pragma once
// A PostgreSQL server of the test's own: Debian's initdb and pg_ctl make a cluster in a temporary
// folder that listens on a Unix socket there only (no TCP port), trusts its own socket, and is
// stopped with the object. On request it also listens on 127.0.0.1 with TLS and the test's own
// pg_hba.conf lines, as a school's server does (ListenWithTls). Run as root, the cluster belongs to the unprivileged user "nobody", as
// the server refuses to run as root. Shared by the tests and the benchmarks.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

class TPgTestServer {
public:
    TPgTestServer() = default;
    ~TPgTestServer() { Stop(); }
    TPgTestServer(const TPgTestServer &) = delete;
    TPgTestServer &operator=(const TPgTestServer &) = delete;

    // Asked for before Start: the server listens on 127.0.0.1:port as well, with TLS from these
    // files (copied into the cluster for the server's user), and pg_hba.conf holds these lines
    // and the trusted socket of the test's own tools only.
    struct TTls {
        int port = 0;
        QString certFile, keyFile, caFile;
        QStringList hba;
    };
    void ListenWithTls(const TTls &tls) { m_tls = tls; }
    int Port() const { return m_tls.port > 0 ? m_tls.port : 5432; }

    // A port of 127.0.0.1 nobody listens on now, as the system hands one out.
    static int FreePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(fd);
        return port;
    }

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
        conf.write(QStringLiteral("listen_addresses = '%3'\nunix_socket_directories = '%1'\nport = %4\n"
                                  "max_connections = 100\nfsync = %2\nsynchronous_commit = %2\n")
                       .arg(m_dir.path(), fsync ? QStringLiteral("on") : QStringLiteral("off"),
                            m_tls.port > 0 ? QStringLiteral("127.0.0.1") : QString())
                       .arg(Port())
                       .toUtf8());
        if (m_tls.port > 0)
            conf.write("ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\nssl_ca_file = 'root.crt'\n");
        conf.close();
        if (m_tls.port > 0 && !setUpTls())
            return false;
        if (!Resume())
            return false;
        return run(QStringLiteral("createdb"), {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(Port()),
                                                QStringLiteral("-U"), QStringLiteral("tutor"), QStringLiteral("tutor")});
    }
    // A hot standby of `primary`, which must be running: pg_basebackup -R copies it into this
    // server's folder, and it streams from the primary's socket while answering reads on its own.
    bool StartStandbyOf(const TPgTestServer &primary)
    {
        if (!prepare())
            return false;
        if (!run(QStringLiteral("pg_basebackup"), {QStringLiteral("-h"), primary.Folder(), QStringLiteral("-p"),
                                                   QString::number(primary.Port()), QStringLiteral("-U"), QStringLiteral("tutor"),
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
        return QStringLiteral("host=%1 port=%3 user=tutor dbname=%2").arg(m_dir.path(), database).arg(Port());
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
    // The server reads its key only when its own user alone may; the socket stays trusted, TCP
    // takes the test's lines only.
    bool setUpTls()
    {
        const std::pair<QString, QString> files[] = {{m_tls.certFile, QStringLiteral("server.crt")},
                                                     {m_tls.keyFile, QStringLiteral("server.key")},
                                                     {m_tls.caFile, QStringLiteral("root.crt")}};
        for (const auto &[from, name] : files) {
            const QString to = dataDir() + u'/' + name;
            QFile::remove(to);
            if (!QFile::copy(from, to))
                return fail(QStringLiteral("cannot copy %1 into the cluster").arg(from));
            const QByteArray path = QFile::encodeName(to);
            if (chmod(path.constData(), 0600) != 0 || (m_asOther && chown(path.constData(), m_uid, m_gid) != 0))
                return fail(QStringLiteral("cannot hand %1 to the server's user").arg(name));
        }
        QFile hba(dataDir() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(hba.errorString());
        hba.write(("local all all trust\n" + m_tls.hba.join(u'\n') + u'\n').toUtf8());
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

    TTls m_tls;
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tutor-pg-XXXXXX")};
    QString m_bin;
    QString m_error;
    bool m_asOther = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_running = false;
};
