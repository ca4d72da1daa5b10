#include "skSkin.h"

#include <QStyle>
#include <QWidget>

#include "gPack.h"
#include "uPaths.h"
#include "uTextCodec.h"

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

bool ApplySkinFile(QWidget *widget, const QString &path)
{
    if (!widget || path.isEmpty() || !PackFileExists(path))
        return false;
    const TPack pack(path);
    widget->setStyleSheet(DecodeText(pack.bytes()));
    return true;
}

void SetThemeObject(QWidget *widget, const QString &name)
{
    if (!widget || widget->property("skin").toString() == name)
        return;
    widget->setProperty("skin", name);
    // A sheet matches properties when it polishes the widget; a changed name needs a new polish.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}
