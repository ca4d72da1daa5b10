#pragma once
// The tutor's list of test entries (one per test of the options, with its file, type and range),
// which also serves as a plain list of whole numbers such as the order of a question's answers.
#include <QList>
#include <QString>

class TRandom;

struct TTestEntry {
    qint32 TestType = 0;
    QString FileName;
    qint32 Value = 0; // questions to draw from the test
    bool NeedTitle = true;
    qint32 FromNo = 1;
    qint32 ToNo = 0; // 0: up to the last question
};

class TArrayInt {
public:
    int AddValue(qint32 value); // returns the new size
    int Size() const { return int(m_entries.size()); }
    qint32 ValueAt(int index) const;
    int IndexOfValue(qint32 value) const;
    void Clear() { m_entries.clear(); }
    qint64 TotalOfValues() const;

    // The defaults for an index outside the list.
    qint32 TestTypeAt(int index) const;
    QString FileNameAt(int index) const;
    bool NeedTitleAt(int index) const;
    qint32 FromNoAt(int index) const;
    qint32 ToNoAt(int index) const;

    // A random order of 0 .. n-1, each once; n <= 0 keeps what the list holds. Reseeds the source.
    void FillShuffled(int n, TRandom &random);
    void FillShuffled(int n);

    // The list options. ParseCounts creates one entry per number; the others fill the fields of the
    // entries from `start` on and ignore surplus pieces. A piece that is no whole number throws
    // EConvertError.
    void ParseCounts(const QString &text, const QString &sep);
    void ParseFileNames(const QString &text, const QString &sep, int start = 0);
    void ParseTypes(const QString &text, const QString &sep, int start = 0);
    void ParseNeedTitles(const QString &text, const QString &sep, int start = 0);
    void ParseFromNos(const QString &text, const QString &sep, int start = 0);
    void ParseToNos(const QString &text, const QString &sep, int start = 0);

private:
    template <typename Store>
    void parseFields(const QString &text, const QString &sep, int start, Store store);
    bool valid(int index) const { return index >= 0 && index < m_entries.size(); }
    QList<TTestEntry> m_entries;
};
