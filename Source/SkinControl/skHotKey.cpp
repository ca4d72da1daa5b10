/*
 * Shortcut texts and key presses are both reduced to one integer, a Qt key code combined with
 * modifier bits, so finding a command is a plain comparison. Adding an entry parses its text once
 * and stores the number; Match converts the pressed key the same way and scans the entries in
 * order. Zero means "no shortcut" on both paths, and Match returns before the scan when it gets
 * one.
 */
#include "skHotKey.h"

#include <QHash>

namespace {

constexpr int modifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Names must be lower case here, because keyOfName lowers its text before the lookup.
const QHash<QString, int> &keyNames()
{
    // The short names descriptions use, plus Qt's own spellings of the same keys.
    static const QHash<QString, int> names = {
        {QStringLiteral("bksp"), Qt::Key_Backspace},  {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("tab"), Qt::Key_Tab},         {QStringLiteral("esc"), Qt::Key_Escape},
        {QStringLiteral("escape"), Qt::Key_Escape},   {QStringLiteral("enter"), Qt::Key_Return},
        {QStringLiteral("return"), Qt::Key_Return},   {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("pgup"), Qt::Key_PageUp},     {QStringLiteral("pageup"), Qt::Key_PageUp},
        {QStringLiteral("pgdn"), Qt::Key_PageDown},   {QStringLiteral("pagedown"), Qt::Key_PageDown},
        {QStringLiteral("end"), Qt::Key_End},         {QStringLiteral("home"), Qt::Key_Home},
        {QStringLiteral("left"), Qt::Key_Left},       {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("right"), Qt::Key_Right},     {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("ins"), Qt::Key_Insert},      {QStringLiteral("insert"), Qt::Key_Insert},
        {QStringLiteral("del"), Qt::Key_Delete},      {QStringLiteral("delete"), Qt::Key_Delete},
    };
    return names;
}

int keyOfName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const QString lower = name.toLower();
    const auto it = keyNames().constFind(lower);
    if (it != keyNames().cend())
        return it.value();
    if (lower.size() >= 2 && lower.at(0) == QLatin1Char('f')) {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        // "f12" gives Key_F1 + 11, as Qt numbers the function keys consecutively; "f05" and "f25"
        // name no key.
        if (ok && n >= 1 && n <= 24 && !lower.mid(1).startsWith(QLatin1Char('0')))
            return Qt::Key_F1 + n - 1;
    }
    // A single printable character names its own key; Qt's codes of ASCII keys are the
    // upper-case characters.
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if (c.unicode() > 0x20 && c.unicode() < 0x7f)
            return c.unicode();
    }
    return 0;
}

} // namespace

int TextToShortCut(const QString &text)
{
    static const struct { QString prefix; int modifier; } modifiers[] = {
        {QStringLiteral("shift+"), Qt::ShiftModifier},
        {QStringLiteral("ctrl+"), Qt::ControlModifier},
        {QStringLiteral("alt+"), Qt::AltModifier},
    };
    QString rest = text.trimmed();
    int combined = 0;
    // Each pass tries the prefixes in table order, so "Ctrl+Shift+X" loses "Ctrl+" in the first
    // pass and "Shift+" in the second. The loop ends after a pass that strips nothing.
    for (bool found = true; found;) {
        found = false;
        for (const auto &m : modifiers) {
            // Something must remain after the prefix: "Ctrl++" leaves "+" as the key, while a bare
            // "Ctrl+" stays whole and ends as 0.
            if (rest.size() > m.prefix.size() && rest.startsWith(m.prefix, Qt::CaseInsensitive)) {
                combined |= m.modifier;
                rest = rest.mid(m.prefix.size());
                found = true;
            }
        }
    }
    const int key = keyOfName(rest);
    return key == 0 ? 0 : (key | combined);
}

int ShortCutOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == 0 || key == Qt::Key_unknown)
        return 0;
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Qt reports Shift+Tab as Backtab; the Shift bit stays, so the result equals that of the text
    // "Shift+Tab".
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return key | (int(modifiers) & modifierMask);
}

void TSkHotKey::Add(const QString &text, int page)
{
    // Only the first star separates, so "F5*a*b" gives the command "a*b".
    const int star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        AddHotKey(text, QString(), page);
    else
        AddHotKey(text.left(star), text.mid(star + 1), page);
}

void TSkHotKey::AddHotKey(const QString &shortcutText, const QString &command, int page)
{
    // A text that names no key is still stored, with shortcut 0: it counts and keeps its index but
    // never matches.
    m_entries.append({page, command, TextToShortCut(shortcutText)});
}

QString TSkHotKey::Match(int key, Qt::KeyboardModifiers modifiers, int currentPage) const
{
    const int pressed = ShortCutOfKey(key, modifiers);
    if (pressed == 0)
        return QString();
    for (const Entry &entry : m_entries) {
        // An earlier entry for all pages hides a later one for the current page.
        if (entry.Shortcut == pressed && (entry.Page == -1 || entry.Page == currentPage))
            return entry.Command;
    }
    return QString();
}

int TSkHotKey::Page(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).Page : 0;
}

int TSkHotKey::Shortcut(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).Shortcut : 0;
}

QString TSkHotKey::Command(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).Command : QString();
}
