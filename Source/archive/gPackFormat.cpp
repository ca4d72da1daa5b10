#include "gPackFormat.h"

#include <QtEndian>
#include <cstring>
#include <limits>

#include "uTextCodec.h"

namespace {

// Name length, name, size, offset and scrambled flag.
constexpr qsizetype kEntryFixedBytes = 1 + 4 + 4 + 1;

// Notes where each entry of a directory starts. The walk is one dependent load per entry and on
// large archives costs about what reading the directory does, so it keeps to registers and grows
// its list out of line.
class TEntryWalk {
public:
    TEntryWalk(const uchar *first, qint64 size)
        : m_first(first), m_at(first)
    {
        // Names are rarely shorter than 20 bytes; a directory of shorter ones only grows the list.
        m_capacity = size_t(size) / 32 + 64;
        m_starts = std::make_unique_for_overwrite<quint32[]>(m_capacity);
        m_count = 0;
    }

    // Takes every entry that lies whole before `available`.
    void walk(const uchar *available)
    {
        const uchar *p = m_at;
        quint32 *out = m_starts.get() + m_count;
        quint32 *limit = m_starts.get() + m_capacity;
        while (available - p >= kEntryFixedBytes && available - p >= kEntryFixedBytes + *p) {
            if (out == limit) [[unlikely]] {
                m_count = size_t(out - m_starts.get());
                grow();
                out = m_starts.get() + m_count;
                limit = m_starts.get() + m_capacity;
            }
            *out++ = quint32(p - m_first);
            p += kEntryFixedBytes + *p;
        }
        m_at = p;
        m_count = size_t(out - m_starts.get());
    }

    qsizetype position() const { return m_at - m_first; }
    size_t count() const { return m_count; }
    std::unique_ptr<quint32[]> take() { return std::move(m_starts); }

private:
    void grow()
    {
        auto grown = std::make_unique_for_overwrite<quint32[]>(m_capacity * 2);
        std::memcpy(grown.get(), m_starts.get(), m_count * sizeof(quint32));
        m_starts = std::move(grown);
        m_capacity *= 2;
    }

    const uchar *m_first;
    const uchar *m_at;
    std::unique_ptr<quint32[]> m_starts;
    size_t m_count;
    size_t m_capacity;
};

void setDetail(QString *detail, const QString &text)
{
    if (detail)
        *detail = text;
}

bool fail(QString *detail, const QString &text)
{
    setDetail(detail, text);
    return false;
}

bool writeAll(QIODevice &device, const char *data, qint64 size)
{
    return device.write(data, size) == size;
}

void appendLittleEndian32(QByteArray &out, qint32 value)
{
    char buffer[4];
    qToLittleEndian<qint32>(value, buffer);
    out.append(buffer, 4);
}

} // namespace

std::optional<TDirectory> ReadDirectory(QIODevice &device, DirectoryError &error, QString *detail)
{
    error = DirectoryError::None;
    setDetail(detail, {});
    const qint64 fileSize = device.size();
    if (fileSize == 0)
        return TDirectory();
    if (!device.seek(0)) {
        error = DirectoryError::Unreadable;
        setDetail(detail, QStringLiteral("не удаётся прочитать файл: %1").arg(device.errorString()));
        return std::nullopt;
    }

    // The whole header is read before the signature is looked at, so a file too short for a
    // header fails as truncated, not as foreign.
    const QByteArray header = device.read(kArchiveHeaderSize);
    if (header.size() < kArchiveHeaderSize) {
        error = DirectoryError::Truncated;
        setDetail(detail, QStringLiteral("заголовок обрывается на байте %1: архив начинается с заголовка в %2 байт")
                              .arg(header.size()).arg(kArchiveHeaderSize));
        return std::nullopt;
    }
    if (std::memcmp(header.constData(), kArchiveSignature, sizeof kArchiveSignature) != 0) {
        error = DirectoryError::Signature;
        setDetail(detail, QStringLiteral("неверная сигнатура: файл начинается не с «BMA»"));
        return std::nullopt;
    }

    // Only the low 32 bits of the offset count.
    const quint32 dirOffset = qFromLittleEndian<quint32>(header.constData() + 7);
    if (qint64(dirOffset) >= fileSize) {
        error = DirectoryError::Truncated;
        setDetail(detail, QStringLiteral("оглавление обрывается на байте %1: оглавление должно начинаться на конце "
                                         "файла (%2 байт) или за ним, в нём нет ни одной записи")
                              .arg(dirOffset).arg(fileSize));
        return std::nullopt;
    }
    if (!device.seek(dirOffset)) {
        error = DirectoryError::Unreadable;
        setDetail(detail, QStringLiteral("не удаётся перейти к оглавлению на байте %1: %2").arg(dirOffset).arg(device.errorString()));
        return std::nullopt;
    }
    // One read for the whole directory: large archives hold tens of thousands of entries.
    const qint64 directorySize = fileSize - dirOffset;
    if (directorySize > qint64(std::numeric_limits<quint32>::max())) {
        error = DirectoryError::Unreadable;
        setDetail(detail, QStringLiteral("оглавление с байта %1 больше 4 ГБ").arg(dirOffset));
        return std::nullopt;
    }
    // Only where each entry starts is noted, and that every entry's fields are there; the fields
    // themselves are decoded when first asked for.
    TDirectory result;
    result.m_bytes = device.read(directorySize);
    if (result.m_bytes.size() != directorySize) {
        error = DirectoryError::Unreadable;
        setDetail(detail, QStringLiteral("не удаётся прочитать оглавление с байта %1: %2").arg(dirOffset).arg(device.errorString()));
        return std::nullopt;
    }
    const auto *const first = reinterpret_cast<const uchar *>(result.m_bytes.constData());
    TEntryWalk walk(first, directorySize);
    walk.walk(first + directorySize);
    if (walk.position() != directorySize) {
        error = DirectoryError::Truncated;
        setDetail(detail, QStringLiteral("оглавление обрывается на байте %1: запись %2 выходит за конец файла (%3 байт)")
                              .arg(dirOffset + walk.position()).arg(walk.count() + 1).arg(fileSize));
        return std::nullopt;
    }
    result.m_count = walk.count();
    result.m_starts = walk.take();
    return result;
}

