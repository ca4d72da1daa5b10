#pragma once
// Our layer over libpq: one connection to a PostgreSQL server, statements with bound parameters
// only, and the server's answer as plain strings. Nothing else includes libpq's header.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A parameter of a statement; an empty optional is SQL NULL.
using TPgValue = std::optional<QString>;

struct TPgResult {
    bool Ok = false;
    QString Error;         // the server's or the library's message when not Ok
    QStringList Columns;
    QList<QList<TPgValue>> Rows;
    qint64 Affected = 0;   // rows an INSERT, UPDATE or DELETE touched
};

class TPgConnection {
public:
    TPgConnection();
    ~TPgConnection();
    TPgConnection(const TPgConnection &) = delete;
    TPgConnection &operator=(const TPgConnection &) = delete;

    // `conninfo` is a libpq connection string or URI. A connect_timeout is added when it names
    // none, so an unreachable server costs seconds, not minutes. False with Error() set on failure.
    bool Open(const QString &conninfo, int connectTimeoutSeconds = 3);
    void Close();
    bool IsOpen() const; // connected and the connection still good
    QString Error() const { return m_error; }

    // With parameters, one statement with $1, $2 ... bound to them; without, the text may hold
    // several statements and the last one's answer comes back. Nothing from outside ever goes
    // into `sql` itself.
    TPgResult Exec(const QString &sql, const QList<TPgValue> &parameters = {});

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_error;
};

// The connection string without a password: secrets belong in ~/.pgpass or the service file,
// never in a settings file a pupil can read. `removed` is set when one was taken out. A string
// libpq cannot parse comes back as it was, for Open to report.
QString WithoutPassword(const QString &conninfo, bool *removed = nullptr);

// The value a connection string gives a keyword (libpq's own parse), empty when it gives none or
// cannot be parsed.
QString ConnectionOption(const QString &conninfo, const QString &keyword);
// The connection string with the keywords set to the values given, each replacing what the string
// said; rebuilt as keyword='value' pairs, a URI too. A string libpq cannot parse comes back as it
// was, for Open to report.
QString WithConnectionOptions(const QString &conninfo, const QList<std::pair<QString, QString>> &options);
