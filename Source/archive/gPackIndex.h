#pragma once
// The archive's name index: a request lower-cased into the stored code page and found with one
// hash probe, the later of two equal names winning, as a scan of the directory from its end would.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <vector>

#include "gPackFormat.h"

// The request as the directory stores names: lower case, Windows-1251. Names in Latin and Russian
// letters are converted in one pass; any other text goes the long way through the code page.
using TArchiveKey = QVarLengthArray<char, 256>;
void ArchiveLookupKey(QStringView name, TArchiveKey &key);

class TNameIndex {
public:
    // The directory must stay unchanged while the index is in use.
    void Build(const TDirectory &directory);
    void Clear();
    bool IsBuilt() const { return m_directory != nullptr; }
    // Index of the last entry stored under exactly these bytes, -1 when none.
    int Find(QByteArrayView storedName) const;

private:
    struct TSlot {
        quint32 hash = 0;
        qint32 index = -1; // -1: empty
        quint32 start = 0; // of the entry in the directory's bytes: one memory access less a probe
    };
    quint32 hashOf(QByteArrayView bytes) const;

    const TDirectory *m_directory = nullptr;
    std::vector<TSlot> m_slots; // open addressing; the size is a power of two, at most half full
    quint64 m_seed = 0;
};
