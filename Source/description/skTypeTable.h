#pragma once
// The types a description may give its sections: for each, the keys it shares with other types,
// how the engine treats it, and its own keys. Each type is a kind of its own: the engine keeps the
// objects of a type in a list by its name. The engine's
// factory makes the objects of these types; the course checker reads this table without them.
#include <QString>
#include <QStringList>

#include "skKeySchema.h"

// The keys that many types share; a type's row says which of them it takes.
enum TSharedKey : unsigned {
    SharedAction = 1, SharedAnchor = 2, SharedHint = 4, SharedFont = 8, SharedSkin = 16
};

struct TTypeInfo {
    enum Flag : unsigned {
        Themed = 1,       // starts with the theme object "default"
        SkinFile = 2,     // field 2 of `skin` gives the control a skin file of its own
        DragsWindow = 4,  // pressing on it drags a `moving` window
        Container = 8,    // holds the sections whose master it is
        BindAfter = 16,   // events bound only once its keys are applied
        NotPlaced = 32,   // not a control of its parent (players, menus)
        Special = 64,     // made by the factory's own step, not by standard creation
    };
    QString name; // lower case
    unsigned shared = 0;
    unsigned flags = 0;
    TKeyRules keys; // the type's own keys
};

// The most cells a side of a table shown as a page takes: one beyond what a page can show would
// take all the memory there is, so it is refused before it is made.
inline constexpr int kLargestTableSide = 500;

// The row of a type (compared without regard to case), or null for a type no description may give.
const TTypeInfo *FindTypeInfo(const QString &type);
// Every row, sorted by name.
const QList<TTypeInfo> &TypeTable();
// Whether the described object is one of the panel kinds that take percentage sizes and centre.
bool IsPanelKind(const QString &type);
