/*
 * Registers skin files by file name and builds each widget's style sheet from separately stored
 * parts. ApplySkinFile reads a file from the course content and passes its text to SetOwnStyle as
 * the "skin" part. SetOwnStyle keeps the parts in properties of the widget and rebuilds the whole
 * sheet on each call, so changing one part keeps the others. SetThemeObject changes the "skin"
 * property, a name that sheets can match.
 */
#include "skSkin.h"

#include <QStyle>
#include <QVariantMap>
#include <QWidget>

#include "uContentOf.h"
#include "uCourseContent.h"
#include "uPaths.h"
#include "uTextCodec.h"

bool TSkSkin::AddSkin(const QString &path)
{
    // FindSkin compares file names without folders or case, so a second file of the same name in
    // another folder is refused too.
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
    if (!widget || path.isEmpty())
        return false;
    const TCourseContent &content = ContentOf(widget);
    if (!content.exists(path))
        return false;
    const TPack pack(content, path);
    SetOwnStyle(widget, "skin", DecodeText(pack.bytes()));
    return true;
}

void SetOwnStyle(QWidget *widget, const char *slot, const QString &part)
{
    static const char *const partsKey = "ownStyleParts";
    static const char *const selectorKey = "ownStyleId";
    if (!widget)
        return;
    // A serial number, not the object name: names of described objects need not be valid in CSS.
    if (!widget->property(selectorKey).isValid()) {
        static int serial = 0;
        widget->setProperty(selectorKey, QString::number(++serial));
    }
    // An empty part removes its slot; any other text replaces what the slot held.
    QVariantMap parts = widget->property(partsKey).toMap();
    if (part.isEmpty())
        parts.remove(QLatin1String(slot));
    else
        parts.insert(QLatin1String(slot), part);
    widget->setProperty(partsKey, parts);

    // For serial 7 this gives *[ownStyleId="7"], which matches this widget but not its children.
    const QString selector = QStringLiteral("*[%1=\"%2\"]").arg(QLatin1String(selectorKey), widget->property(selectorKey).toString());
    QString sheet;
    // The skin file first, so that the description's parts come after it and win ties.
    if (parts.contains(QStringLiteral("skin")))
        sheet = parts.value(QStringLiteral("skin")).toString() + QLatin1Char('\n');
    // The map is sorted by key, so the order of the slots' names, not of the calls, settles ties.
    // The marker is replaced in these parts only; the skin file's text goes in unchanged.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key() != QLatin1String("skin"))
            sheet += QString(it.value().toString()).replace(QLatin1String("%1"), selector) + QLatin1Char('\n');
    }
    widget->setStyleSheet(sheet);
}

void SetThemeObject(QWidget *widget, const QString &name)
{
    if (!widget || widget->property("skin").toString() == name)
        return;
    widget->setProperty("skin", name);
    // A sheet matches properties when it polishes the widget; a changed name needs a new polish.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        // A widget not yet polished is skipped, as its first polish will read the new name anyway.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}
