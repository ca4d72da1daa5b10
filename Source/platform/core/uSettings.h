#pragma once
// Values that outlive a run: the registry under the current user on Windows, an INI file in the
// user's configuration folder elsewhere. A registry path such as "\Software\Orvel\Tesmarin" is a
// settings group.
#include <QString>
#include <QVariant>

void WriteSetting(const QString &path, const QString &name, const QVariant &value);
QVariant ReadSetting(const QString &path, const QString &name, const QVariant &defaultValue = {});
void RemoveSetting(const QString &path, const QString &name);
// Tests point the store at a file of their own.
void SetSettingsFile(const QString &fileName);
