#include "skSkin.h"

#include "uPaths.h"

bool TSkSkin::AddSkin(const QString &path)
{
    if (path.isEmpty() || !FindSkin(path).isEmpty())
        return false;
    m_engines.append({ExtractFileName(path), path});
    return true;
}

QString TSkSkin::FindSkin(const QString &path) const
{
    const QString name = ExtractFileName(path);
    for (const AExEngine &engine : m_engines) {
        if (engine.Name.compare(name, Qt::CaseInsensitive) == 0)
            return engine.Link;
    }
    return QString();
}
