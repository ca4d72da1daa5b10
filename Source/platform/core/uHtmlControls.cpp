/*
 * Converts between the untyped lists and maps a page script exchanges and the typed structs the
 * program works on. Reading makes one control from each map, in order, and leaves missing keys
 * empty or false. Writing makes one map per change, holding its index and just the fields that
 * were set.
 */
#include "uHtmlControls.h"

#include <QVariantMap>

namespace {
THtmlControl::Kind kindOf(const QString &type)
{
    if (type == QLatin1String("radio"))
        return THtmlControl::Radio;
    if (type == QLatin1String("select"))
        return THtmlControl::Select;
    if (type == QLatin1String("text"))
        return THtmlControl::Text;
    // Checkboxes and text areas, among others, land here; the type string still tells them apart.
    return THtmlControl::Other;
}
} // namespace

QList<THtmlControl> HtmlControlsFromVariant(const QVariant &value)
{
    QList<THtmlControl> controls;
    const QVariantList items = value.toList();
    controls.reserve(items.size());
    for (const QVariant &item : items) {
        const QVariantMap map = item.toMap();
        THtmlControl control;
        control.type = map.value(QStringLiteral("type")).toString();
        control.kind = kindOf(control.type);
        control.id = map.value(QStringLiteral("id")).toString();
        control.name = map.value(QStringLiteral("name")).toString();
        const QVariantMap attributes = map.value(QStringLiteral("attributes")).toMap();
        // The names must be lower case because THtmlControl::attribute lowers the name it is asked
        // for.
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            control.attributes.insert(it.key().toLower(), it.value().toString());
        control.checked = map.value(QStringLiteral("checked")).toBool();
        control.disabled = map.value(QStringLiteral("disabled")).toBool();
        control.readOnly = map.value(QStringLiteral("readOnly")).toBool();
        control.text = map.value(QStringLiteral("text")).toString();
        control.options = map.value(QStringLiteral("options")).toStringList();
        // Without an index of its own a control gets its position in the list: 0 for the first, 1
        // for the second.
        control.index = map.value(QStringLiteral("index"), int(controls.size())).toInt();
        controls.append(control);
    }
    return controls;
}

QVariantList HtmlControlChangesToVariant(const QList<THtmlControlChange> &changes)
{
    QVariantList list;
    for (const THtmlControlChange &change : changes) {
        QVariantMap map;
        map.insert(QStringLiteral("index"), change.index);
        // What counts is whether a value is set, not what it is: false is written out, while an
        // unset field leaves no key.
        if (change.checked)
            map.insert(QStringLiteral("checked"), *change.checked);
        if (change.text)
            map.insert(QStringLiteral("text"), *change.text);
        if (change.disabled)
            map.insert(QStringLiteral("disabled"), *change.disabled);
        if (change.readOnly)
            map.insert(QStringLiteral("readOnly"), *change.readOnly);
        list.append(map);
    }
    return list;
}
