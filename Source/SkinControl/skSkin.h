#pragma once
// TSkSkin is one engine's register of skin files: each file (by its name, any folder, any letter
// case) is registered once, and a control that names it first takes its theme link. A skin file
// is a Qt style sheet; the theme object names it selects on are the widgets' "skin" property.
#include <QList>
#include <QString>

class QWidget;

class TSkSkin {
public:
    // False for an empty path and for a file name registered before; true when registered now.
    bool AddSkin(const QString &path);
    // The theme link (the full path of the skin file) of the registered file of that name, or empty.
    QString FindSkin(const QString &path) const;
    int Count() const { return int(m_engines.size()); }

private:
    struct AExEngine {
        QString Name; // file name without its folder
        QString Link; // the skin file's full path, read by the style sheet
    };
    QList<AExEngine> m_engines;
};

// Gives the widget (and so everything inside it) the style sheet of the skin file, read through
// the archive. A file that is neither in the archive nor on disk changes nothing; false then.
bool ApplySkinFile(QWidget *widget, const QString &path);
// The widget's theme object name, which the sheet's [skin="..."] selectors match.
void SetThemeObject(QWidget *widget, const QString &name);

// One part of a widget's own style sheet, kept under a slot name ("skin" for a control's own skin
// file, "color", "background" ... for what its description says); the sheet is the parts joined.
// "%1" in a part stands for a selector that matches this widget alone. Qt prefers a widget's own
// sheet to every sheet it inherits, so a key of the description outranks the window's skin for
// that object, and for nothing else. An empty part removes the slot.
void SetOwnStyle(QWidget *widget, const char *slot, const QString &part);
