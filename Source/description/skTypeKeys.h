#pragma once
// The keys each type of the type table takes, as the engine applies them and the course checker
// looks them up.
#include <QString>
#include <QStringList>
#include <optional>

#include "skKeySchema.h"

// Every type of the type table, in lower case, sorted.
QStringList KnownTypes();
bool IsKnownType(const QString &type);
// Whether objects of the type hold the sections whose master they are.
bool IsContainerType(const QString &type);
// The rule of a key of a type (both compared without regard to case): the keys every placed
// object takes, the shared keys the type table gives the type, and the type's own keys. None when
// the type does not know the key; `type` and `master` are known to every type.
std::optional<TKeyRule> FindKeyRule(const QString &type, const QString &key);
bool TypeTakesKey(const QString &type, const QString &key);

// The parts of a type's rules, as the engine applies them: the type's own keys, the shared keys
// of its row (the second pass, before its own) and the keys of the first pass, which every placed
// object and the window take.
const TKeyRules &OwnKeyRules(const QString &type);
const TKeyRules &SharedKeyRules(const QString &type);
const TKeyRules &CommonKeyRules(const QString &type);
