#include "uPgClient.h"

#include <libpq-fe.h>

#include <QByteArray>

struct TPgConnection::Handle {
    PGconn *conn = nullptr;
    ~Handle()
    {
        if (conn)
            PQfinish(conn);
    }
};

namespace {
QString fromServer(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

// Parsed connection options, freed with the library's own call.
struct TConnInfo {
    PQconninfoOption *options = nullptr;
    QString error;
    explicit TConnInfo(const QByteArray &conninfo)
    {
        char *message = nullptr;
        options = PQconninfoParse(conninfo.constData(), &message);
        if (message) {
            error = fromServer(message);
            PQfreemem(message);
        }
    }
    ~TConnInfo()
    {
        if (options)
            PQconninfoFree(options);
    }
    bool has(const char *keyword) const
    {
        for (PQconninfoOption *o = options; o && o->keyword; ++o) {
            if (qstrcmp(o->keyword, keyword) == 0 && o->val && *o->val)
                return true;
        }
        return false;
    }
};
} // namespace

TPgConnection::TPgConnection() = default;
TPgConnection::~TPgConnection() = default;

bool TPgConnection::Open(const QString &conninfo, int connectTimeoutSeconds)
{
    Close();
    const QByteArray info = conninfo.toUtf8();
    const TConnInfo parsed(info);
    if (!parsed.options) {
        m_error = parsed.error;
        return false;
    }
    // Keywords and values are passed apart, so nothing in the settings can change how the
    // connection string itself is read; expand_dbname lets `dbname` carry the whole string.
    QList<QByteArray> keys{"dbname", "client_encoding", "application_name"};
    QList<QByteArray> values{info, "UTF8", "tutor"};
    if (!parsed.has("connect_timeout")) {
        keys.append("connect_timeout");
        values.append(QByteArray::number(qMax(2, connectTimeoutSeconds)));
    }
    // A network that goes silent under an open connection (a cable pulled, a switch restarted) is
    // noticed within seconds instead of the system's quarter of an hour. Unix sockets ignore these.
    const std::pair<const char *, const char *> network[] = {
        {"keepalives_idle", "10"}, {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "20000"}};
    for (const auto &[keyword, value] : network) {
        if (!parsed.has(keyword)) {
            keys.append(keyword);
            values.append(value);
        }
    }
    QList<const char *> keyPointers;
    QList<const char *> valuePointers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keyPointers.append(keys.at(i).constData());
        valuePointers.append(values.at(i).constData());
    }
    keyPointers.append(nullptr);
    valuePointers.append(nullptr);

    m_handle = std::make_unique<Handle>();
    m_handle->conn = PQconnectdbParams(keyPointers.constData(), valuePointers.constData(), 1);
    if (!m_handle->conn || PQstatus(m_handle->conn) != CONNECTION_OK) {
        m_error = m_handle->conn ? fromServer(PQerrorMessage(m_handle->conn)) : QStringLiteral("out of memory");
        m_handle.reset();
        return false;
    }
    // The server's notices ("already exists, skipping") are for a person at psql, not for our log.
    PQsetNoticeProcessor(m_handle->conn, [](void *, const char *) {}, nullptr);
    m_error.clear();
    return true;
}

void TPgConnection::Close()
{
    m_handle.reset();
}

bool TPgConnection::IsOpen() const
{
    return m_handle && m_handle->conn && PQstatus(m_handle->conn) == CONNECTION_OK;
}

TPgResult TPgConnection::Exec(const QString &sql, const QList<TPgValue> &parameters)
{
    TPgResult result;
    if (!IsOpen()) {
        result.Error = m_error.isEmpty() ? QStringLiteral("not connected") : m_error;
        return result;
    }
    QList<QByteArray> texts;
    QList<const char *> pointers;
    texts.reserve(parameters.size());
    for (const TPgValue &value : parameters)
        texts.append(value ? value->toUtf8() : QByteArray());
    for (qsizetype i = 0; i < parameters.size(); ++i)
        pointers.append(parameters.at(i) ? texts.at(i).constData() : nullptr);

    // Without parameters the simple protocol runs the text as written, several statements too (the
    // schema's steps); with them every value travels apart from the statement.
    const QByteArray statement = sql.toUtf8();
    PGresult *res = parameters.isEmpty()
                        ? PQexec(m_handle->conn, statement.constData())
                        : PQexecParams(m_handle->conn, statement.constData(), int(pointers.size()), nullptr,
                                       pointers.constData(), nullptr, nullptr, 0);
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        result.Error = res ? fromServer(PQresultErrorMessage(res)) : fromServer(PQerrorMessage(m_handle->conn));
        if (result.Error.isEmpty())
            result.Error = fromServer(PQerrorMessage(m_handle->conn));
        m_error = result.Error;
        PQclear(res);
        return result;
    }
    result.Ok = true;
    const int columns = PQnfields(res);
    for (int c = 0; c < columns; ++c)
        result.Columns.append(QString::fromUtf8(PQfname(res, c)));
    const int rows = PQntuples(res);
    result.Rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<TPgValue> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(res, r, c))
                row.append(std::nullopt);
            else
                row.append(QString::fromUtf8(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
        }
        result.Rows.append(row);
    }
    result.Affected = QByteArray(PQcmdTuples(res)).toLongLong();
    PQclear(res);
    return result;
}

namespace {
// Rebuilt as keyword='value' pairs, the form libpq reads back whatever the input was (a URI too):
// every value of the parse but the keywords left out, then the ones given.
QString rebuilt(const TConnInfo &parsed, const QStringList &leftOut, const QList<std::pair<QString, QString>> &added)
{
    QStringList pairs;
    const auto append = [&pairs](const QString &keyword, QString value) {
        value.replace(u'\\', QLatin1String("\\\\"));
        value.replace(u'\'', QLatin1String("\\'"));
        pairs.append(QStringLiteral("%1='%2'").arg(keyword, value));
    };
    for (PQconninfoOption *o = parsed.options; o->keyword; ++o) {
        const QString keyword = QString::fromUtf8(o->keyword);
        if (o->val && *o->val && !leftOut.contains(keyword))
            append(keyword, QString::fromUtf8(o->val));
    }
    for (const auto &[keyword, value] : added)
        append(keyword, value);
    return pairs.join(u' ');
}
} // namespace

QString WithoutPassword(const QString &conninfo, bool *removed)
{
    if (removed)
        *removed = false;
    const TConnInfo parsed(conninfo.toUtf8());
    if (!parsed.options || !parsed.has("password"))
        return conninfo;
    if (removed)
        *removed = true;
    return rebuilt(parsed, {QStringLiteral("password")}, {});
}

QString ConnectionOption(const QString &conninfo, const QString &keyword)
{
    const TConnInfo parsed(conninfo.toUtf8());
    const QByteArray wanted = keyword.toUtf8();
    for (PQconninfoOption *o = parsed.options; o && o->keyword; ++o)
        if (wanted == o->keyword)
            return o->val ? QString::fromUtf8(o->val) : QString();
    return {};
}

QString WithConnectionOptions(const QString &conninfo, const QList<std::pair<QString, QString>> &options)
{
    if (options.isEmpty())
        return conninfo;
    const TConnInfo parsed(conninfo.toUtf8());
    if (!parsed.options)
        return conninfo;
    QStringList replaced;
    for (const auto &option : options)
        replaced << option.first;
    return rebuilt(parsed, replaced, options);
}
