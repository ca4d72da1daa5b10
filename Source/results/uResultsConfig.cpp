#include "uResultsConfig.h"

#include "uPgClient.h"
#include "uSettings.h"
#include "uValues.h"

QString WithCertificates(const QString &conninfo, const QString &sslcert, const QString &sslkey,
                         const QString &sslrootcert, const QString &sslmode, QString *raised)
{
    if (raised)
        raised->clear();
    if (conninfo.isEmpty())
        return conninfo;
    QList<std::pair<QString, QString>> options;
    const std::pair<QString, QString> given[] = {{QStringLiteral("sslcert"), sslcert},
                                                 {QStringLiteral("sslkey"), sslkey},
                                                 {QStringLiteral("sslrootcert"), sslrootcert},
                                                 {QStringLiteral("sslmode"), sslmode}};
    for (const auto &[keyword, value] : given)
        if (!value.trimmed().isEmpty())
            options.append({keyword, value.trimmed()});
    QString result = WithConnectionOptions(conninfo, options);
    // A root certificate is named so that the server is checked; with prefer or require libpq
    // would still take any server that speaks TLS, and a lab's attempts would go to whoever
    // answers at the address.
    if (!ConnectionOption(result, QStringLiteral("sslrootcert")).isEmpty()) {
        const QString mode = ConnectionOption(result, QStringLiteral("sslmode"));
        if (mode != QLatin1String("verify-ca") && mode != QLatin1String("verify-full")) {
            if (raised)
                *raised = mode;
            result = WithConnectionOptions(result, {{QStringLiteral("sslmode"), QStringLiteral("verify-full")}});
        }
    }
    return result;
}

TResultsConfig ReadResultsConfig()
{
    const QString group = QStringLiteral("results");
    const auto setting = [&group](const char *key) { return ReadSetting(group, QString::fromLatin1(key)).toString(); };
    TResultsConfig config;
    // Set but empty switches a store of the system's settings off for one run.
    if (qEnvironmentVariableIsSet("TUTOR_RESULTS_DB")) {
        config.Connection = WithCertificates(qEnvironmentVariable("TUTOR_RESULTS_DB").trimmed(), {}, {}, {}, {},
                                             &config.SslModeRaised);
    } else {
        config.Connection = WithCertificates(setting("connection").trimmed(), setting("sslcert"), setting("sslkey"),
                                             setting("sslrootcert"), setting("sslmode"), &config.SslModeRaised);
    }
    config.Connection = WithoutPassword(config.Connection, &config.PasswordRemoved);
    config.School = setting("school").simplified();
    config.AskPupil = ParseBool(setting("ask_pupil"), false);
    bool ok = false;
    const int retry = setting("retry_seconds").toInt(&ok);
    if (ok && retry > 0)
        config.RetrySeconds = retry;
    return config;
}
