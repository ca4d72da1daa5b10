// The check of one description file, done the way the loader reads it: the first of two equal
// sections wins, objects are made in the loader's order, and keys are those of the engine's table.
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include "skCommandSyntax.h"
#include "skDescription.h"
#include "skTypeKeys.h"
#include "uCourseCheckPrivate.h"
#include "uPaths.h"
#include "uValues.h"

namespace {

// One section of the file as the check uses it. A repeated section keeps its entry, marked
// duplicate and without type or master, so that positions match those in the model. The model
// pointer refers into m_model and is valid only as long as that is held.
struct TSection {
    QString name;
    QString lower;
    QString type;   // lower case
    QString master; // lower case
    int line = 0;
    bool duplicate = false;
    const TDescriptionSection *model = nullptr;
};

// Checks a single description file in one call of run(). The sections are copied from the loader's
// model first, then the form and the creation order are worked out, and only then are masters,
// keys and links compared with them. Findings go to the report; windows opened by form_show are
// collected in the caller's list.
class TDescriptionCheck {
public:
    TDescriptionCheck(TCheckReport &report, const QString &fileName, QList<TNamedFile> &opened)
        : m_report(report), m_file(fileName), m_opened(opened)
    {
    }
    void run();

private:
    void add(int line, const QString &message) { m_report.Add(m_file, line, message); }
    void readSections();
    void checkForms();
    void checkMaster(const TSection &section, int index);
    void checkLeftovers();
    void checkKeys(const TSection &section);
    void checkValue(const TSection &section, const TKeyRule &rule, const QString &key, const QString &value, int line);
    void checkLink(const TSection &section, const TKeyRule &rule, const QString &key, const QString &value, int line);
    void checkFile(const QString &key, const QString &name, int line);
    void checkCommand(const QString &value, int line);
    const TSection *find(const QString &name) const;

