// tutor-import: turns a GIFT or Moodle XML question bank into test files of a course, and lists
// every question it could not bring over, with the reason.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "uGiftReader.h"
#include "uImportConvert.h"
#include "uMoodleXmlReader.h"
#include "uValues.h"
#include "uTestWriter.h"

namespace {

// Converts one question bank in a single run: main reads the command line into an RImportSettings,
// has ReadGift or ReadMoodleXml fill an RImportBank, and turns each question into zero or more
// RTutorQuestion through ConvertQuestion. The collected list then goes to LayOutTests and on to
// WriteLayout. That order matters, because the layout is made from the full list before anything
// is written. main sends the options.txt lines to standard output and its refusals, warnings and
// summary to standard error, so the output can be redirected on its own.
constexpr int kExitAll = 0;
constexpr int kExitSkipped = 1;
constexpr int kExitFailure = 2;

const char kHelp[] =
    "Использование: tutor-import gift|moodle-xml ВХОД ПАПКА [--part A|B] [--variants N] [--count N]\n"
    "Переносит вопросы файла GIFT или Moodle XML в тесты курса.\n"
    "\n"
    "ПАПКА — папка тестов курса (параметр dir_test); её создают, если её нет.\n"
    "В неё пишутся тесты quizA1.xml, quizA2.xml, ... (пятая буква — часть экзамена),\n"
    "шаблоны вопросов и отчёта, которые они называют, header.htm и footer.htm, если их\n"
    "в папке нет, рисунки вопросов (в img/) и options-import-A.txt со строками dir_test,\n"
    "count_test, file_test, type_test, need_title, from_test и to_test, которые добавляют\n"
    "тесты в options.txt (они же выводятся на стандартный вывод). Файлы, которые уже есть\n"
    "в папке, не перезаписываются; при ошибке не пишется ничего.\n"
    "\n"
    "Каждая категория входного файла становится вариантом (Ctrl+1 ... Ctrl+9 в программе);\n"
    "категории сверх --variants идут в следующие тесты.\n"
    "  --part A|B      часть экзамена, к которой относятся вопросы (по умолчанию A)\n"
    "  --variants N    категорий в одном тесте, от 1 до 9 (по умолчанию 9)\n"
    "  --count N       сколько вопросов брать из каждого теста; не больше, чем в его\n"
    "                  самом маленьком варианте (столько и по умолчанию)\n"
    "\n"
    "Код выхода: 0 — перенесены все вопросы; 1 — какие-то вопросы пропущены (каждый назван\n"
    "на стандартном выводе ошибок с местом во входном файле и причиной; если не перенесён\n"
    "ни один, ничего не записано); 2 — неверный вызов, входной файл, который не читается\n"
    "как GIFT или Moodle XML (сообщение вида ФАЙЛ:СТРОКА: текст), или файл без вопросов;\n"
    "ничего не записано.\n";

// Encodes to UTF-8 by hand, so Cyrillic text gives the same bytes under any locale. The length is
// passed explicitly, so a zero character inside the text does not cut the line short.
void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

int usage(const QString &message)
{
    printLine(stderr, QStringLiteral("tutor-import: ") + message);
    printLine(stderr, QStringLiteral("Справка: tutor-import --help"));
    return kExitFailure;
}

// The code parameter exists for the one failure that is not bad input: a bank whose questions were
// all skipped ends with kExitSkipped.
int fail(const QString &message, int code = kExitFailure)
{
    printLine(stderr, QStringLiteral("tutor-import: ") + message);
    return code;
}

// The parsed number lands in value even when it is refused: "12" against 1 to 9 stores 12 and
// returns false, and "abc" stores 0. Callers pass fields of the settings directly, so they must
// stop on false.
bool readNumber(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Tested before any parsing, so a request for help succeeds even when the other arguments are
    // wrong.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kHelp, stdout);
        return kExitAll;
    }

