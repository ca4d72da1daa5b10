/*
 * Keeps each attempt as a JSON file named after its id until the caller removes it. Put writes the
 * file, Pending lists the ids, Take reads one back and leaves it in place, and Remove deletes it,
 * which the sender does only after the server has answered. Ids are checked before a path is made
 * from them.
 */
#include "uResultsSpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "uAttempt.h"
#include "uFolders.h"

namespace {
const QString kSuffix = QStringLiteral(".json");
}

TResultsSpool::TResultsSpool(const QString &folder) : m_folder(QDir::cleanPath(folder)) {}

QString TResultsSpool::fileOf(const QString &id) const
{
    return m_folder + u'/' + id + kSuffix;
}

bool TResultsSpool::Put(const TAttempt &attempt, QString *error)
{
    if (!IsAttemptId(attempt.Id)) {
        if (error)
            *error = QStringLiteral("no valid attempt id");
        return false;
    }
    QSaveFile file(fileOf(attempt.Id));
    const QByteArray bytes = AttemptToJson(attempt);
    // QSaveFile writes to a temporary file and renames it on commit, so Pending never lists a
    // half-written attempt.
    if (QDir().mkpath(m_folder) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QStringList TResultsSpool::Pending() const
{
    QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files);
    // Files of the same time are ordered by name, so the order stays the same between calls.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() != b.lastModified() ? a.lastModified() < b.lastModified()
                                                    : a.fileName() < b.fileName();
    });
    QStringList ids;
    for (const QFileInfo &info : files) {
        const QString id = info.completeBaseName();
        if (IsAttemptId(id))
            ids.append(id);
    }
    return ids;
}

bool TResultsSpool::Take(const QString &id, TAttempt &attempt, QString *error) const
{
    if (!IsAttemptId(id))
        return false;
    QFile file(fileOf(id));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString why;
    // The ids must agree, because Remove finds the file by its name.
    if (AttemptFromJson(bytes, attempt, &why) && attempt.Id == id)
        return true;
    if (error)
        *error = why.isEmpty() ? QStringLiteral("the attempt's id differs from its file name") : why;
    // QFile::rename does not overwrite, so an earlier ".bad" goes first. The new name no longer
    // matches "*.json" and drops out of Pending.
    QFile::remove(file.fileName() + QStringLiteral(".bad"));
    QFile::rename(file.fileName(), file.fileName() + QStringLiteral(".bad"));
    return false;
}

bool TResultsSpool::Remove(const QString &id)
{
    return IsAttemptId(id) && QFile::remove(fileOf(id));
}

QString DefaultSpoolFolder()
{
    return SpecialFolder(SpecialFolderId::AppData) + QStringLiteral("Tutor/results");
}
