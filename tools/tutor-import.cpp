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
#include "uTestWriter.h"

namespace {

constexpr int kExitAll = 0;
constexpr int kExitSkipped = 1;
constexpr int kExitFailure = 2;

const char kHelp[] =
    "Usage: tutor-import gift|moodle-xml INPUT OUT-FOLDER [--part A|B] [--variants N] [--count N]\n"
    "Turns the questions of a GIFT or Moodle XML file into test files of a course.\n"
    "\n"
    "OUT-FOLDER is the course's test folder (the option dir_test); it is made when missing.\n"
    "Into it go the test files quizA1.xml, quizA2.xml, ... (the fifth letter is the part),\n"
    "the question and report templates they name, header.htm and footer.htm when the folder\n"
    "has none, the pictures the questions carry (under img/), and options-import-A.txt with\n"
    "the lines dir_test, count_test, file_test, type_test, need_title, from_test and to_test\n"
    "that add the tests to options.txt (also printed on standard output). Files already in\n"
    "the folder are never overwritten; on any error nothing is written.\n"
    "\n"
    "Each category of the input becomes a variant (Ctrl+1 to Ctrl+9 in the program); more\n"
    "categories than --variants allows go to further test files.\n"
    "  --part A|B      the exam part the questions count for (default A)\n"
    "  --variants N    categories per test file, 1 to 9 (default 9)\n"
    "  --count N       questions drawn from each test file, at most as many as its smallest\n"
    "                  variant holds (the default)\n"
    "\n"
    "Exit status: 0 every question came in; 1 some were left out (each is listed on standard\n"
    "error with its place in the input and the reason); 2 wrong usage or input that cannot be\n"
    "read (reported as FILE:LINE: message), nothing written.\n";

void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

int usage(const QString &message)
{
    printLine(stderr, QStringLiteral("tutor-import: ") + message);
    printLine(stderr, QStringLiteral("Try 'tutor-import --help'."));
    return kExitFailure;
}

int fail(const QString &message)
{
    printLine(stderr, QStringLiteral("tutor-import: ") + message);
    return kExitFailure;
}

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
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kHelp, stdout);
        return kExitAll;
    }

    RImportSettings settings;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            positional.append(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args.at(++i);
        if (arg == QLatin1String("--part")) {
            const QString part = value.toUpper();
            if (part != QLatin1String("A") && part != QLatin1String("B"))
                return usage(QStringLiteral("--part must be A or B, not '%1'").arg(value));
            settings.Part = part.at(0);
        } else if (arg == QLatin1String("--variants")) {
            if (!readNumber(value, 1, 9, settings.Variants))
                return usage(QStringLiteral("--variants must be a number from 1 to 9, not '%1'").arg(value));
        } else if (arg == QLatin1String("--count")) {
            if (!readNumber(value, 1, 100000, settings.Count))
                return usage(QStringLiteral("--count must be a positive number, not '%1'").arg(value));
        } else {
            return usage(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    if (positional.size() != 3)
        return usage(QStringLiteral("expected FORMAT INPUT OUT-FOLDER"));
    const QString format = positional.at(0);
    const QString input = positional.at(1);
    const QString outFolder = positional.at(2);
    if (format != QLatin1String("gift") && format != QLatin1String("moodle-xml"))
        return usage(QStringLiteral("the format must be gift or moodle-xml, not '%1'").arg(format));

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(input, file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString inputName = QFileInfo(input).fileName();
    settings.Source = inputName;

    RImportBank bank;
    QString error;
    const bool read = format == QLatin1String("gift") ? ReadGift(inputName, bytes, bank, error)
                                                      : ReadMoodleXml(inputName, bytes, bank, error);
    if (!read)
        return fail(error);

    QList<RTutorQuestion> questions;
    QStringList skipped;
    for (const RImportQuestion &question : bank.Questions) {
        QString reason;
        const QList<RTutorQuestion> converted = ConvertQuestion(question, settings.Part, reason);
        if (converted.isEmpty())
            skipped.append(QStringLiteral("%1: «%2» — %3").arg(question.Where, question.Name, reason));
        questions += converted;
    }
    for (const QString &line : skipped)
        printLine(stderr, QStringLiteral("пропущен: ") + line);
    if (questions.isEmpty())
        return fail(QStringLiteral("%1: ни одного вопроса, который можно перенести; ничего не записано").arg(inputName));

    const RImportLayout layout = LayOutTests(questions, bank.Files, settings, outFolder);
    if (!WriteLayout(layout, outFolder, error))
        return fail(error);

    std::fputs(layout.OptionLines.toUtf8().replace("\r\n", "\n").constData(), stdout);
    printLine(stderr, QStringLiteral("tutor-import: %1 из %2 вопросов перенесены в %3 (%4); строки для options.txt — в %5")
                          .arg(bank.Questions.size() - skipped.size())
                          .arg(bank.Questions.size())
                          .arg(QDir::toNativeSeparators(outFolder), layout.TestFiles.join(QStringLiteral(", ")),
                               layout.OptionsFile));
    return skipped.isEmpty() ? kExitAll : kExitSkipped;
}
