#pragma once
// An ordered list of page pieces: the test page and the report page are collected in two of them
// and joined once when the page is shown.
#include <QString>
#include <QStringList>

class TArrayStr {
public:
    int Add(const QString &s); // returns the new count
    QString Get(int index) const { return m_items.value(index); }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    QString GetText() const; // every piece followed by CR LF

private:
    QStringList m_items;
};
