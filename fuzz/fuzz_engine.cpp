// The interface engine whole: a description made from the key table (random types, keys, values,
// orders, masters, missing and repeated sections) is loaded into an offscreen window, laid out,
// shown, and some of its actions are run. Nothing may crash or hang, and an object the engine
// leaves out is always told in a message.
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

#include "fuzzsupport.h"
#include "skForm.h"
#include "skKeyTable.h"
#include "skUseStract.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {

QStringList types;
int messageCount = 0;

class TCountedMessages final : public TMessages {
public:
    void Show(const QString &, MessageKind) override { ++messageCount; }
    bool Ask(const QString &text) override { return TMessages::StandardError().Ask(text); }
};

const QString descriptionName = QStringLiteral("struct_fuzz.txt");
QString folderPath;

// Types whose objects hold a browser engine: a page load per input would slow the target a
// hundredfold, and the page side is fuzzed with the question pages.
const QSet<QString> browserTypes = {QStringLiteral("html"), QStringLiteral("html_grid"),
                                    QStringLiteral("list_img"), QStringLiteral("flash")};
// Types that make no placed object, so no widget of their name is looked for.
const QSet<QString> unplacedTypes = {QStringLiteral("form"), QStringLiteral("none"), QStringLiteral("hot_key"),
                                     QStringLiteral("pop_menu")};

