/*
 * Turns a requested name into the bytes a directory stores and finds the entry through a hash
 * table with linear probing. Build puts the directory's names into slots that hold positions
 * instead of copies, so Find compares against the directory's own bytes and the directory must
 * outlive the index. Find matches bytes exactly, so a request has to pass through ArchiveLookupKey
 * first.
 */
#include "gPackIndex.h"

#include <QRandomGenerator>
#include <bit>
#include <cstring>

#include "uTextCodec.h"

namespace {

// Lower case of a letter of the Russian alphabet or of ASCII, in Windows-1251; 0 for anything
// else, which the code page's own converter handles.
char fastLowerByte(char16_t c)
{
    if (c < 0x80)
        return char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    // Both cases land on the same 32 bytes: U+0410 and U+0430 give 0xE0, U+042F and U+044F give
    // 0xFF.
    if (c >= 0x0410 && c <= 0x042F)
        return char(0xE0 + (c - 0x0410));
    if (c >= 0x0430 && c <= 0x044F)
        return char(0xE0 + (c - 0x0430));
    if (c == 0x0401 || c == 0x0451)
        return char(0xB8);
    return 0;
}

quint64 load64(const char *p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

quint64 mix(quint64 h, quint64 v)
{
    h ^= v;
    h *= 0x9E3779B97F4A7C15ull;
    return std::rotl(h, 31);
}

} // namespace

void ArchiveLookupKey(QStringView name, TArchiveKey &key)
{
    key.resize(name.size());
    char *out = key.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const char lower = fastLowerByte(c);
        // A zero character lowers to 0 as well, so it is told apart from the "not handled" answer.
        // The slow path converts the whole name again and resizes the key, as its length may
        // differ.
        if (lower == 0 && c != 0) {
            const QByteArray slow = EncodeText(name.toString().toLower());
            key.resize(slow.size());
            std::memcpy(key.data(), slow.constData(), size_t(slow.size()));
            return;
        }
        out[i] = lower;
    }
}

quint32 TNameIndex::hashOf(QByteArrayView bytes) const
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    // The length takes part because the tail is padded with zeros: "a" and "a" followed by a zero
    // byte would otherwise hash alike.
    quint64 h = m_seed ^ quint64(n);
    for (; n >= 8; n -= 8, p += 8)
        h = mix(h, load64(p));
    if (n > 0) {
        quint64 tail = 0;
        std::memcpy(&tail, p, size_t(n));
        h = mix(h, tail);
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return quint32(h ^ (h >> 32));
}

void TNameIndex::Build(const TDirectory &directory)
{
    // A seed of the process's own keeps a damaged or hostile directory from piling every name onto
    // one chain.
    if (m_seed == 0)
        m_seed = QRandomGenerator::global()->generate64() | 1;
    m_directory = &directory;
    const int count = directory.count();
    // 5 entries give 10, rounded up to 16 slots; an empty directory gets 8. At least half the
    // slots stay empty, which is what ends the probing loops here and in Find.
    const size_t capacity = std::bit_ceil(size_t(qMax(count, 4)) * 2);
    m_slots.assign(capacity, TSlot{});
    const size_t mask = capacity - 1;
    for (int i = 0; i < count; ++i) {
        const quint32 start = directory.start(i);
        const QByteArrayView name = directory.nameAt(start);
        const quint32 hash = hashOf(name);
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            TSlot &s = m_slots[slot];
            if (s.index < 0) {
                s = {hash, qint32(i), start};
                break;
            }
            if (s.hash == hash && directory.nameAt(s.start) == name) {
                s = {hash, qint32(i), start}; // the later entry wins
                break;
            }
        }
    }
}

void TNameIndex::Clear()
{
    m_directory = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<TSlot>().swap(m_slots);
}

int TNameIndex::Find(QByteArrayView storedName) const
{
    if (!m_directory || m_slots.empty())
        return -1;
    const quint32 hash = hashOf(storedName);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const TSlot &s = m_slots[slot];
        if (s.index < 0)
            return -1;
        if (s.hash == hash && m_directory->nameAt(s.start) == storedName)
            return s.index;
    }
}
