#include "uResultsConfig.h"

#include "uPgClient.h"
#include "uSettings.h"
#include "uValues.h"

TResultsConfig ReadResultsConfig()
{
    const QString group = QStringLiteral("results");
    TResultsConfig config;
    // Set but empty switches a store of the system's settings off for one run.
    config.Connection = qEnvironmentVariableIsSet("TUTOR_RESULTS_DB")
                            ? qEnvironmentVariable("TUTOR_RESULTS_DB")
                            : ReadSetting(group, QStringLiteral("connection")).toString();
    config.Connection = WithoutPassword(config.Connection.trimmed(), &config.PasswordRemoved);
    config.School = ReadSetting(group, QStringLiteral("school")).toString().simplified();
    config.AskPupil = ParseBool(ReadSetting(group, QStringLiteral("ask_pupil")).toString(), false);
    bool ok = false;
    const int retry = ReadSetting(group, QStringLiteral("retry_seconds")).toString().toInt(&ok);
    if (ok && retry > 0)
        config.RetrySeconds = retry;
    return config;
}
