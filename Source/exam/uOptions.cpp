#include "uOptions.h"

#include "uCourseContent.h"
#include "uIniFiles.h"
#include "uPaths.h"

QString OptionValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

namespace {
// Runs one conversion and names the file and the key when it fails.
template <typename Convert>
void convertOption(const QString &fileName, const QStringList &lines, const QString &key, Convert convert)
{
    const QString value = OptionValue(lines, key);
    try {
        convert(value);
    } catch (const EConvertError &error) {
        throw EConvertError(QStringLiteral("%1: %2=%3\r\n%4").arg(fileName, key, value, error.message()));
    }
}
} // namespace

TTutorOptions ReadOptions(const TCourseContent &content, const QString &fileName)
{
    return ReadOptionsFromLines(LoadList(content, fileName), fileName);
}

TTutorOptions ReadOptionsFromLines(const QStringList &lines, const QString &fileName)
{
    TTutorOptions result;
    TDate &options = result.Options;
    const auto value = [&lines](const char *key) { return OptionValue(lines, QLatin1String(key)); };

    options.color_true = value("color_true");
    options.color_false = value("color_false");
    options.dir_info = value("dir_info");
    options.dir_test = value("dir_test");
    options.dir_journal = value("dir_journal");
    // Nothing draws with this colour; an empty value stands for black instead of failing the start.
    convertOption(fileName, lines, QStringLiteral("color_text"), [&](const QString &text) {
        options.color_text = text.isEmpty() ? 0 : ParseColor(text);
    });

    options.before_test = value("before_test");
    options.cReadLink = value("cReadLink");
    options.cSoundLink = value("cSoundLink");
    options.cAnsverTemplate = value("cAnsverTemplate");
    // The markup is put behind the '<' of the element it replaces, so its own first '<' goes.
    if (options.cAnsverTemplate.startsWith(u'<'))
        options.cAnsverTemplate.remove(0, 1);
    options.defTextAnsver = value("defTextAnsver");

    const QString folder = ProgramFolder();
    options.true_ansv = folder + value("true_ansv");
    options.false_ansv = folder + value("false_ansv");
    options.def_ansv = folder + value("def_ansv");

    try {
        result.TimerMinutes = StrToInt(value("timer"));
    } catch (const EConvertError &) {
        result.TimerMinutes = 0;
    }

    result.SearchInTest = ParseBool(value("search_in_test"), false);

    TArrayInt &tests = result.Tests;
    const QString sep = QStringLiteral(";");
    convertOption(fileName, lines, QStringLiteral("count_test"), [&](const QString &text) { tests.ParseCounts(text, sep); });
    tests.ParseFileNames(value("file_test"), sep);
    convertOption(fileName, lines, QStringLiteral("type_test"), [&](const QString &text) { tests.ParseTypes(text, sep); });
    convertOption(fileName, lines, QStringLiteral("need_title"), [&](const QString &text) { tests.ParseNeedTitles(text, sep); });
    convertOption(fileName, lines, QStringLiteral("from_test"), [&](const QString &text) { tests.ParseFromNos(text, sep); });
    convertOption(fileName, lines, QStringLiteral("to_test"), [&](const QString &text) { tests.ParseToNos(text, sep); });
    return result;
}
