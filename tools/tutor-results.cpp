// tutor-results: the teacher's side of the school's (or the district's) results store. Sets up the
// database, lists attempts, exports them and the questions' statistics for spreadsheets and
// learning management systems, and writes the report page. Everything but init only reads, so it
// runs against a read-only standby too.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "uPgClient.h"
#include "uResultsConfig.h"
#include "uResultsExport.h"
#include "uResultsQuery.h"
#include "uResultsSchema.h"
#include "uMessages.h"
#include "uSettings.h"
#include "uValues.h"

namespace {
// Printed on standard output when help is asked for and on standard error after a mistake in the
// command line, so a redirected export never receives it.
const char kUsage[] =
    "использование: tutor-results [--db СТРОКА] КОМАНДА ...\n"
    "  init                              создать таблицы или привести их к этой версии\n"
    "  list [ОТБОР]                      попытки таблицей, сначала новые\n"
    "  export --csv [ОТБОР] [--out ФАЙЛ]\n"
    "                                    попытки в CSV для электронных таблиц\n"
    "  export --csv --questions [ОТБОР] [--out ФАЙЛ]\n"
    "                                    статистика вопросов в CSV\n"
    "  export --xapi [ОТБОР] [--home АДРЕС] [--out ФАЙЛ]\n"
    "                                    записи xAPI (statements) для системы управления обучением\n"
    "  report ФАЙЛ.html [ОТБОР]          страница: оценки, попытки класса (или по строке на школу\n"
    "                                    и класс), статистика вопросов\n"
    "ОТБОР: --school ШКОЛА  --course ТЕКСТ  --class КЛАСС  --pupil ИМЯ\n"
    "       --from ГГГГ-ММ-ДД  --to ГГГГ-ММ-ДД\n"
    "База данных — --db, иначе переменная TUTOR_RESULTS_DB, иначе настройка connection\n"
    "в группе [results]; пароль хранится в ~/.pgpass, никогда в командной строке.\n"
    "Отчёты можно строить на резервном сервере только для чтения (hot standby).\n";

// Reports a command line that cannot be run. Its exit code 2 differs from the 1 of fail(), so a
// calling script can tell a wrong invocation from a run that failed.
int usage(const QString &why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "tutor-results: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
}

// Returns the exit code rather than ending the process, so main leaves through an ordinary return:
// the connection is closed and an uncommitted TOutput is dropped by its destructor.
int fail(const QString &why)
{
    std::fprintf(stderr, "tutor-results: %s\n", qPrintable(why));
    return 1;
}

// The standard output or a file that appears whole once everything is written.
class TOutput {
public:
    // For standard output m_file stays null, so each method has to ask toStdout() before it
    // touches m_file.
    explicit TOutput(const QString &fileName) : m_name(fileName)
    {
        if (!toStdout())
            m_file = std::make_unique<QSaveFile>(fileName);
    }
    // QSaveFile opens a temporary file beside the target; an existing file of that name keeps its
    // old contents until Finish.
    bool Open(QString *error)
    {
        if (toStdout() || m_file->open(QIODevice::WriteOnly))
            return true;
        *error = QStringLiteral("%1: %2").arg(m_name, m_file->errorString());
        return false;
    }
    bool Write(const QByteArray &bytes, QString *error)
    {
        // A short write counts as a failure, while an empty array succeeds, since 0 bytes written
        // equals 0 bytes asked for.
        const bool ok = toStdout() ? std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
                                   : m_file->write(bytes) == bytes.size();
        if (!ok)
            *error = toStdout() ? QStringLiteral("не удаётся писать в стандартный вывод")
                                : QStringLiteral("%1: %2").arg(m_name, m_file->errorString());
        return ok;
    }
    // Must be the last call, and its result matters: standard output is buffered, so a full disk
    // may show only at the flush, and a QSaveFile replaces its target only in commit(). An object
    // destroyed without it leaves the target as it was.
    bool Finish(QString *error)
    {
        if (toStdout())
            return std::fflush(stdout) == 0 || (*error = QStringLiteral("не удаётся писать в стандартный вывод"), false);
        if (m_file->commit())
            return true;
        *error = QStringLiteral("%1: %2").arg(m_name, m_file->errorString());
        return false;
    }

private:
    // Both no name and "-" mean standard output, so leaving out --out and giving "--out -" do the
    // same.
    bool toStdout() const { return m_name.isEmpty() || m_name == QLatin1String("-"); }
    QString m_name;
    std::unique_ptr<QSaveFile> m_file;
};

// For output that is already complete in memory. The chain stops at the first step that fails,
// with the reason in error, and commit() is then never reached.
bool writeOut(const QString &fileName, const QByteArray &bytes, QString *error)
{
    TOutput out(fileName);
    return out.Open(error) && out.Write(bytes, error) && out.Finish(error);
}

struct TOptions {
    QString Db;
    QString Command;
    QStringList Plain; // arguments that are no option
    // A bound that was not given stays a default QDate, which is invalid; validity is how parse
    // tells whether it is set.
    TResultsFilter Filter;
    bool Csv = false;
    bool Xapi = false;
    bool Questions = false;
    QString Out;
    QString Home;
};

// False with `why` set for an unknown option, a missing value or a bad date.
bool parse(const QStringList &arguments, TOptions &o, QString &why)
{
    // The index also moves inside value(): for "--db X list" it goes from 0 to 1 while reading X,
    // and the loop then continues at "list".
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Takes the following argument as it stands, even if it begins with dashes. Only the end
        // of the list counts as a missing value.
        const auto value = [&](QString &into) {
            if (i + 1 >= arguments.size()) {
                why = QStringLiteral("после %1 нужно значение").arg(a);
                return false;
            }
            into = arguments.at(++i);
            return true;
        };
        // Builds on value(), so a missing date and a malformed one each leave their own message in
        // why. A day that does not exist, such as 2024-02-30, is refused too.
        const auto date = [&](QDate &into) {
            QString text;
            if (!value(text))
                return false;
            into = QDate::fromString(text, Qt::ISODate);
            if (!into.isValid())
                why = QStringLiteral("%1 %2: это не дата вида ГГГГ-ММ-ДД").arg(a, text);
            return into.isValid();
        };
        // Stays true for the switches and plain arguments, which cannot fail; only value() and
        // date() can clear it.
        bool ok = true;
        if (a == QLatin1String("--db"))
            ok = value(o.Db);
        else if (a == QLatin1String("--school"))
            ok = value(o.Filter.School);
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
        else if (a == QLatin1String("--questions"))
            o.Questions = true;
        else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            // Only words longer than the two dashes themselves get here. The first plain argument
            // becomes the command and later ones go to Plain, so options may stand before or after
            // the command.
            why = QStringLiteral("неизвестный ключ %1").arg(a);
            return false;
        } else if (o.Command.isEmpty())
            o.Command = a;
        else
            o.Plain.append(a);
        // The reason is already in why, set by value() or date().
        if (!ok)
            return false;
    }
    // Checked after the loop because the two options may come in either order. Equal dates pass
    // and select a single day.
    if (o.Filter.From.isValid() && o.Filter.To.isValid() && o.Filter.From > o.Filter.To) {
        why = QStringLiteral("--from позже, чем --to");
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // Looked for before parsing, so "export --help" prints the help instead of complaining about a
    // missing format. Asked-for help is a success; an empty command line gets the same text as an
    // error.
    if (arguments.isEmpty() || arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    TOptions o;
    QString why;
    if (!parse(arguments, o, why))
        return usage(why);
    // From here to the check of the home address, every combination is tested before connecting,
    // so a mistyped command never reaches the database.
    static const QStringList commands{QStringLiteral("init"), QStringLiteral("list"), QStringLiteral("export"),
                                      QStringLiteral("report")};
    if (!commands.contains(o.Command))
        return usage(o.Command.isEmpty() ? QStringLiteral("не указана команда")
                                         : QStringLiteral("неизвестная команда %1").arg(o.Command));
    // Equality covers both mistakes at once: neither format given (false, false) and both given
    // (true, true).
    if (o.Command == QLatin1String("export") && o.Csv == o.Xapi)
        return usage(QStringLiteral("для export нужен один из ключей --csv и --xapi"));
    if (o.Questions && (o.Command != QLatin1String("export") || !o.Csv))
        return usage(QStringLiteral("--questions — только вместе с export --csv"));
    if (o.Command == QLatin1String("report") && o.Plain.size() != 1)
        return usage(QStringLiteral("для report нужен один ФАЙЛ.html"));
    // The other commands take no plain argument, so "list 7A" is refused rather than run with the
    // class silently ignored.
    if (o.Command != QLatin1String("report") && !o.Plain.isEmpty())
        return usage(QStringLiteral("лишний аргумент %1").arg(o.Plain.first()));
    // The option wins over the setting, and the setting over the built-in address. The prefix
    // check below applies to whichever was chosen.
    QString home = o.Home;
    if (o.Xapi) {
        if (home.isEmpty())
            home = ReadSetting(QStringLiteral("results"), QStringLiteral("xapi_home")).toString();
        if (home.isEmpty())
            home = QStringLiteral("http://tutor.local");
        if (!home.startsWith(QLatin1String("http://")) && !home.startsWith(QLatin1String("https://")))
            return usage(QStringLiteral("--home %1: адрес школы начинается с http:// или https://").arg(home));
    }

    // With --db the stored configuration is not read at all, so its notices about a password or
    // sslmode cannot appear.
    QString connection = o.Db;
    bool removed = false;
    if (connection.isEmpty()) {
        const TResultsConfig config = ReadResultsConfig();
        connection = config.Connection;
        removed = config.PasswordRemoved;
        if (!config.SslModeRaised.isEmpty())
            std::fprintf(stderr,
                         "tutor-results: sslmode=%s не проверяет сервер по sslrootcert; соединение идёт с "
                         "sslmode=verify-full\n",
                         qPrintable(config.SslModeRaised));
    }
    if (connection.isEmpty())
        return fail(QStringLiteral("нет базы результатов: укажите --db, переменную TUTOR_RESULTS_DB или настройку "
                                   "connection в группе [results]"));
    // Applied to the string from either source. The two flags are joined so that the notice is
    // printed once, on standard error, where it cannot mix with exported data.
    bool given = false;
    connection = WithoutPassword(connection, &given);
    if (removed || given)
        std::fputs("tutor-results: указанный пароль не используется; храните его в ~/.pgpass\n", stderr);

    TPgConnection db;
    if (!db.Open(connection, 10))
        return fail(QStringLiteral("не удаётся подключиться: %1").arg(db.Error()));

    // Handled ahead of the version checks below, which would turn away the very database that init
    // is meant to set up.
    if (o.Command == QLatin1String("init")) {
        // Read before the schema is changed, as it is needed only to choose the wording at the
        // end. A failure here does not stop init; InitResultsSchema decides that.
        const int before = ResultsSchemaVersion(db, &why);
        if (!InitResultsSchema(db, &why))
            return fail(why);
        std::printf("%s\n", qPrintable((before == kResultsSchemaVersion ? QStringLiteral("схема уже версии %1")
                                                                        : QStringLiteral("схема приведена к версии %1"))
                                           .arg(kResultsSchemaVersion)));
        return 0;
    }
    // Negative means the version could not be read, 0 that there are no tables yet. An older
    // schema is refused with a pointer to init, because these commands do not upgrade it
    // themselves.
    const int version = ResultsSchemaVersion(db, &why);
    if (version < 0)
        return fail(why);
    if (version == 0)
        return fail(QStringLiteral("в базе ещё нет таблиц результатов; выполните tutor-results init"));
    if (version < kResultsSchemaVersion)
        return fail(QStringLiteral("таблицы результатов в схеме версии %1; выполните tutor-results init").arg(version));

    // The question statistics and the report page come from the same summary, so the same filter
    // gives both the same figures.
    if (o.Command == QLatin1String("report") || o.Questions) {
        TResultsSummary summary;
        if (!FetchSummary(db, o.Filter, summary, &why))
            return fail(why);
        if (o.Questions)
            return writeOut(o.Out, QuestionsCsv(summary.Questions), &why) ? 0 : fail(why);
        if (!writeOut(o.Plain.first(), ResultsReport(summary, o.Filter, QDateTime::currentDateTime()).toUtf8(), &why))
            return fail(why);
        // Printed only after the page has been committed. Russian needs three word forms: 1
        // попытка, 2 попытки, 5 попыток.
        std::printf("%s\n", qPrintable(QStringLiteral("%1, %2: %3")
                                           .arg(CountOf(summary.AttemptCount, "попытка", "попытки", "попыток"),
                                                CountOf(summary.Questions.size(), "вопрос", "вопроса", "вопросов"),
                                                o.Plain.first())));
        return 0;
    }
    if (o.Csv) {
        // Written as the rows come from the server's cursor: a district's history never sits in memory.
        TOutput out(o.Out);
        // The header goes out before any row is fetched, so a filter that matches nothing still
        // gives a CSV with its column names.
        if (!out.Open(&why) || !out.Write(ResultsCsvHeader(), &why))
            return fail(why);
        // The callback hands a write error back through its own error argument and returns false,
        // so a full disk is reported like a database failure.
        const bool ok = StreamAttempts(
            db, o.Filter, [&out](const QList<TAttempt> &batch, QString *error) { return out.Write(ResultsCsvRows(batch), error); },
            &why);
        // Finish is skipped when streaming failed, so a partly written export never replaces an
        // earlier file. On standard output the rows already sent remain, and the exit code 1 is
        // the sign that they are incomplete.
        return ok && out.Finish(&why) ? 0 : fail(why);
    }
    QList<TAttempt> attempts;
    // Unlike the CSV path, this one holds every matching attempt in memory, because the table and
    // the xAPI statements are each built as one block.
    if (!FetchAttempts(db, o.Filter, o.Xapi, attempts, &why))
        return fail(why);
    const QByteArray bytes = o.Xapi ? ResultsXapi(attempts, home) : ResultsTable(attempts).toUtf8();
    return writeOut(o.Out, bytes, &why) ? 0 : fail(why);
}
