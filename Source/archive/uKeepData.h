#pragma once
// TKeepData is a list of name=value lines with typed reads, for option files: a missing name
// or a value that is no number reads as empty text or 0, never as an error.
#include <QString>
#include <QStringList>

class TKeepData : public QStringList {
public:
    using QStringList::QStringList;
    TKeepData() = default;
    TKeepData(const QStringList &lines) : QStringList(lines) {}

    QString GetStr(const QString &name) const; // the first line of that name counts
    int GetInt(const QString &name) const;
};
