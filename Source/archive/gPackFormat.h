#pragma once
// The byte layout of interface.dat, shared by the program's reader and the authors' packer:
// "BMA", 4 reserved bytes, the 8-byte directory offset, entry data, then the directory up to the
// end of the file (per entry: name length, name, size, offset, scrambled flag; little-endian).
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>

// Every byte of a scrambled entry is XOR-ed with this key, both when packing and when reading.
inline constexpr quint8 kScrambleKey = 0xA7;
inline constexpr char kArchiveSignature[3] = {'B', 'M', 'A'};
inline constexpr int kArchiveHeaderSize = 15;

struct TData {
    QByteArray name; // as stored: Windows-1251, lower case, '\' between folders
    qint32 offset = 0;
    qint32 size = 0;
    quint8 scrambled = 0;
};

enum class DirectoryError { None, Signature, Truncated, Unreadable };

// Reads header and directory. An empty file is an archive without entries. On failure returns
// nothing and sets error (and a description of what is wrong in detail, for the tools).
std::optional<QList<TData>> ReadDirectory(QIODevice &device, DirectoryError &error, QString *detail = nullptr);

// An entry may claim a few bytes more than the file holds (they read as zeros), but not more than
// the file's own length and never more than this: such a size field is damage, and reading it
// would fill memory with zeros.
inline constexpr qint64 kLargestEntryOverrun = 64 * 1024 * 1024;
bool EntryDamaged(const TData &entry, qint64 deviceSize);

// The entry's bytes, unscrambled; where the entry runs past the end of the device the missing
// bytes are zeros. A damaged entry reads as empty.
QByteArray ReadEntryBytes(QIODevice &device, const TData &entry);

void Unscramble(QByteArray &bytes); // the same XOR scrambles

struct TArchiveFile {
    QByteArray name; // Windows-1251 bytes, stored as given
    QByteArray data;
    bool scrambled = false;
};
// Writes a complete archive: header, the data of every file in the given order, the directory.
bool WriteArchive(QIODevice &device, const QList<TArchiveFile> &files, QString *error = nullptr);
