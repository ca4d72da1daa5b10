/*
 * Turns the key rules of a description type into printable lines: a heading, then key names, each
 * with a Russian phrase for the values it takes. KeyReference gathers them: fixed lines for type
 * and master, then, except for hot_key, the rules of three tables, each put into words by kindText
 * and laid out by line. RunKeyReference prints the result and takes an empty list as the sign of
 * an unknown type. Nothing is kept between calls.
 */
#include "uKeyReference.h"

#include <QTextStream>

#include "skTypeKeys.h"

namespace {

QString kindText(const TKeyRule &rule)
{
    switch (rule.value) {
    case TKeyValue::Text:
        return QStringLiteral("текст");
    case TKeyValue::Integer:
        // A maximum of 0 or less means the rule sets no limit, and none is printed.
        return rule.maximum > 0 ? QStringLiteral("целое число, не больше %1").arg(rule.maximum)
                                : QStringLiteral("целое число");
    case TKeyValue::Size:
        return QStringLiteral("размер: целое число или N%");
    case TKeyValue::Boolean:
        // Only the text that is none of the four is decided by the table; an absent key leaves
        // the control as it was made.
        return QStringLiteral("да/нет: true, false, 1 или 0 (иное значение — %1)")
            .arg(rule.defaultOn ? QStringLiteral("да") : QStringLiteral("нет"));
    case TKeyValue::Colour:
        return QStringLiteral("цвет: #RRGGBB или шестнадцатеричное BBGGRR (пусто — цвет не меняется)");
    case TKeyValue::Font:
        return QStringLiteral("шрифт: гарнитура*размер*цвет*стиль (b, i, u)");
    case TKeyValue::TextAlign:
        return QStringLiteral("выравнивание текста: left, right, center");
    case TKeyValue::Align:
        return QStringLiteral("прижатие: none, top, bottom, left, right, client, custom");
    case TKeyValue::Placement:
        return QStringLiteral("привязка: четыре поля, каждое — целое число или *");
    case TKeyValue::Cursor:
        return QStringLiteral("курсор: имя или номер");
    case TKeyValue::Command:
        return QStringLiteral("строка команд: команды через //, параметры через *");
    case TKeyValue::Object:
        return rule.target.isEmpty() ? QStringLiteral("имя раздела того же файла")
                                     : QStringLiteral("имя раздела того же файла типа %1").arg(rule.target);
    case TKeyValue::ObjectList:
        return QStringLiteral("имена разделов через ;");
    case TKeyValue::File:
        return rule.required ? QStringLiteral("файл курса (обязателен: без него окно не строится)")
                             : QStringLiteral("файл курса");
    case TKeyValue::DiskFile:
        return QStringLiteral("файл на диске рядом с программой");
    case TKeyValue::FieldList: {
        if (rule.fileFields.isEmpty())
            return QStringLiteral("поля через *");
        QStringList fields;
        for (int field : rule.fileFields)
            fields << QString::number(field);
        return QStringLiteral("поля через *, файлы в полях %1").arg(fields.join(QStringLiteral(", ")));
    }
    }
    // Reached only by a value outside the cases above, which is described as plain text.
    return QStringLiteral("текст");
}

QString line(const QString &key, const QString &kind)
{
    // Pads the name to 17 characters so the kinds line up: type gets 13 spaces. A longer name is
    // kept whole and pushes its kind to the right.
    return QStringLiteral("  %1 %2").arg(key.leftJustified(17), kind);
}

} // namespace

QStringList KeyReference(const QString &type)
{
    const QString lower = type.toLower();
    if (lower.isEmpty()) {
        QStringList all;
        // Each type's block is followed by an empty line; the last one is taken off below, so the
        // blocks are separated but the list does not end in a gap.
        for (const QString &known : KnownTypes())
            all << KeyReference(known) << QString();
        if (!all.isEmpty())
            all.removeLast();
        return all;
    }
    if (!IsKnownType(lower))
        return {};
    QStringList lines{QStringLiteral("[%1]").arg(lower), line(QStringLiteral("type"), QStringLiteral("тип объекта: %1").arg(lower))};
    if (lower != QLatin1String("form"))
        lines << line(QStringLiteral("master"), QStringLiteral("имя контейнера, в котором лежит объект (по умолчанию окно)"));
    // The keys of a hot_key section are key combinations, so one sample line stands for them and
    // the rule tables are not consulted.
    if (lower == QLatin1String("hot_key")) {
        lines << line(QStringLiteral("КЛАВИШИ"), QStringLiteral("строка команд для сочетания клавиш, например Ctrl+1=go_examen"));
        return lines;
    }
    // In the order the engine tries a key: a shared key of the type, its own, then the first pass's.
    QStringList seen{QStringLiteral("type"), QStringLiteral("master")};
    for (const QList<TKeyRule> &rules : {SharedKeyRules(lower), OwnKeyRules(lower), CommonKeyRules(lower)}) {
        for (const TKeyRule &rule : rules) {
            // The first rule for a name wins: a key found in both the shared and own tables is
            // printed once, with the shared rule's kind. type and master were dealt with above and
            // are passed over.
            if (seen.contains(rule.key, Qt::CaseInsensitive))
                continue;
            seen << rule.key;
            lines << line(rule.key, kindText(rule));
        }
    }
    return lines;
}

int RunKeyReference(const QString &type, QTextStream &out, QTextStream &err)
{
    const QStringList lines = KeyReference(type);
    if (lines.isEmpty()) {
        err << "tutor: неизвестный тип объекта «" << type << "». Типы: " << KnownTypes().join(QStringLiteral(", ")) << "\n";
        return 2;
    }
    for (const QString &text : lines)
        out << text << "\n";
    return 0;
}
