#include "uSettings.h"

#include <QSettings>
#include <memory>

#include "uMessages.h"

namespace {
QString &settingsFile()
{
    static QString fileName;
    return fileName;
}

// A new store per call: every write reaches the disk when it goes out of scope, as a registry
// write would, and a test's SetSettingsFile takes effect at once.
std::unique_ptr<QSettings> openStore()
{
    if (!settingsFile().isEmpty())
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
#ifdef Q_OS_WIN
    // Registry paths of the content ("\Software\Orvel\Tesmarin", "Control Panel\Desktop") name real
    // keys of the current user there.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tutor"),
                                       QStringLiteral("tutor"));
#endif
}

QString groupOf(const QString &path)
{
    QString group = path;
    group.replace(u'\\', u'/');
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    while (group.endsWith(u'/'))
        group.chop(1);
    return group;
}

QString keyOf(const QString &path, const QString &name)
{
    const QString group = groupOf(path);
    return group.isEmpty() ? name : group + u'/' + name;
}
// Every change goes through here: the store writes a file of its own aside and renames it over the
// old one (under a lock file), so a crash leaves either the old or the new values; a write that
// fails is told once per change instead of being lost in silence.
bool commit(QSettings &store)
{
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    ShowMessage(QStringLiteral("Не удаётся сохранить настройки \r\n") + store.fileName(), MessageKind::Error);
    return false;
}
} // namespace

// An empty value name would address the whole group in the store, so it names nothing here.
bool WriteSetting(const QString &path, const QString &name, const QVariant &value)
{
    if (name.isEmpty())
        return false;
    const std::unique_ptr<QSettings> store = openStore();
    store->setValue(keyOf(path, name), value);
    return commit(*store);
}

QVariant ReadSetting(const QString &path, const QString &name, const QVariant &defaultValue)
{
    if (name.isEmpty())
        return defaultValue;
    return openStore()->value(keyOf(path, name), defaultValue);
}

bool RemoveSetting(const QString &path, const QString &name)
{
    if (name.isEmpty())
        return false;
    const std::unique_ptr<QSettings> store = openStore();
    store->remove(keyOf(path, name));
    return commit(*store);
}

void SetSettingsFile(const QString &fileName)
{
    settingsFile() = fileName;
}
