#pragma once
// Values that outlive a run: the registry under the current user on Windows, an INI file in the
// user's configuration folder elsewhere. A registry path such as "\Software\Orvel\Tesmarin" is a
// settings group.
#include <QString>
#include <QVariant>

// Both write through at once and answer false, after a message, when the store cannot be saved.
bool WriteSetting(const QString &path, const QString &name, const QVariant &value);
QVariant ReadSetting(const QString &path, const QString &name, const QVariant &defaultValue = {});
bool RemoveSetting(const QString &path, const QString &name);
// Tests point the store at a file of their own.
void SetSettingsFile(const QString &fileName);
