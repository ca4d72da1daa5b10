#pragma once
// What a description section may hold: the engine's types, the keys each type takes and the kind
// of value each key wants. Read by the course checker; nothing here creates an object or a window.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class TKeyValue {
    Text,       // taken as written
    Integer,    // decimal whole number
    Size,       // whole number, or N% where the type allows a percentage
    Boolean,    // true, false, 1 or 0; anything else takes the key's default
    Colour,     // #RRGGBB or hexadecimal BBGGRR; empty leaves the colour as it was
    Font,       // face*size*colour*style
    TextAlign,  // left, right, center
    Align,      // none, top, bottom, left, right, client, custom
    Placement,  // four fields, each a whole number or '*'
    Cursor,     // a platform cursor name or number
    Command,    // a command string
    Object,     // the name of another section of the same file, of the type in `target`
    ObjectList, // names of sections separated by ';', of any type
    File,       // a file read through the archive
    DiskFile,   // a file read from the disk only, beside the program
    FieldList,  // '*'-separated fields, some of which may name files
};

struct TKeyRule {
    QString key;
    TKeyValue value = TKeyValue::Text;
    QString target;    // for Object: the type of the section it names
    QList<int> fileFields;  // for FieldList: the 1-based fields that name files
    bool defaultOn = false; // for Boolean: the value any other text gives
};

// Every type the engine's factory makes, in lower case.
QStringList KnownTypes();
bool IsKnownType(const QString &type);
// Whether objects of the type hold the sections whose master they are.
bool IsContainerType(const QString &type);
// The rule of a key of a type (both compared without regard to case): the keys every placed
// object takes, the shared keys the factory gives the type, and the type's own keys. None when
// the type does not know the key; `type` and `master` are known to every type.
std::optional<TKeyRule> FindKeyRule(const QString &type, const QString &key);
bool TypeTakesKey(const QString &type, const QString &key);

// The parts of the table, for the test that holds it to the controls.
QList<TKeyRule> OwnKeyRules(const QString &type);
QList<TKeyRule> SharedKeyRules(const QString &type);
QList<TKeyRule> CommonKeyRules(const QString &type);

// Defined with the factory's type table.
QStringList FactoryTypeNames();