const std::vector<TData> &TDirectory::entries() const
{
    if (m_entries.size() == m_count)
        return m_entries;
    m_entries.resize(m_count);
    for (size_t i = 0; i < m_count; ++i) {
        const char *p = m_bytes.constData() + m_starts[i];
        const int nameLength = quint8(*p);
        TData &entry = m_entries[i];
        entry.name = QByteArrayView(p + 1, nameLength);
        p += 1 + nameLength;
        entry.size = qFromLittleEndian<qint32>(p);
        entry.offset = qFromLittleEndian<qint32>(p + 4);
        entry.scrambled = quint8(p[8]);
    }
    return m_entries;
}

namespace {
// The part of the entry's [offset, offset + size) that lies inside a file of that size.
qint64 bytesInside(const TData &entry, qint64 deviceSize)
{
    const qint64 start = qMax<qint64>(entry.offset, 0);
    const qint64 end = qMin<qint64>(qint64(entry.offset) + entry.size, deviceSize);
    return qMax<qint64>(end - start, 0);
}
} // namespace

bool EntryDamaged(const TData &entry, qint64 deviceSize)
{
    if (entry.size <= 0)
        return false;
    const qint64 missing = entry.size - bytesInside(entry, deviceSize);
    return missing > qMin(kLargestEntryOverrun, deviceSize);
}

QByteArray ReadEntryBytes(QIODevice &device, const TData &entry)
{
    if (entry.size <= 0 || EntryDamaged(entry, device.size()))
        return {};
    QByteArray bytes(entry.size, '\0');
    // Only the part of [offset, offset + size) that lies inside the file is read; the rest stays zero.
    const qint64 start = entry.offset;
    const qint64 end = start + entry.size;
    const qint64 readStart = qMax<qint64>(start, 0);
    const qint64 readEnd = qMin<qint64>(end, device.size());
    if (readStart >= readEnd || !device.seek(readStart))
        return bytes;
    char *first = bytes.data() + (readStart - start);
    // A short read leaves zeros, like bytes past the end; the padding is not unscrambled.
    const qint64 got = qMax<qint64>(device.read(first, readEnd - readStart), 0);
    if (entry.scrambled == 1)
        for (qint64 i = 0; i < got; ++i)
            first[i] = char(quint8(first[i]) ^ kScrambleKey);
    return bytes;
}

void Unscramble(QByteArray &bytes)
{
    char *p = bytes.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        p[i] = char(quint8(p[i]) ^ kScrambleKey);
}

bool WriteArchive(QIODevice &device, const QList<TArchiveFile> &files, QString *error)
{
    // A header with a directory of no entries cannot be read back; the reader takes an empty file
    // for an archive without entries, so that is what an empty list gives.
    if (files.isEmpty())
        return true;

    qint64 dirOffset = kArchiveHeaderSize;
    for (const TArchiveFile &file : files) {
        if (file.name.size() > 255)
            return fail(error, QStringLiteral("имя длиннее 255 байт: %1").arg(DecodeText(file.name)));
        dirOffset += file.data.size();
        if (dirOffset > std::numeric_limits<qint32>::max())
            return fail(error, QStringLiteral("архив превысил бы 2 ГБ, предел его 32-битных смещений"));
    }

    QByteArray header(kArchiveHeaderSize, '\0');
    std::memcpy(header.data(), kArchiveSignature, sizeof kArchiveSignature);
    qToLittleEndian<quint64>(quint64(dirOffset), header.data() + 7);
    if (!writeAll(device, header.constData(), header.size()))
        return fail(error, device.errorString());

    QByteArray directory;
    qint32 offset = kArchiveHeaderSize;
    for (const TArchiveFile &file : files) {
        QByteArray data = file.data;
        if (file.scrambled)
            Unscramble(data);
        if (!writeAll(device, data.constData(), data.size()))
            return fail(error, device.errorString());
        directory.append(char(quint8(file.name.size())));
        directory.append(file.name);
        appendLittleEndian32(directory, qint32(data.size()));
        appendLittleEndian32(directory, offset);
        directory.append(char(file.scrambled ? 1 : 0));
        offset += qint32(data.size());
    }
    if (!writeAll(device, directory.constData(), directory.size()))
        return fail(error, device.errorString());
    return true;
}
