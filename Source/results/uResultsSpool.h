#pragma once
// The local queue of attempts not yet on the server: one JSON file per attempt in a folder of the
// user's data, each written aside and moved into place, so a crash leaves whole files only.
#include <QString>
#include <QStringList>

struct TAttempt;

class TResultsSpool {
public:
    explicit TResultsSpool(const QString &folder);
    QString Folder() const { return m_folder; }

    // False when the file cannot be written; nothing half-written is left behind.
    bool Put(const TAttempt &attempt, QString *error = nullptr);
    // Ids waiting, oldest first.
    QStringList Pending() const;
    int Count() const { return int(Pending().size()); }
    // False when the file is gone or is no attempt; a file that is no attempt is moved aside
    // (".bad") so it never blocks the queue and is still there for someone to look at.
    bool Take(const QString &id, TAttempt &attempt, QString *error = nullptr) const;
    bool Remove(const QString &id);

private:
    QString fileOf(const QString &id) const;
    QString m_folder;
};

// <user's data folder>/Tutor/results/
QString DefaultSpoolFolder();
