#include "skDescription.h"

#include <QHash>
#include <functional>

#include "skTypeKeys.h"
#include "uCourseContent.h"
#include "uIniFiles.h"

QString TDescriptionSection::value(const QString &key) const
{
    for (const TDescriptionKey &entry : keys) {
        if (entry.hasEquals && entry.name.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return {};
}

int TDescriptionSection::keyLine(const QString &key) const
{
    for (const TDescriptionKey &entry : keys) {
        if (key.isEmpty() ? !entry.hasEquals : entry.hasEquals && entry.name.compare(key, Qt::CaseInsensitive) == 0)
            return entry.line;
    }
    return 0;
}

bool TDescriptionSection::has(const QString &key) const
{
    for (const TDescriptionKey &entry : keys) {
        if (entry.hasEquals && entry.name.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList TDescriptionSection::keyNames() const
{
    QStringList names;
    names.reserve(keys.size());
    for (const TDescriptionKey &entry : keys)
        names.append(entry.name);
    return names;
}

QStringList TDescriptionSection::valueLines() const
{
    QStringList lines;
    lines.reserve(keys.size());
    for (const TDescriptionKey &entry : keys)
        lines.append(entry.hasEquals ? entry.name + u'=' + entry.value : entry.value);
    return lines;
}

std::shared_ptr<const TDescription> TDescription::Read(const TCourseContent &content, const QString &fileName)
{
    return FromIni(fileName, TPakIniFile(content, fileName));
}

std::shared_ptr<const TDescription> TDescription::FromLines(const QString &fileName, const QStringList &lines)
{
    TPakIniFile ini;
    ini.SetLines(lines);
    return FromIni(fileName, ini);
}

std::shared_ptr<const TDescription> TDescription::FromIni(const QString &fileName, const TPakIniFile &ini)
{
    auto model = std::make_shared<TDescription>();
    model->fileName = fileName;
    QHash<QString, int> first;
    for (const TPakIniFile::Section &read : ini.AllSections()) {
        TDescriptionSection section;
        section.name = read.name;
        section.lower = read.name.toLower();
        section.line = read.fileLine;
        for (const TPakIniFile::Line &line : read.lines)
            section.keys.append({line.key, line.value, line.fileLine, line.hasEquals});
        section.type = section.value(QStringLiteral("type")).toLower();
        section.master = section.value(QStringLiteral("master")).toLower();
        const auto earlier = first.constFind(section.lower);
        if (earlier != first.cend())
            section.firstOfName = *earlier;
        else
            first.insert(section.lower, int(model->sections.size()));
        model->sections.append(section);
    }
    model->m_index = std::move(first);
    model->workOutOrder();
    return model;
}

const TDescriptionSection *TDescription::section(const QString &name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : &sections.at(index);
}

int TDescription::indexOf(const QString &name) const
{
    return m_index.value(name.trimmed().toLower(), -1);
}

int TDescription::lineOf(const QString &sectionName, const QString &key) const
{
    const TDescriptionSection *found = section(sectionName);
    if (!found)
        return 0;
    const int line = key.isEmpty() ? 0 : found->keyLine(key);
    return line > 0 ? line : found->line;
}

// The loader's passes, run on the names alone. Every section of the file takes part, a repeated
// name too: it is read as the first section of that name, as every read by name finds that one.
void TDescription::workOutOrder()
{
    struct Entry {
        int section; // the first of its name: the one whose keys build it
        QString lower;
    };
    QList<Entry> entries;
    for (int i = 0; i < sections.size(); ++i) {
        const int first = sections.at(i).firstOfName >= 0 ? sections.at(i).firstOfName : i;
        entries.append({first, sections.at(i).lower});
    }
    const auto typeOf = [this](const Entry &entry) -> const QString & { return sections.at(entry.section).type; };
    const auto masterOf = [this](const Entry &entry) -> const QString & { return sections.at(entry.section).master; };

    // Forms first: they make the page every other object lands on.
    for (qsizetype i = 0; i < entries.size();) {
        if (typeOf(entries.at(i)) != QLatin1String("form")) {
            ++i;
            continue;
        }
        formName = entries.at(i).lower;
        order.append({TCreationStep::Form, entries.takeAt(i).section, -1});
    }
    // Without a form there is no page: the loader stops after the forms.
    if (formName.isEmpty())
        return;

    // Menus next, so that every later object can name them.
    for (qsizetype i = 0; i < entries.size();) {
        if (typeOf(entries.at(i)) == QLatin1String("pop_menu"))
            order.append({TCreationStep::Menu, entries.takeAt(i).section, -1});
        else
            ++i;
    }

    // Each child is taken afresh from the front of the list: placing a grandchild removes
    // entries, and a child written before its master is still found.
    const std::function<void(int, const QString &)> makeChildren = [&](int parentStep, const QString &master) {
        for (;;) {
            qsizetype i = 0;
            while (i < entries.size() && masterOf(entries.at(i)) != master)
                ++i;
            if (i >= entries.size())
                return;
            const Entry entry = entries.takeAt(i);
            order.append({TCreationStep::Page, entry.section, parentStep});
            if (IsContainerType(typeOf(entry)))
                makeChildren(int(order.size() - 1), entry.lower);
        }
    };

    // Then every object of the page in file order, each followed by all it contains; a round
    // that places nothing leaves the rest over.
    qsizetype position = 0;
    bool progress = false;
    while (!entries.isEmpty()) {
        const Entry entry = entries.at(position);
        const QString &master = masterOf(entry);
        if (master.isEmpty() || master == formName) {
            entries.removeAt(position);
            order.append({TCreationStep::Page, entry.section, -1});
            progress = true;
            if (IsContainerType(typeOf(entry)))
                makeChildren(int(order.size() - 1), entry.lower);
        } else {
            ++position;
        }
        if (position >= entries.size()) {
            if (!progress && !entries.isEmpty()) {
                for (const Entry &left : std::as_const(entries))
                    leftovers.append(left.section);
                break;
            }
            position = 0;
            progress = false;
        }
    }
}
