#pragma once
// The one open resource archive and the lookup every reader of the program shares: the archive
// first, then the disk relative to the archive's folder, then the message "Не найден файл".
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "gPackFormat.h"

bool OpenArchive(const QString &fileName);
void CloseArchive();
// Index of the entry in directory order, -1 when none; the later of two equal names wins.
int FindEntry(const QString &name);
void ReadEntry(QByteArray &stream, int index);
void LoadPackFile(QByteArray &stream, const QString &fileName);
bool PackFileExists(const QString &fileName);

// Archive state other units read.
QString ArchiveFolder(); // ends in a separator; the program's folder before any archive is opened
QString ArchiveName();   // empty when closed
int ArchiveEntryCount();
const TData &ArchiveEntry(int index);

// A whole file in memory, taken from the archive or the disk; the caller owns it.
class TPack : public QBuffer {
public:
    explicit TPack(const QString &fileName);
    const QByteArray &bytes() const { return data(); }
};