const QStringList sectionNames = {QStringLiteral("f"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("B"), QStringLiteral("Урок")};

template <typename T>
const T &pick(FuzzedDataProvider &in, const QList<T> &list)
{
    return list.at(in.ConsumeIntegralInRange<qsizetype>(0, list.size() - 1));
}

QString rawText(FuzzedDataProvider &in, size_t length)
{
    const std::string bytes = in.ConsumeRandomLengthString(length);
    return DecodeText(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// Words that change nothing outside the window: no program started, no modal window, no dialog,
// no wallpaper, no printing. Unknown words go to the host, which ignores them.
QString command(FuzzedDataProvider &in)
{
    static const QStringList words = {
        QStringLiteral("label*%1*Готово"), QStringLiteral("visible*%1*false"), QStringLiteral("visible*%1*true"),
        QStringLiteral("enabled*%1*0"), QStringLiteral("panel_show_or_hide*%1"),
        QStringLiteral("parpanel_show_or_hide*%1"), QStringLiteral("button_show_or_hide*%1"),
        QStringLiteral("spbutton_show_or_hide*%1"), QStringLiteral("split_show_or_hide*%1"),
        QStringLiteral("click_but*%1"), QStringLiteral("click_spbut*%1"), QStringLiteral("spbutton_down*%1"),
        QStringLiteral("tree_go*%1*1"), QStringLiteral("tree_next*%1"), QStringLiteral("tree_prev*%1"),
        QStringLiteral("tree_back*%1"), QStringLiteral("tree_expand*%1"), QStringLiteral("treeex_check_all*%1"),
        QStringLiteral("treeex_next*%1"), QStringLiteral("img_load*%1*pic.bmp"), QStringLiteral("img_visible*%1"),
        QStringLiteral("combo_load*%1*list.txt"), QStringLiteral("tree_add_favorite*%1"),
        QStringLiteral("menu_del_favore*%1"), QStringLiteral("form_maxi"), QStringLiteral("form_mini"),
        QStringLiteral("go_examen"), QStringLiteral("%1")};
    QStringList commands;
    const int count = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i)
        commands << pick(in, words).arg(pick(in, sectionNames));
    return commands.join(QStringLiteral("//"));
}

QString number(FuzzedDataProvider &in)
{
    static const QStringList values = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-7"),
                                       QStringLiteral("40"), QStringLiteral("300"), QStringLiteral("2147483647"),
                                       QStringLiteral("-2147483648"), QStringLiteral("99999999999"), QStringLiteral("")};
    return pick(in, values);
}

QString valueFor(FuzzedDataProvider &in, const TKeyRule &rule)
{
    // Now and then a value of no kind at all: every key must refuse garbage with a message.
    if (in.ConsumeIntegralInRange(0, 9) == 0)
        return rawText(in, 16);
    const QString name = pick(in, sectionNames);
    switch (rule.value) {
    case TKeyValue::Integer:
        return number(in);
    case TKeyValue::Size:
        return in.ConsumeBool() ? number(in) : number(in) + u'%';
    case TKeyValue::Boolean:
        return pick(in, QStringList{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                    QStringLiteral("0"), QStringLiteral("да")});
    case TKeyValue::Colour:
        return pick(in, QStringList{QStringLiteral("#FF0000"), QStringLiteral("00FF00"), QStringLiteral("$0000FF"),
                                    QStringLiteral(""), QStringLiteral("#12"), QStringLiteral("zz")});
    case TKeyValue::Font:
        return pick(in, QStringList{QStringLiteral("Arial*12*#000080*bi"), QStringLiteral("Arial*0"),
                                    QStringLiteral("*-3**u"), QStringLiteral("Times*x"), QStringLiteral("")});
    case TKeyValue::TextAlign:
        return pick(in, QStringList{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                    QStringLiteral("middle")});
    case TKeyValue::Align:
        return pick(in, QStringList{QStringLiteral("none"), QStringLiteral("top"), QStringLiteral("bottom"),
                                    QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("client"),
                                    QStringLiteral("custom"), QStringLiteral("up")});
    case TKeyValue::Placement:
        return pick(in, QStringList{QStringLiteral("* * * *"), QStringLiteral("10 10 * *"), QStringLiteral("0 0 0 0"),
                                    QStringLiteral("* 5 5 *"), QStringLiteral("1 2 3"), QStringLiteral("a b c d")});
    case TKeyValue::Cursor:
        return pick(in, QStringList{QStringLiteral("crHandPoint"), QStringLiteral("-21"), QStringLiteral("1"),
                                    QStringLiteral("crNothing")});
    case TKeyValue::Command:
        return command(in);
    case TKeyValue::Object:
    case TKeyValue::ObjectList:
        return in.ConsumeBool() ? name : name + u';' + pick(in, sectionNames);
    case TKeyValue::File:
    case TKeyValue::DiskFile:
        return pick(in, QStringList{QStringLiteral("pic.bmp"), QStringLiteral("list.txt"), QStringLiteral("none.txt"),
                                    QStringLiteral("..\list.txt"), QStringLiteral("")});
    case TKeyValue::FieldList:
        return pick(in, QStringList{QStringLiteral("pic.bmp"), QStringLiteral("pic.bmp*list.txt"),
                                    QStringLiteral("big*skin.qss"), QStringLiteral("pic.bmp*1*2")});
    case TKeyValue::Text:
        break;
    }
    return rawText(in, 12);
}

QList<TKeyRule> rulesOf(const QString &type)
{
    return CommonKeyRules(type) + SharedKeyRules(type) + OwnKeyRules(type);
}

struct TSection {
    QString name;
    QString type;
    QString master;
};

// The description's text and the sections it holds, in file order.
QString makeDescription(FuzzedDataProvider &in, QList<TSection> &sections)
{
    QString text;
    const int count = in.ConsumeIntegralInRange(1, 10);
    for (int i = 0; i < count; ++i) {
        TSection section;
        // Most descriptions start with their form; some have none, some two.
        section.name = i == 0 && in.ConsumeIntegralInRange(0, 7) != 0 ? QStringLiteral("f") : pick(in, sectionNames);
        section.type = i == 0 && section.name == QLatin1String("f") ? QStringLiteral("form") : pick(in, types);
        if (in.ConsumeIntegralInRange(0, 15) == 0)
            section.type = in.ConsumeBool() ? section.type.toUpper() : QStringLiteral("bogus");
        if (in.ConsumeBool())
            section.master = pick(in, sectionNames);
        text += u'[' + section.name + QStringLiteral("]\r\n");
        if (in.ConsumeIntegralInRange(0, 15) != 0)
            text += QStringLiteral("type=") + section.type + QStringLiteral("\r\n");
        if (!section.master.isEmpty())
            text += QStringLiteral("master=") + section.master + QStringLiteral("\r\n");
        const QList<TKeyRule> rules = rulesOf(section.type.toLower());
        const int keys = rules.isEmpty() ? 0 : in.ConsumeIntegralInRange(0, 6);
        for (int k = 0; k < keys; ++k) {
            const TKeyRule &rule = pick(in, rules);
            text += rule.key + u'=' + valueFor(in, rule) + QStringLiteral("\r\n");
        }
        if (in.ConsumeIntegralInRange(0, 15) == 0)
            text += rawText(in, 20) + QStringLiteral("\r\n");
        sections.append(section);
    }
    return text;
}

// Sections the engine is bound to place: of a placed type, named once, in no master or in a form.
QStringList expectedObjects(const QList<TSection> &sections)
{
    QHash<QString, int> seen;
    for (const TSection &section : sections)
        ++seen[section.name.toLower()];
    QStringList names;
    for (const TSection &section : sections) {
        const QString type = section.type.toLower();
        if (seen.value(section.name.toLower()) == 1 && section.master.isEmpty() && IsKnownType(type)
            && !unplacedTypes.contains(type))
            names << section.name.toLower();
    }
    return names;
}

void writeFixtureFiles(const QString &folder)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(folder + QStringLiteral("/pic.bmp"), "BMP");
    writeFuzzFile(folder + QStringLiteral("/list.txt"), EncodeText(QStringLiteral("первая\r\nвторая\r\nтретья\r\n")));
    writeFuzzFile(folder + QStringLiteral("/skin.qss"), QByteArrayLiteral("QPushButton[skin=\"big\"] { color: red; }"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    initWidgetFuzzing();
    static TCountedMessages counted;
    static const TMessagesInUse inUse(counted);
    static QTemporaryDir folder;
    // The course sits one folder down, so that a name climbing out of it ("..\list.txt") is looked
    // for in a folder of the target's own: in the machine's temporary folder every such lookup
    // listed its thousands of entries, slowing each input a hundredfold and growing the memory.
    folderPath = folder.path() + QStringLiteral("/course");
    QDir().mkpath(folderPath);
    qputenv("XDG_CONFIG_HOME", (folderPath + QStringLiteral("/config")).toLocal8Bit());
    writeFixtureFiles(folderPath);
    SetProgramFolder(folderPath);
    for (const QString &type : KnownTypes())
        if (!browserTypes.contains(type))
            types << type;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    QList<TSection> sections;
    const QString description = makeDescription(in, sections);
    writeFuzzFile(folderPath + u'/' + descriptionName, EncodeText(description));
    // Reproducing a finding: FUZZ_PRINT=1 shows the description the input made.
    if (qEnvironmentVariableIsSet("FUZZ_PRINT"))
        fprintf(stderr, "%s\n", description.toUtf8().constData());

    messageCount = 0;
    auto form = std::make_unique<TfrmFORM>();
    auto engine = std::make_unique<TSkStract>(form.get(), descriptionName);
    engine->OnCommand = [](const TActionRequest &) {};
    engine->LoadDescription();

    if (messageCount == 0) {
        QSet<QString> made;
        for (QObject *object : engine->AllObjects())
            made.insert(object->objectName().toLower());
        for (const QString &name : expectedObjects(sections)) {
            if (!made.contains(name)) {
                fprintf(stderr, "object [%s] left out without a message in:\n%s\n", qPrintable(name),
                        description.toUtf8().constData());
                abort();
            }
        }
    }

    form->resize(in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(0, 900));
    form->show();
    QCoreApplication::processEvents();
    const QList<QObject *> objects = engine->AllObjects();
    const int actions = objects.isEmpty() ? 0 : in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < actions; ++i)
        engine->ControlActionEvent(pick(in, objects));
    if (in.ConsumeBool())
        engine->ExecuteCommandString(command(in));
    form->resize(in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(0, 900));
    QCoreApplication::processEvents();
    engine.reset();
    form.reset();
    // Objects deleted later by their owners go now, so no input leaves work for the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
