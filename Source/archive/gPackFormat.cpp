#include "gPackFormat.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "uTextCodec.h"

namespace {

// Name length, name, size, offset and scrambled flag.
constexpr qsizetype kEntryFixedBytes = 1 + 4 + 4 + 1;

// The longest entry: a name of 255 bytes and the fixed fields.
constexpr qsizetype kLargestEntryBytes = kEntryFixedBytes + 255;

// Where each entry of a directory starts, noted in one walk over its bytes. The walk is one
// dependent load per entry (an entry's length says where the next one starts), so the loop keeps
// to registers and does nothing else that waits: up to the last kLargestEntryBytes every entry
// lies whole in the buffer, and only the tail checks that an entry's fields are all there. The
// list is sized once from an estimate; a directory of unusually short names grows it out of line.
class TEntryStarts {
public:
    explicit TEntryStarts(qsizetype directorySize)
        // Names are rarely shorter than 20 bytes.
        : m_capacity(size_t(directorySize) / 32 + 64),
          m_starts(std::make_unique_for_overwrite<quint32[]>(m_capacity))
    {
    }

    // Returns how far the entries reach: the directory's size unless the last one is cut short.
    quint32 walk(const uchar *bytes, quint32 size)
    {
        const uchar *const end = bytes + size;
        const uchar *const whole = size > kLargestEntryBytes ? end - kLargestEntryBytes : bytes;
        const uchar *p = note(bytes, bytes, [whole](const uchar *p) { return p < whole; });
        p = note(bytes, p, [end](const uchar *p) {
            return end - p >= kEntryFixedBytes && end - p >= kEntryFixedBytes + *p;
        });
        return quint32(p - bytes);
    }

    size_t count() const { return m_count; }
    std::unique_ptr<quint32[]> take() { return std::move(m_starts); }

private:
    // Notes entries from p on while `fits` says the entry there lies whole in the buffer; returns
    // where the first that does not would start. A load through a plain pointer is the shortest
    // wait per entry.
    template <typename Fits>
    const uchar *note(const uchar *first, const uchar *p, Fits fits)
    {
        quint32 *out = m_starts.get() + m_count;
        quint32 *limit = m_starts.get() + m_capacity;
        while (fits(p)) {
            if (out == limit) [[unlikely]] {
                m_count = size_t(out - m_starts.get());
                grow();
                out = m_starts.get() + m_count;
                limit = m_starts.get() + m_capacity;
            }
            *out++ = quint32(p - first);
            p += kEntryFixedBytes + *p;
        }
        m_count = size_t(out - m_starts.get());
        return p;
    }

    [[gnu::noinline]] void grow()
    {
        auto grown = std::make_unique_for_overwrite<quint32[]>(m_capacity * 2);
        std::memcpy(grown.get(), m_starts.get(), m_count * sizeof(quint32));
        m_starts = std::move(grown);
        m_capacity *= 2;
    }

    size_t m_capacity;
    std::unique_ptr<quint32[]> m_starts;
    size_t m_count = 0;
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
    TEntryStarts starts(directorySize);
    const quint32 reached = starts.walk(reinterpret_cast<const uchar *>(result.m_bytes.constData()), quint32(directorySize));
    if (reached != directorySize) {
        error = DirectoryError::Truncated;
        setDetail(detail, QStringLiteral("оглавление обрывается на байте %1: запись %2 выходит за конец файла (%3 байт)")
                              .arg(dirOffset + reached).arg(starts.count() + 1).arg(fileSize));
        return std::nullopt;
    }
    result.m_count = starts.count();
    result.m_starts = starts.take();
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
    qint64 dataBytes = 0;
    for (const TArchiveFile &file : files) {
        // Refused before a byte is written.
        if (file.name.size() > 255)
            return fail(error, QStringLiteral("имя длиннее 255 байт: %1").arg(DecodeText(file.name)));
        dataBytes += file.data.size();
    }
    TArchiveWriter writer(device);
    if (!writer.begin(dataBytes, error))
        return false;
    for (const TArchiveFile &file : files) {
        QByteArray data = file.data;
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        if (!writer.add(file.name, source, data.size(), file.scrambled, error))
            return false;
    }
    return writer.finish(error);
}

bool TArchiveWriter::begin(qint64 dataBytes, QString *error)
{
    m_directory.clear();
    m_offset = kArchiveHeaderSize;
    m_end = kArchiveHeaderSize + dataBytes;
    if (m_end > std::numeric_limits<qint32>::max())
        return fail(error, QStringLiteral("архив превысил бы 2 ГБ, предел его 32-битных смещений"));
    m_headerWritten = false;
    return true;
}

// The header goes before the first entry: an archive of no entries is an empty file.
bool TArchiveWriter::writeHeader(QString *error)
{
    if (m_headerWritten)
        return true;
    QByteArray header(kArchiveHeaderSize, '\0');
    std::memcpy(header.data(), kArchiveSignature, sizeof kArchiveSignature);
    qToLittleEndian<quint64>(quint64(m_end), header.data() + 7);
    if (!writeAll(m_device, header.constData(), header.size()))
        return fail(error, m_device.errorString());
    m_headerWritten = true;
    return true;
}

bool TArchiveWriter::add(const QByteArray &name, QIODevice &source, qint64 size, bool scrambled, QString *error)
{
    if (name.size() > 255)
        return fail(error, QStringLiteral("имя длиннее 255 байт: %1").arg(DecodeText(name)));
    if (m_offset + size > m_end)
        return fail(error, QStringLiteral("данных больше, чем было объявлено: %1").arg(DecodeText(name)));
    if (!writeHeader(error))
        return false;
    QByteArray chunk;
    for (qint64 left = size; left > 0;) {
        chunk = source.read(qMin<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            return fail(error, QStringLiteral("данные записи %1 кончились раньше её размера").arg(DecodeText(name)));
        if (scrambled)
            Unscramble(chunk);
        if (!writeAll(m_device, chunk.constData(), chunk.size()))
            return fail(error, m_device.errorString());
        left -= chunk.size();
    }
    m_directory.append(char(quint8(name.size())));
    m_directory.append(name);
    appendLittleEndian32(m_directory, qint32(size));
    appendLittleEndian32(m_directory, qint32(m_offset));
    m_directory.append(char(scrambled ? 1 : 0));
    m_offset += size;
    return true;
}

bool TArchiveWriter::finish(QString *error)
{
    if (m_offset != m_end)
        return fail(error, QStringLiteral("данных меньше, чем было объявлено"));
    if (m_directory.isEmpty())
        return true;
    if (!writeAll(m_device, m_directory.constData(), m_directory.size()))
        return fail(error, m_device.errorString());
    return true;
}
