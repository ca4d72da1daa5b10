/*
 * Parses INI text into sections kept in memory and loads plain lists and texts with the same
 * decoding. Bytes pass through DecodeText and SplitLines to SetLines, the one place that parses.
 * The reads by section name then go through find, so they see only the first of several sections
 * with equal names, while ReadSections lists them all.
 */
#include "uIniFiles.h"

#include "uCourseContent.h"
#include "uTextCodec.h"

void TPakIniFile::LoadFromPackFile(const TCourseContent &content, const QString &fileName)
{
    LoadFromPack(content.loadReported(fileName));
}

void TPakIniFile::LoadFromPack(const QByteArray &bytes)
{
    SetLines(SplitLines(DecodeText(bytes)));
}

void TPakIniFile::SetLines(const QStringList &lines)
{
    // The index holds positions in m_sections, so the two are emptied and filled together.
    m_sections.clear();
    m_index.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const int fileLine = int(i + 1);
        // "[ Main ]" opens the section "Main". A line without the closing bracket, such as
        // "[Main", is kept as an ordinary line of the current section.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}, fileLine});
            // The first of two equal names is the one reads find.
            const QString key = m_sections.last().name.toLower();
            if (!m_index.contains(key))
                m_index.insert(key, int(m_sections.size() - 1));
            continue;
        }
        if (m_sections.isEmpty())
            continue; // lines before the first section belong to none
        Line entry;
        entry.fileLine = fileLine;
        // Only the first "=" separates: "a = b=c" gives the key "a" and the value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) {
            entry.key = line.left(equals).trimmed();
            entry.value = line.mid(equals + 1).trimmed();
            entry.hasEquals = true;
        } else {
            // The key stays empty, and hasEquals tells this line from one like "=text", whose key
            // is empty too.
            entry.value = line;
        }
        m_sections.last().lines.append(entry);
    }
}

// The pointer leads into m_sections and holds only until the next SetLines.
const TPakIniFile::Section *TPakIniFile::find(const QString &section) const
{
    const auto found = m_index.constFind(section.toLower());
    return found == m_index.cend() ? nullptr : &m_sections.at(*found);
}

QStringList TPakIniFile::ReadSections() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

QStringList TPakIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *found = find(section)) {
        // A line without "=" adds an empty name, so the positions match those of
        // ReadSectionValues.
        for (const Line &line : found->lines)
            keys.append(line.key);
    }
    return keys;
}

QStringList TPakIniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    if (const Section *found = find(section)) {
        // Rebuilt from the trimmed parts, so "a = b" comes back as "a=b".
        for (const Line &line : found->lines)
            values.append(line.hasEquals ? line.key + u'=' + line.value : line.value);
    }
    return values;
}

QString TPakIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *found = find(section)) {
        for (const Line &line : found->lines) {
            // Without the hasEquals test an empty key would match lines that have no "=". A key
            // present with no value returns empty text, not the default.
            if (line.hasEquals && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return line.value;
        }
    }
    return defaultValue;
}

bool TPakIniFile::SectionExists(const QString &section) const
{
    return find(section) != nullptr;
}

bool TPakIniFile::ValueExists(const QString &section, const QString &key) const
{
    if (const Section *found = find(section)) {
        for (const Line &line : found->lines) {
            if (line.hasEquals && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

int TPakIniFile::SectionLine(const QString &section) const
{
    const Section *found = find(section);
    return found ? found->fileLine : 0;
}

QStringList LoadList(const TCourseContent &content, const QString &fileName)
{
    return SplitLines(DecodeText(content.loadReported(fileName)));
}

QString LoadText(const TCourseContent &content, const QString &fileName)
{
    return JoinLines(LoadList(content, fileName));
}
