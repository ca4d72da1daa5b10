#pragma once
// TSkHotKey is a window's table of keyboard shortcuts: each entry runs a command string and
// belongs to one notebook page (or all); a key press runs the first entry that matches.
#include <QList>
#include <QString>
#include <Qt>

// The shortcut of a text such as "Ctrl+F1", "Alt+X", "Shift+PgUp", "Enter", "Space", "BkSp":
// a Qt key combined with its modifiers, 0 when the text names no key combination.
int TextToShortCut(const QString &text);
// The shortcut of a key press as the key table compares it: Shift, Ctrl and Alt only, and the
// keypad Enter and Shift+Tab folded onto the keys their names stand for.
int ShortCutOfKey(int key, Qt::KeyboardModifiers modifiers);

class TSkHotKey {
public:
    // "shortcut*command" as a hot_key section or a menu item gives it.
    void Add(const QString &text, int page);
    void AddHotKey(const QString &shortcutText, const QString &command, int page);

    // The command of the first entry, in registration order, whose shortcut is the pressed key
    // and whose page is -1 or the current page; empty when none matches.
    QString Match(int key, Qt::KeyboardModifiers modifiers, int currentPage) const;

    int Count() const { return int(m_entries.size()); }
    // 0, 0 and empty past the end.
    int Page(int index) const;
    int Shortcut(int index) const;
    QString Command(int index) const;

private:
    struct Entry {
        int Page = -1;
        QString Command;
        int Shortcut = 0;
    };
    QList<Entry> m_entries;
};
