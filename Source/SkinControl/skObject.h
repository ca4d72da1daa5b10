#pragma once
// What the interface engine keeps in every described object besides the Qt object itself: the
// command template of its `action` key, the command its event sends, and its own keys.
#include <QString>

#include "skKeyTable.h"

class TSkContext;
class QObject;

class TSkObject {
public:
    virtual ~TSkObject() = default;

    QString Action; // the `action` key: the command template its event runs

    // The command the object's event sends now (the template with the object's value put in where
    // the kind has one); empty when the event sends nothing.
    virtual QString EventCommand() const { return Action; }

    // The keys of the object's own type, each with its rule from the type table (which the course
    // checker reads too) and its writer.
    virtual const TKeyTable &OwnKeys() const;

    // Applies one key of the object's own type through its table (second pass of the property
    // application). Returns false for a key the type does not know. May throw EConvertError for a
    // malformed value.
    bool SetKey(TSkContext &context, const QString &key, const QString &value);
};

// The described-object side of a Qt object, or null for objects the engine did not make.
TSkObject *SkObject(QObject *object);
