#pragma once
// A description file read once: its sections in file order, each with its keys and their lines,
// and the order in which the loader creates the objects, worked out before anything is built.
// The engine builds the window from it and the course checker checks the same model.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TCourseContent;
class TPakIniFile;

struct TDescriptionKey {
    QString name;  // as written; empty for a line without '='
    QString value; // the text after '=', or the whole line when it has none
    int line = 0;  // 1-based line in the file
    bool hasEquals = true;
};

struct TDescriptionSection {
    QString name;       // as written
    QString lower;      // the name in lower case, as look-ups compare it
    int line = 0;       // the header's line
    QString type;       // the `type` key in lower case
    QString master;     // the `master` key in lower case, empty for the window's page
    QList<TDescriptionKey> keys; // file order, repeated keys kept
    // A later section of a name given before: every read of the name finds the first one.
    int firstOfName = -1; // index of that first section, or -1 when this is the first

    // The value of the first `key=` line (names compared without regard to case), as every read
    // by name sees it, and that line; empty and 0 when there is none.
    QString value(const QString &key) const;
    int keyLine(const QString &key) const;
    bool has(const QString &key) const;
    QStringList keyNames() const;   // file order; empty names for lines without '='
    QStringList valueLines() const; // "key=value" lines, a line without '=' as written
};

// One object as the loader creates it.
struct TCreationStep {
    enum Pass { Form, Menu, Page };
    Pass pass = Page;
    int section = -1; // the section whose keys build it (the first of its name)
    int parent = -1;  // the step of its container; -1 for the window (forms, menus) or its page
};

class TDescription {
public:
    // Reads the file through the archive; a missing file gives a model without sections.
    static std::shared_ptr<const TDescription> Read(const TCourseContent &content, const QString &fileName);
    static std::shared_ptr<const TDescription> FromIni(const QString &fileName, const TPakIniFile &ini);
    static std::shared_ptr<const TDescription> FromLines(const QString &fileName, const QStringList &lines);

    QString fileName;
    QList<TDescriptionSection> sections; // file order, repeated names kept

    // The creation order: the forms, the menus, then each object of the page in file order
    // followed at once by everything it holds, depth first, in rounds while an object still
    // waits for its master.
    QList<TCreationStep> order;
    // Sections never created: their master is missing, holds no objects, or is left over itself;
    // in the order the loader reports them.
    QList<int> leftovers;
    QString formName; // the last form section's name in lower case; empty without one

    // The first section of the name (without regard to case), or null.
    const TDescriptionSection *section(const QString &name) const;
    int indexOf(const QString &name) const;
    // The line of a key of a section, or of the section's header when the key is empty or absent.
    int lineOf(const QString &sectionName, const QString &key = {}) const;

private:
    void workOutOrder();
    QHash<QString, int> m_index; // lower-case name -> its first section
};
