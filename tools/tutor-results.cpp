// tutor-results: the teacher's side of the school's results store. Sets up the database, lists a
// class's attempts, exports them for spreadsheets and learning management systems, and writes the
// class's report page.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

#include "uPgClient.h"
#include "uResultsConfig.h"
#include "uResultsExport.h"
#include "uResultsQuery.h"
#include "uResultsSchema.h"
#include "uSettings.h"

namespace {
const char kUsage[] =
    "usage: tutor-results [--db CONNINFO] COMMAND ...\n"
    "  init                            create the tables or bring them to this version\n"
    "  list [FILTER]                   the attempts as a table, newest first\n"
    "  export --csv [FILTER] [--out FILE]\n"
    "  export --xapi [FILTER] [--home URL] [--out FILE]\n"
    "  report FILE.html [FILTER]       the class's table, the marks and the hard questions\n"
    "FILTER: --course TEXT  --class NAME  --pupil NAME  --from YYYY-MM-DD  --to YYYY-MM-DD\n"
    "The database is --db, else TUTOR_RESULTS_DB, else the [results] connection setting;\n"
    "a password belongs in ~/.pgpass, never on the command line.\n";

int usage(const QString &why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "tutor-results: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
}

int fail(const QString &why)
{
    std::fprintf(stderr, "tutor-results: %s\n", qPrintable(why));
    return 1;
}

bool writeOut(const QString &fileName, const QByteArray &bytes, QString *error)
{
    if (fileName.isEmpty() || fileName == QLatin1String("-")) {
        const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        if (!ok)
            *error = QStringLiteral("cannot write the standard output");
        return ok;
    }
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
    return false;
}

struct TOptions {
    QString Db;
    QString Command;
    QStringList Plain; // arguments that are no option
    TResultsFilter Filter;
    bool Csv = false;
    bool Xapi = false;
    QString Out;
    QString Home;
};

// False with `why` set for an unknown option, a missing value or a bad date.
bool parse(const QStringList &arguments, TOptions &o, QString &why)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        const auto value = [&](QString &into) {
            if (i + 1 >= arguments.size()) {
                why = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            into = arguments.at(++i);
            return true;
        };
        const auto date = [&](QDate &into) {
            QString text;
            if (!value(text))
                return false;
            into = QDate::fromString(text, Qt::ISODate);
            if (!into.isValid())
                why = QStringLiteral("%1 %2: not a date as YYYY-MM-DD").arg(a, text);
            return into.isValid();
        };
        bool ok = true;
        if (a == QLatin1String("--db"))
            ok = value(o.Db);
        else if (a == QLatin1String("--course"))
            ok = value(o.Filter.Course);
        else if (a == QLatin1String("--class"))
            ok = value(o.Filter.ClassName);
        else if (a == QLatin1String("--pupil"))
            ok = value(o.Filter.Pupil);
        else if (a == QLatin1String("--from"))
            ok = date(o.Filter.From);
        else if (a == QLatin1String("--to"))
            ok = date(o.Filter.To);
        else if (a == QLatin1String("--out"))
            ok = value(o.Out);
        else if (a == QLatin1String("--home"))
            ok = value(o.Home);
        else if (a == QLatin1String("--csv"))
            o.Csv = true;
        else if (a == QLatin1String("--xapi"))
            o.Xapi = true;
        else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            why = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else if (o.Command.isEmpty())
            o.Command = a;
        else
            o.Plain.append(a);
        if (!ok)
            return false;
    }
    if (o.Filter.From.isValid() && o.Filter.To.isValid() && o.Filter.From > o.Filter.To) {
        why = QStringLiteral("--from is after --to");
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.isEmpty() || arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    TOptions o;
    QString why;
    if (!parse(arguments, o, why))
        return usage(why);
    static const QStringList commands{QStringLiteral("init"), QStringLiteral("list"), QStringLiteral("export"),
                                      QStringLiteral("report")};
    if (!commands.contains(o.Command))
        return usage(o.Command.isEmpty() ? QStringLiteral("no command") : QStringLiteral("unknown command %1").arg(o.Command));
    if (o.Command == QLatin1String("export") && o.Csv == o.Xapi)
        return usage(QStringLiteral("export needs one of --csv and --xapi"));
    if (o.Command == QLatin1String("report") && o.Plain.size() != 1)
        return usage(QStringLiteral("report needs one FILE.html"));
    if (o.Command != QLatin1String("report") && !o.Plain.isEmpty())
        return usage(QStringLiteral("unexpected argument %1").arg(o.Plain.first()));

    QString connection = o.Db;
    bool removed = false;
    if (connection.isEmpty()) {
        const TResultsConfig config = ReadResultsConfig();
        connection = config.Connection;
        removed = config.PasswordRemoved;
    }
    if (connection.isEmpty())
        return fail(QStringLiteral("no results database: give --db, set TUTOR_RESULTS_DB or the [results] "
                                   "connection setting"));
    bool given = false;
    connection = WithoutPassword(connection, &given);
    if (removed || given)
        std::fputs("tutor-results: the password given is not used; keep it in ~/.pgpass\n", stderr);

    TPgConnection db;
    if (!db.Open(connection, 10))
        return fail(QStringLiteral("cannot connect: %1").arg(db.Error()));

    if (o.Command == QLatin1String("init")) {
        const int before = ResultsSchemaVersion(db, &why);
        if (!InitResultsSchema(db, &why))
            return fail(why);
        std::printf(before == kResultsSchemaVersion ? "schema is at version %d\n" : "schema brought to version %d\n",
                    kResultsSchemaVersion);
        return 0;
    }
    const int version = ResultsSchemaVersion(db, &why);
    if (version < 0)
        return fail(why);
    if (version == 0)
        return fail(QStringLiteral("the database has no results tables yet; run tutor-results init"));

    if (o.Command == QLatin1String("report")) {
        TResultsSummary summary;
        if (!FetchSummary(db, o.Filter, summary, &why))
            return fail(why);
        if (!writeOut(o.Plain.first(), ResultsReport(summary, o.Filter, QDateTime::currentDateTime()).toUtf8(), &why))
            return fail(why);
        std::printf("%lld attempts, %lld questions: %s\n", qlonglong(summary.Attempts.size()),
                    qlonglong(summary.Questions.size()), qPrintable(o.Plain.first()));
        return 0;
    }
    QList<TAttempt> attempts;
    if (!FetchAttempts(db, o.Filter, o.Xapi, attempts, &why))
        return fail(why);
    QByteArray bytes;
    if (o.Command == QLatin1String("list"))
        bytes = ResultsTable(attempts).toUtf8();
    else if (o.Csv)
        bytes = ResultsCsv(attempts);
    else {
        QString home = o.Home;
        if (home.isEmpty())
            home = ReadSetting(QStringLiteral("results"), QStringLiteral("xapi_home")).toString();
        if (home.isEmpty())
            home = QStringLiteral("http://tutor.local");
        if (!home.startsWith(QLatin1String("http://")) && !home.startsWith(QLatin1String("https://")))
            return usage(QStringLiteral("--home %1: the school's address begins with http:// or https://").arg(home));
        bytes = ResultsXapi(attempts, home);
    }
    return writeOut(o.Out, bytes, &why) ? 0 : fail(why);
}
