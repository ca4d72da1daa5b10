#pragma once
// The byte layout of interface.dat, shared by the program's reader and the authors' packer:
// "BMA", 4 reserved bytes, the 8-byte directory offset, entry data, then the directory up to the
// end of the file (per entry: name length, name, size, offset, scrambled flag; little-endian).
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Every byte of a scrambled entry is XOR-ed with this key, both when packing and when reading.
inline constexpr quint8 kScrambleKey = 0xA7;
inline constexpr char kArchiveSignature[3] = {'B', 'M', 'A'};
inline constexpr int kArchiveHeaderSize = 15;

struct TData {
    // As stored: Windows-1251, lower case, '\' between folders. The bytes belong to the directory
    // the entry came from and last as long as it does; a name kept longer is copied (toByteArray).
    QByteArrayView name;
    qint32 offset = 0;
    qint32 size = 0;
    quint8 scrambled = 0;
};

enum class DirectoryError { None, Signature, Truncated, Unreadable };

// A directory as read from an archive: its bytes, held once, and where each entry starts in them.
// Opening a large archive costs little more than reading these bytes; the entries are decoded the
// first time one is asked for, and a name is read straight from the bytes without decoding the rest.
// Not for use from two threads at once (neither is the archive's file).
class TDirectory {
public:
    TDirectory() = default;
    TDirectory(TDirectory &&) = default;
    TDirectory &operator=(TDirectory &&) = default;
    TDirectory(const TDirectory &) = delete;
    TDirectory &operator=(const TDirectory &) = delete;

    int count() const { return int(m_count); }
    QByteArrayView name(int index) const { return nameAt(start(index)); }
    // Where the entry lies in the directory's bytes, and the name of the entry that lies there.
    quint32 start(int index) const { return m_starts[size_t(index)]; }
    QByteArrayView nameAt(quint32 start) const
    {
        const char *p = m_bytes.constData() + start;
        return {p + 1, quint8(*p)};
    }
    const TData &entry(int index) const { return entries()[size_t(index)]; }
    const std::vector<TData> &entries() const;

private:
    friend std::optional<TDirectory> ReadDirectory(QIODevice &, DirectoryError &, QString *);
    QByteArray m_bytes;
    std::unique_ptr<quint32[]> m_starts; // m_count of them
    size_t m_count = 0;
    mutable std::vector<TData> m_entries; // empty until asked for
};

// Reads header and directory. An empty file is an archive without entries. On failure returns
// nothing and sets error (and a description of what is wrong in detail, for the tools).
std::optional<TDirectory> ReadDirectory(QIODevice &device, DirectoryError &error, QString *detail = nullptr);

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

// Writes an archive entry by entry, each entry's bytes copied from a device of its own through a
// small buffer, so a course of any size is packed without being held in memory. The entries'
// sizes are known beforehand (begin), since the header names where the directory starts.
class TArchiveWriter {
public:
    explicit TArchiveWriter(QIODevice &device) : m_device(device) {}
    // dataBytes: the sum of the sizes of every entry to come. No entry at all gives an empty file.
    bool begin(qint64 dataBytes, QString *error = nullptr);
    // Exactly size bytes of the source, read from its current position.
    bool add(const QByteArray &name, QIODevice &source, qint64 size, bool scrambled, QString *error = nullptr);
    // The directory; false when the entries' bytes did not add up to what begin was told.
    bool finish(QString *error = nullptr);

private:
    bool writeHeader(QString *error);

    QIODevice &m_device;
    bool m_headerWritten = false;
    QByteArray m_directory;
    qint64 m_offset = kArchiveHeaderSize;
    qint64 m_end = kArchiveHeaderSize;
};
