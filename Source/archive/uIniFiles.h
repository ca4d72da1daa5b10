#pragma once
// The in-memory INI file every description file is read into, and the text loaders, all fed
// through a course's content. Nothing is cached: every call reads the file anew.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class TCourseContent;

class TPakIniFile {
public:
    TPakIniFile() = default;
    TPakIniFile(const TCourseContent &content, const QString &fileName) { LoadFromPackFile(content, fileName); }

    void LoadFromPackFile(const TCourseContent &content, const QString &fileName);
    void LoadFromPack(const QByteArray &bytes);
    void SetLines(const QStringList &lines); // replaces the whole content

    QStringList ReadSections() const;                             // file order, duplicates kept
    QStringList ReadSection(const QString &section) const;        // key names in file order
    QStringList ReadSectionValues(const QString &section) const;  // key=value lines in file order
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // 1-based line of the section header in the file that was read, 0 when unknown; for messages.
    int SectionLine(const QString &section) const;

    // Every section as read, in file order with repeated names kept, for readers that keep the
    // whole file (the description model).
    struct Line { QString key; QString value; bool hasEquals = false; int fileLine = 0; };
    struct Section { QString name; QList<Line> lines; int fileLine = 0; };
    const QList<Section> &AllSections() const { return m_sections; }

private:
    const Section *find(const QString &section) const;
    QList<Section> m_sections;
    QHash<QString, int> m_index; // lower-case section name -> its first section
};

QStringList LoadList(const TCourseContent &content, const QString &fileName);
QString LoadText(const TCourseContent &content, const QString &fileName);
