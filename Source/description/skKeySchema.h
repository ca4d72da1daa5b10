#pragma once
// What a description section may hold: the keys each type takes, the kind of value each key wants,
// what it names (a section of a type, files) and its defaults. The rules say nothing of what a key
// does: the engine attaches its writers to these rules by key name, and the course checker checks
// against the same rules, so a key the engine reads is a key the checker knows, read by the same
// parser.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "skValueSyntax.h"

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
    bool required = false;  // for File: a missing file stops the loading of the description
    int maximum = 0;        // for Integer: the largest value taken, 0 for any; a larger one is refused
};
using TKeyRules = QList<TKeyRule>;

// A key's value as its kind's parser read it. A writer asks for the part its kind fills; asking
// for another is a fault of the engine's tables, not of the description, and throws std::logic_error.
class TKeyArg {
public:
    TKeyArg(TKeyValue kind, const QString &text) : m_kind(kind), m_text(text) {}
    TKeyValue kind() const { return m_kind; }
    const QString &text() const { return m_text; } // as written, for every kind
    int number() const { return need(TKeyValue::Integer), m_number; }
    bool on() const { return need(TKeyValue::Boolean), m_on; } // any other text gives the key's default
    // None for an empty value, which leaves the colour as it was; a system colour stays a number
    // for the engine to look up in the running palette.
    const std::optional<TColor> &colour() const { return need(TKeyValue::Colour), m_colour; }
    TTextAlign textAlign() const { return need(TKeyValue::TextAlign), m_textAlign; }
    TAlign align() const { return need(TKeyValue::Align), m_align; }
    const TSizeText &size() const { return need(TKeyValue::Size), m_size; }
    const TPlacement &placement() const { return need(TKeyValue::Placement), m_placement; }
    int cursor() const { return need(TKeyValue::Cursor), m_cursor; } // a platform cursor number

private:
    friend TKeyArg ParseKeyArg(const TKeyRule &rule, const QString &value);
    void need(TKeyValue kind) const;
    TKeyValue m_kind;
    QString m_text;
    int m_number = 0;
    bool m_on = false;
    std::optional<TColor> m_colour;
    TTextAlign m_textAlign = TTextAlign::Center;
    TAlign m_align = TAlign::None;
    TSizeText m_size;
    TPlacement m_placement;
    int m_cursor = 0;
};

// Reads a value as the rule's kind is read. Throws EConvertError where the value would stop the
// loading of the description: a malformed whole number or one above the rule's maximum, size,
// placement, cursor, colour, or font size or colour.
TKeyArg ParseKeyArg(const TKeyRule &rule, const QString &value);
// The rule of a key (compared without regard to case) in a list, or null.
const TKeyRule *FindKey(const TKeyRules &rules, const QString &key);

// Building the rules: a key's name and kind, and what some kinds need besides.
namespace SkKeys {

inline TKeyRule Rule(const char *name, TKeyValue kind)
{
    TKeyRule rule;
    rule.key = QString::fromLatin1(name);
    rule.value = kind;
    return rule;
}

// A Boolean key and the value any text but true, false, 1 and 0 gives.
inline TKeyRule On(const char *name)
{
    TKeyRule rule = Rule(name, TKeyValue::Boolean);
    rule.defaultOn = true;
    return rule;
}

inline TKeyRule Off(const char *name)
{
    return Rule(name, TKeyValue::Boolean);
}

// A key naming another section, which must be of the type `target`.
inline TKeyRule Link(const char *name, const char *target)
{
    TKeyRule rule = Rule(name, TKeyValue::Object);
    rule.target = QString::fromLatin1(target);
    return rule;
}

// A '*'-separated list whose fields `files` (1-based) name files.
inline TKeyRule Fields(const char *name, QList<int> files)
{
    TKeyRule rule = Rule(name, TKeyValue::FieldList);
    rule.fileFields = std::move(files);
    return rule;
}

// A file key whose loader fails, and so stops the description, when the file is missing.
inline TKeyRule Required(TKeyRule rule)
{
    rule.required = true;
    return rule;
}

// A count that builds something of its size: a larger value is refused before it is built.
inline TKeyRule AtMost(int maximum, TKeyRule rule)
{
    rule.maximum = maximum;
    return rule;
}

} // namespace SkKeys