    RImportSettings settings;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Options and positional arguments may be mixed in any order. A word with a single dash,
        // such as "-x", counts as positional and is caught by the format check or the check for
        // three arguments.
        if (!arg.startsWith(QLatin1String("--"))) {
            positional.append(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return usage(QStringLiteral("у параметра %1 нет значения").arg(arg));
        // Takes the next word whatever it looks like: "--part --count" makes "--count" the value
        // of --part, which is then refused as neither A nor B. The increment keeps the loop from
        // reading the value again as an argument.
        const QString value = args.at(++i);
        if (arg == QLatin1String("--part")) {
            // Lower-case "a" and "b" are accepted too; the error message still quotes what was
            // typed.
            const QString part = value.toUpper();
            if (part != QLatin1String("A") && part != QLatin1String("B"))
                return usage(QStringLiteral("--part: нужна часть A или B, а не «%1»").arg(value));
            settings.Part = part.at(0);
        } else if (arg == QLatin1String("--variants")) {
            if (!readNumber(value, 1, 9, settings.Variants))
                return usage(QStringLiteral("--variants: нужно число от 1 до 9, а не «%1»").arg(value));
        } else if (arg == QLatin1String("--count")) {
            // Only a plain range can be checked here. The limit set by the smallest variant
            // depends on questions that have not been read yet.
            if (!readNumber(value, 1, 100000, settings.Count))
                return usage(QStringLiteral("--count: нужно положительное число, а не «%1»").arg(value));
        } else {
            return usage(QStringLiteral("неизвестный параметр %1").arg(arg));
        }
    }
    if (positional.size() != 3)
        return usage(QStringLiteral("нужны три аргумента: ФОРМАТ ВХОД ПАПКА"));
    const QString format = positional.at(0);
    const QString input = positional.at(1);
    const QString outFolder = positional.at(2);
    if (format != QLatin1String("gift") && format != QLatin1String("moodle-xml"))
        return usage(QStringLiteral("формат должен быть gift или moodle-xml, а не «%1»").arg(format));

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: файл не открывается").arg(input));
    const QByteArray bytes = file.readAll();
    // The name without its folders is what the readers receive and what the messages about the
    // contents show; only the failure to open quotes the full argument.
    const QString inputName = QFileInfo(input).fileName();
    settings.Source = inputName;

    RImportBank bank;
    QString error;
    // The format was checked above, so the second branch can only mean moodle-xml.
    const bool read = format == QLatin1String("gift") ? ReadGift(inputName, bytes, bank, error)
                                                      : ReadMoodleXml(inputName, bytes, bank, error);
    if (!read)
        return fail(error);

    QList<RTutorQuestion> questions;
    QStringList skipped;
    QStringList warned;
    for (const RImportQuestion &question : bank.Questions) {
        QString reason;
        QString warning;
        // An empty result means the question was left out, and reason says why; a warning counts
        // only for a question that was converted. One source question may give several test
        // questions.
        const QList<RTutorQuestion> converted = ConvertQuestion(question, settings.Part, reason, &warning);
        if (converted.isEmpty())
            skipped.append(QStringLiteral("%1: «%2» — %3").arg(question.Where, question.Name, reason));
        else if (!warning.isEmpty())
            warned.append(QStringLiteral("%1: «%2» — %3").arg(question.Where, question.Name, warning));
        questions += converted;
    }
    // Printed before both early exits below, so a run that writes nothing still names each
    // question it skipped.
    for (const QString &line : skipped)
        printLine(stderr, QStringLiteral("пропущен: ") + line);
    for (const QString &line : warned)
        printLine(stderr, QStringLiteral("предупреждение: ") + line);
    // This must come before the check on converted questions: a bank with no questions also
    // converts to none, but it is bad input and ends with 2, not 1.
    if (bank.Questions.isEmpty())
        return fail(QStringLiteral("%1: в файле нет ни одного вопроса; ничего не записано").arg(inputName));
    // Every question left out is still "questions were left out", not bad input.
    if (questions.isEmpty())
        return fail(QStringLiteral("%1: ни одного вопроса, который можно перенести; ничего не записано").arg(inputName), kExitSkipped);

    const RImportLayout layout = LayOutTests(questions, bank.Files, settings, outFolder);
    if (!WriteLayout(layout, outFolder, error))
        return fail(error);

    // On Windows standard output in text mode turns "\n" into "\r\n" by itself, so leaving the
    // "\r" in would produce "\r\r\n".
    std::fputs(layout.OptionLines.toUtf8().replace("\r\n", "\n").constData(), stdout);
    // Counts source questions, not converted ones: of 10 read with 2 skipped, 8 were moved, even
    // if those 8 became 11 test questions.
    const qint64 moved = bank.Questions.size() - skipped.size();
    // The folder and the test names are filled in last and in one call, so a "%2" inside a folder
    // name is not taken for a placeholder.
    QString summary = QStringLiteral("tutor-import: %1 %2 из %3 в %4 (%5)")
                          .arg(PluralForm(moved, QStringLiteral("перенесён"), QStringLiteral("перенесены"), QStringLiteral("перенесено")),
                               CountOf(moved, QStringLiteral("вопрос"), QStringLiteral("вопроса"), QStringLiteral("вопросов")))
                          .arg(bank.Questions.size())
                          .arg(QDir::toNativeSeparators(outFolder), layout.TestFiles.join(QStringLiteral(", ")));
    if (!warned.isEmpty())
        summary += QStringLiteral(", ")
                   + CountOf(warned.size(), QStringLiteral("предупреждение"), QStringLiteral("предупреждения"), QStringLiteral("предупреждений"));
    printLine(stderr, summary + QStringLiteral("; строки для options.txt — в %1").arg(layout.OptionsFile));
    // Warnings do not change the exit code, since the questions they concern were carried over.
    return skipped.isEmpty() ? kExitAll : kExitSkipped;
}
