/*
 * Keeps a list of test entries and fills it from separated text or with a shuffled run of numbers.
 * AddValue, ParseCounts and FillShuffled create entries; the other parsers each set one field of
 * entries that already exist, so the counts have to be read before them. The At readers answer an
 * invalid index with a fixed default instead of failing.
 */
#include "uArrayInt.h"

#include "uRandom.h"
#include "uValues.h"

// Returns the size after adding, so the new entry's index is one less.
int TArrayInt::AddValue(qint32 value)
{
    TTestEntry entry;
    entry.Value = value;
    m_entries.append(entry);
    return Size();
}

qint32 TArrayInt::ValueAt(int index) const
{
    return valid(index) ? m_entries.at(index).Value : 0;
}

int TArrayInt::IndexOfValue(qint32 value) const
{
    for (int i = 0; i < Size(); ++i) {
        if (m_entries.at(i).Value == value)
            return i;
    }
    return -1;
}

qint64 TArrayInt::TotalOfValues() const
{
    // Summed in 64 bits: two values of 2,000,000,000 give 4,000,000,000, which 32 bits cannot
    // hold.
    qint64 total = 0;
    for (const TTestEntry &entry : m_entries)
        total += entry.Value;
    return total;
}

qint32 TArrayInt::TestTypeAt(int index) const { return valid(index) ? m_entries.at(index).TestType : 0; }
QString TArrayInt::FileNameAt(int index) const { return valid(index) ? m_entries.at(index).FileName : QString(); }
bool TArrayInt::NeedTitleAt(int index) const { return valid(index) ? m_entries.at(index).NeedTitle : true; }
qint32 TArrayInt::FromNoAt(int index) const { return valid(index) ? m_entries.at(index).FromNo : 1; }
qint32 TArrayInt::ToNoAt(int index) const { return valid(index) ? m_entries.at(index).ToNo : 0; }

void TArrayInt::FillShuffled(int n, TRandom &random)
{
    // Returns before the clear, so a count of zero or less leaves the old entries in place.
    if (n <= 0)
        return;
    random.Reseed();
    m_entries.clear();
    // Drawing from the numbers still free gives the same orders as drawing until a new one turns
    // up, without the long tail of repeats on big lists.
    QList<qint32> free;
    free.reserve(n);
    for (int i = 0; i < n; ++i)
        free.append(i);
    // takeAt removes the drawn number, so each of 0 to n-1 comes up once. With n = 3, draws 1, 1,
    // 0 give the values 1, 2, 0.
    while (!free.isEmpty())
        AddValue(free.takeAt(random.Below(int(free.size()))));
}

void TArrayInt::FillShuffled(int n)
{
    FillShuffled(n, TRandom::Program());
}

void TArrayInt::ParseCounts(const QString &text, const QString &sep)
{
    // Entries are appended to those already there; nothing is cleared first.
    QString rest = text.trimmed();
    while (!rest.isEmpty())
        AddValue(StrToInt(SplitFirst(rest, sep)));
}

template <typename Store>
void TArrayInt::parseFields(const QString &text, const QString &sep, int start, Store store)
{
    QString rest = text.trimmed();
    // Stops when either the text or the entries run out. With three entries, start 1 and "a;b;c"
    // split at ';', entry 1 gets a, entry 2 gets b, and c is dropped; entry 0 keeps its field. A
    // negative start counts as 0.
    for (int index = qMax(start, 0); !rest.isEmpty() && index < Size(); ++index)
        store(m_entries[index], SplitFirst(rest, sep));
}

void TArrayInt::ParseFileNames(const QString &text, const QString &sep, int start)
{
    parseFields(text, sep, start, [](TTestEntry &entry, const QString &piece) { entry.FileName = piece; });
}

void TArrayInt::ParseTypes(const QString &text, const QString &sep, int start)
{
    parseFields(text, sep, start, [](TTestEntry &entry, const QString &piece) { entry.TestType = StrToInt(piece); });
}

void TArrayInt::ParseNeedTitles(const QString &text, const QString &sep, int start)
{
    // Only 1 turns the title on; any other number turns it off.
    parseFields(text, sep, start, [](TTestEntry &entry, const QString &piece) { entry.NeedTitle = StrToInt(piece) == 1; });
}

void TArrayInt::ParseFromNos(const QString &text, const QString &sep, int start)
{
    parseFields(text, sep, start, [](TTestEntry &entry, const QString &piece) { entry.FromNo = StrToInt(piece); });
}

void TArrayInt::ParseToNos(const QString &text, const QString &sep, int start)
{
    parseFields(text, sep, start, [](TTestEntry &entry, const QString &piece) { entry.ToNo = StrToInt(piece); });
}