    TCheckReport &m_report;
    QString m_file;
    QList<TNamedFile> &m_opened;
    // Holds the sections that the model pointers in m_sections refer to, so it has to stay
    // unchanged once readSections has run.
    std::shared_ptr<const TDescription> m_model;
    // Has the same indexes as m_model->sections, and does not grow after readSections, because
    // find() hands out pointers into it.
    QList<TSection> m_sections;
    // Filled by checkMaster and read by checkLeftovers, so that one wrong master gives one
    // message.
    QSet<QString> m_masterReported; // lower-case names whose master line has a message
    // The first form of the file, or empty when there is none. A master that equals it needs no
    // further check.
    QString m_formName; // lower case
    // A name that is absent here belongs to an object that is not made at all.
    QHash<QString, int> m_created; // lower-case name -> place in the creation order
};

bool isIdentifier(const QString &name)
{
    // Only Latin letters count, so a section named in Cyrillic is reported.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// True when the call ends without an EConvertError. Any other exception passes through to the
// caller.
template <typename Parse>
bool parses(Parse parse)
{
    try {
        parse();
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// The parser's own words for a value it refuses.
template <typename Parse>
QString refusal(Parse parse)
{
    try {
        parse();
        return {};
    } catch (const EConvertError &error) {
        return error.message();
    }
}

// The order of the steps carries the result: checkForms sets m_formName for checkMaster, m_created
// must be complete before the first master or link is compared, and checkLeftovers needs every
// message that checkMaster has noted.
void TDescriptionCheck::run()
{
    m_report.CurrentFile = m_file;
    m_report.CurrentLine = 0;
    // Read through the check's own archive; a file it cannot read is a finding of the current place.
    m_model = TDescription::FromLines(m_file, m_report.ReadLines(m_file));
    readSections();
    if (m_sections.isEmpty()) {
        add(0, QStringLiteral("нет ни одного раздела: окно останется пустым"));
        return;
    }
    checkForms();
    // The loader's own order: where each object is made, and which are never made.
    for (int step = 0; step < m_model->order.size(); ++step)
        m_created.insert(m_model->sections.at(m_model->order.at(step).section).lower, step);
    for (int i = 0; i < m_sections.size(); ++i) {
        const TSection &section = m_sections.at(i);
        // The program reads only the first section of a name, so findings about the keys of a
        // repeated one would concern text without effect.
        if (section.duplicate)
            continue;
        if (section.type.isEmpty()) {
            add(section.line, QStringLiteral("у раздела [%1] нет ключа type").arg(section.name));
            continue;
        }
        // The rules for keys are looked up by type, so with an unknown type every key would be
        // reported; one message about the type stands for them all.
        if (!IsKnownType(section.type)) {
            add(section.model->keyLine(QStringLiteral("type")),
                QStringLiteral("у раздела [%1] неизвестный тип '%2'").arg(section.name, section.type));
            continue;
        }
        checkMaster(section, i);
        checkKeys(section);
    }
    checkLeftovers();
}

void TDescriptionCheck::readSections()
{
    for (const TDescriptionSection &read : std::as_const(m_model->sections)) {
        TSection section;
        section.name = read.name;
        section.lower = read.lower;
        section.line = read.line;
        // The loop variable is a reference into the model's list, so this address outlives the
        // loop.
        section.model = &read;
        // firstOfName is the index of the earlier section with the same name. That one is already
        // in m_sections, since every section is appended in order: if the third repeats the first,
        // firstOfName is 0 and the message shows the line of m_sections.at(0).
        if (read.firstOfName >= 0) {
            section.duplicate = true;
            add(section.line, QStringLiteral("раздел [%1] повторяет раздел строки %2; программа читает только первый")
                                  .arg(section.name).arg(m_sections.at(read.firstOfName).line));
        } else {
            section.type = read.type.trimmed();
            section.master = read.master.trimmed();
            if (!isIdentifier(section.name))
                add(section.line, QStringLiteral("имя раздела [%1] не идентификатор (буквы, цифры и '_', "
                                                 "не с цифры)").arg(section.name));
        }
        m_sections.append(section);
    }
}

void TDescriptionCheck::checkForms()
{
    for (const TSection &section : std::as_const(m_sections)) {
        if (section.duplicate || section.type != QLatin1String("form"))
            continue;
        // The first form in the file is kept, and each later one gets a message without replacing
        // it.
        if (m_formName.isEmpty())
            m_formName = section.lower;
        else
            add(section.line, QStringLiteral("раздел [%1] - вторая форма; в описании она одна").arg(section.name));
    }
    if (m_formName.isEmpty())
        add(0, QStringLiteral("нет раздела type=form: объектам негде разместиться"));
}

// Looks a section up by name without regard to case or surrounding blanks, and passes over
// duplicates as the program does. The result points into m_sections, which checkMaster uses to
// work out its position; it is null when the name is unknown.
const TSection *TDescriptionCheck::find(const QString &name) const
{
    const QString lower = name.trimmed().toLower();
    for (const TSection &section : m_sections)
        if (!section.duplicate && section.lower == lower)
            return &section;
    return nullptr;
}

// Tests the master line in order: does the section exist, can its type hold objects, does it come
// earlier in the file. Only the first failure is reported. The first two are noted in
// m_masterReported, because they already explain why the object is not made.
void TDescriptionCheck::checkMaster(const TSection &section, int index)
{
    // The form and the menus are made before any master is looked at.
    if (section.type == QLatin1String("form") || section.type == QLatin1String("pop_menu"))
        return;
    if (section.master.isEmpty() || section.master == m_formName)
        return;
    const int line = section.model->keyLine(QStringLiteral("master"));
    // Read again from the model because section.master is in lower case, and the message should
    // show the name as written.
    const QString master = section.model->value(QStringLiteral("master")).trimmed();
    // The distance of the target from the start of m_sections is its index. A section at index 1
    // whose master is at index 3 gets the order message, provided it is made at all.
    const TSection *target = find(section.master);
    if (!target) {
        add(line, QStringLiteral("master '%1' не называет ни одного раздела этого файла").arg(master));
        m_masterReported.insert(section.lower);
    } else if (!IsContainerType(target->type)) {
        add(line, QStringLiteral("master '%1' имеет тип %2, который не содержит объектов").arg(master, target->type));
        m_masterReported.insert(section.lower);
    } else if (int(target - m_sections.constData()) > index && m_created.contains(section.lower)) {
        // A section that is never made at all hears that from the leftovers instead.
        add(line, QStringLiteral("master '%1' идёт после этого раздела; раздел должен следовать за своим master").arg(master));
    }
}

// Objects the loader never makes for a reason the master line does not show by itself: a master
// that is left over in its turn, or masters that contain each other.
void TDescriptionCheck::checkLeftovers()
{
    QSet<int> seen;
    for (const int index : std::as_const(m_model->leftovers)) {
        const TSection &section = m_sections.at(index);
        // Passes over sections whose trouble is already reported, by their master line or by their
        // unknown type. If A names B as master and B names a missing section, B has its message
        // from checkMaster and only A is reported here; if A and B name each other, both are.
        if (seen.contains(index) || m_masterReported.contains(section.lower) || !IsKnownType(section.type))
            continue;
        seen.insert(index);
        add(section.model->keyLine(QStringLiteral("master")),
            QStringLiteral("объект [%1] не будет создан: его master '%2' сам не создаётся")
                .arg(section.name, section.model->value(QStringLiteral("master")).trimmed()));
    }
}

// Checks each different key of a section once, without regard to case. The value comes from the
// model by key name, so it is the one the program reads even when the key is repeated.
void TDescriptionCheck::checkKeys(const TSection &section)
{
    QSet<QString> seen;
    for (const TDescriptionKey &entry : std::as_const(section.model->keys)) {
        const QString &keyName = entry.name;
        const QString key = keyName.toLower();
        // A repeated key reads the first value; the first line says everything there is to say.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const int line = section.model->keyLine(keyName);
        // An empty name stands for a line without '=', which has no rule to look up.
        if (key.isEmpty()) {
            add(line, QStringLiteral("строка без '=' в разделе [%1] не является ключом").arg(section.name));
            continue;
        }
        const std::optional<TKeyRule> rule = FindKeyRule(section.type, key);
        if (!rule) {
            add(line, QStringLiteral("у типа %1 нет ключа '%2'").arg(section.type, keyName));
            continue;
        }
        checkValue(section, *rule, keyName, section.model->value(keyName), line);
    }
    // Keys that must be present cannot be found by walking those that are. A menu passes with
    // glob_action alone or with caption and action together; caption by itself is reported.
    if (section.type == QLatin1String("pop_menu")) {
        const auto has = [&](const char *key) { return section.model->has(QLatin1String(key)); };
        if (!has("glob_action") && (!has("caption") || !has("action")))
            add(section.line, QStringLiteral("меню [%1] нужны caption и action (или glob_action)").arg(section.name));
    }
}

// Tests a value by the kind its rule gives it. Where ParseKeyArg can judge the value it is called
// and a refusal becomes the message, so the check does not need a second description of the
// syntax.
void TDescriptionCheck::checkValue(const TSection &section, const TKeyRule &rule, const QString &key,
                                   const QString &value, int line)
{
    const QString shown = QStringLiteral("%1=%2").arg(key, value);
    switch (rule.value) {
    case TKeyValue::Text:
        break;
    case TKeyValue::Integer:
        CheckValueRange(m_report, m_file, line, key, value);
        // Two different failures end here. If the text is a valid integer, the rule itself refuses
        // the number and the parser's own message is shown; otherwise, as with "abc", the text is
        // no integer at all.
        if (!parses([&] { ParseKeyArg(rule, value); })) {
            if (parses([&] { StrToInt(value); }))
                add(line, QStringLiteral("%1: %2; загрузка окна на этом остановится")
                              .arg(shown, refusal([&] { ParseKeyArg(rule, value); })));
            else
                add(line, QStringLiteral("%1: '%2' не целое число").arg(shown, value));
        }
        break;
    case TKeyValue::Size:
        // A percentage passes this call without a message, because it does not read as a plain
        // number; ParseKeyArg then decides whether it is well formed.
        CheckValueRange(m_report, m_file, line, key, value);
        if (!parses([&] { ParseKeyArg(rule, value); }))
            add(line, QStringLiteral("%1: '%2' не целое число и не процент").arg(shown, value));
        break;
    case TKeyValue::Boolean: {
        // Accepts the same words as ParseBool, which returns the default for anything else. The
        // message therefore names the default of the rule.
        const QString word = value.trimmed().toLower();
        if (word != QLatin1String("true") && word != QLatin1String("false") && word != QLatin1String("1")
            && word != QLatin1String("0"))
            add(line, QStringLiteral("%1: '%2' не true, false, 1 или 0; программа возьмёт %3")
                          .arg(shown, value, rule.defaultOn ? QStringLiteral("true") : QStringLiteral("false")));
        break;
    }
    case TKeyValue::Colour:
        if (!parses([&] { ParseKeyArg(rule, value); }))
            add(line, QStringLiteral("%1: '%2' не является цветом").arg(shown, value));
        break;
    case TKeyValue::Font: {
        if (parses([&] { ParseKeyArg(rule, value); }))
            break;
        // The font's own reader refused it; say which field.
        QString rest = value;
        const QString star = QStringLiteral("*");
        // Drops the first field; each call shortens rest, so size and colour must be taken in this
        // order. When "Arial*12x*$FF" is refused, the size "12x" is blamed. An empty size is not
        // blamed, and whatever is not the size is put down to the colour.
        SplitFirst(rest, star);
        const QString size = SplitFirst(rest, star);
        const QString colour = SplitFirst(rest, star);
        if (!size.isEmpty() && !parses([&] { StrToInt(size); }))
            add(line, QStringLiteral("%1: размер шрифта '%2' не целое число").arg(shown, size));
        else
            add(line, QStringLiteral("%1: цвет шрифта '%2' не является цветом").arg(shown, colour));
        break;
    }
    case TKeyValue::TextAlign: {
        static const QStringList names{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                       QStringLiteral("centre")};
        // An empty text alignment is accepted, unlike an empty value of the Align kind below.
        if (!value.isEmpty() && !names.contains(value.trimmed().toLower()))
            add(line, QStringLiteral("%1: '%2' не выравнивание текста (left, right, center); программа выровняет по центру")
                          .arg(shown, value));
        break;
    }
    case TKeyValue::Align: {
        static const QStringList names{QStringLiteral("none"),  QStringLiteral("top"),   QStringLiteral("bottom"),
                                       QStringLiteral("left"),  QStringLiteral("right"), QStringLiteral("client"),
                                       QStringLiteral("custom")};
        if (!names.contains(value.trimmed().toLower()))
            add(line, QStringLiteral("%1: '%2' не выравнивание (none, top, bottom, left, right, client, custom)")
                          .arg(shown, value));
        break;
    }
    case TKeyValue::Placement:
        if (!parses([&] { ParseKeyArg(rule, value); }))
            add(line, QStringLiteral("%1: расположение - четыре поля через один пробел, каждое целое число или '*'")
                          .arg(shown));
        break;
    case TKeyValue::Cursor:
        if (!parses([&] { ParseKeyArg(rule, value); }))
            add(line, QStringLiteral("%1: '%2' не имя и не номер курсора").arg(shown, value));
        break;
    case TKeyValue::Command:
        checkCommand(value, line);
        break;
    case TKeyValue::Object:
    case TKeyValue::ObjectList:
        checkLink(section, rule, key, value, line);
        break;
    case TKeyValue::File:
        // For a required file an empty value is an error too, while checkFile lets it pass. In an
        // html section the part after '#' is cut from an optional file before the search, as it is
        // a place in the page.
        if (rule.required && (value.trimmed().isEmpty() || !m_report.FileExists(value)))
            add(line, QStringLiteral("%1: файл '%2' не найден, и загрузка окна на этом остановится").arg(key, value));
        else
            checkFile(key, section.type == QLatin1String("html") ? value.section(u'#', 0, 0) : value, line);
        // Existence and place are separate questions: a file that exists outside the course gets
        // only this message, and a missing one with "..\" steps that lead out can get both.
        CheckFileBoundary(m_report, m_file, line, key, value.section(u'#', 0, 0));
        break;
    case TKeyValue::DiskFile:
        // Asks the disk directly instead of m_report.FileExists, because this kind of value needs
        // a real file in the folder. An empty value passes.
        if (!value.isEmpty() && !DiskFileExists(PathIn(m_report.Folder(), value)))
            add(line, QStringLiteral("%1: файла '%2' нет на диске в папке программы").arg(shown, value));
        break;
    case TKeyValue::FieldList:
        // The rule lists which '*' fields name files, counted from 1 as StarField does. A field
        // the value does not have reads as empty, and checkFile ignores it.
        for (const int field : rule.fileFields)
            checkFile(key, StarField(value, field), line);
        break;
    }
}

void TDescriptionCheck::checkLink(const TSection &section, const TKeyRule &rule, const QString &key,
                                  const QString &value, int line)
{
    // The names in a list only have to exist in this file; their type and creation order are not
    // compared. Empty parts, as in "a;;b", are skipped.
    if (rule.value == TKeyValue::ObjectList) {
        for (const QString &name : value.split(u';', Qt::SkipEmptyParts)) {
            if (!name.trimmed().isEmpty() && !find(name))
                add(line, QStringLiteral("%1 называет '%2', а такого раздела в этом файле нет").arg(key, name.trimmed()));
        }
        return;
    }
    if (value.trimmed().isEmpty())
        return;
    // A single link is tested for existence, then type, then order. The order counts only when
    // both objects are made: if the section is made at step 2 and its target at step 5, the target
    // is not there yet when the link is set.
    const TSection *target = find(value);
    if (!target) {
        add(line, QStringLiteral("%1 называет '%2', а такого раздела в этом файле нет").arg(key, value));
    } else if (target->type != rule.target) {
        add(line, QStringLiteral("%1 называет '%2' типа %3, а нужен %4").arg(key, value, target->type, rule.target));
    } else if (m_created.contains(section.lower) && m_created.contains(target->lower)
               && m_created.value(target->lower) > m_created.value(section.lower)) {
        add(line, QStringLiteral("%1 называет '%2', который создаётся только после [%3]; связь останется пустой")
                      .arg(key, value, section.name));
    }
}

void TDescriptionCheck::checkFile(const QString &key, const QString &name, int line)
{
    if (name.trimmed().isEmpty() || m_report.FileExists(name))
        return;
    add(line, QStringLiteral("%1: файл '%2' не найден").arg(key, name));
}

void TDescriptionCheck::checkCommand(const QString &value, int line)
{
    // Takes the raw text and parses it itself, so its findings do not depend on the loop below.
    CheckCommandBoundary(m_report, m_file, line, value);
    const TSkCommand commands(value);
    for (const RCommand &command : commands.Items) {
        // Only the main window may end the program; in any other window a close button that does
        // so throws away whatever the pupil has not checked yet.
        if (command.Name == QLatin1String("form_close") && command.Params.isEmpty()
            && m_file.compare(QLatin1String("struct_main.txt"), Qt::CaseInsensitive) != 0)
            add(line, QStringLiteral("form_close без кода закрывает всю программу, а не только это окно; "
                                     "укажите код, например form_close*1"));
        if (command.Name != QLatin1String("form_show"))
            continue;
        // The parameter is read as written: an open_file(...) parameter would ask the user.
        const QString target = command.Params.value(0);
        if (target.startsWith(QLatin1String("open_file("), Qt::CaseInsensitive))
            continue;
        // Only noted here with the place it was named at; the caller decides what to do with the
        // file. A form_show without a parameter adds nothing.
        if (!target.isEmpty())
            m_opened.append({target, m_file, line});
    }
}

} // namespace

// Makes a fresh check for each file, so no names or creation steps carry over from one description
// to the next. The opened list is only added to, which lets the caller gather the windows of
// several files in it.
void CheckDescriptionFile(TCheckReport &report, const QString &fileName, QList<TNamedFile> &opened)
{
    TDescriptionCheck(report, fileName, opened).run();
}
