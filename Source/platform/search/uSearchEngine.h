#pragma once
// Our layer over the full-text engine (Xapian): an index of pages with Russian stemming, titles
// weighted above the text, and queries whose last word may be unfinished. Nothing outside this
// file pair sees the engine's headers; every engine error comes back as a text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct TSearchPage {
    QString Name;  // as the course names it, e.g. pages\lesson1.htm
    QString Title;
    QString Text;  // plain text of the body
};

struct TSearchHit {
    QString Name;
    QString Title;
    QString Snippet; // HTML: escaped text with the words found inside <mark>
};

// ё and Ё become е and Е, in the index and in queries alike, as Russian texts often leave the
// dots out; case is folded by the engine.
QString FoldSearchText(const QString &text);

// A snippet the engine cut from the folded text of a page, with the page's own letters (ё)
// put back where folding changed them; markup and the words marked stay as they are.
QString RestoreSnippetLetters(const QString &snippet, const QString &text);

// Writes a new index into an empty folder; Finish commits it under a stamp that tells later runs
// which state of the course it describes.
class TSearchIndexWriter {
public:
    explicit TSearchIndexWriter(const QString &folder);
    ~TSearchIndexWriter();
    bool IsOpen() const;
    QString ErrorString() const { return m_error; }
    bool Add(const TSearchPage &page);
    // Makes the pages added so far readable by an index opened on the folder (and frees the
    // memory they took); the index is not finished until Finish.
    bool Commit();
    bool Finish(const QByteArray &stamp);

private:
    struct Private;
    std::unique_ptr<Private> d;
    QString m_error;
};

// Turns a finished index folder into one file that can be stored inside another file.
bool WriteSingleFileIndex(const QString &folder, const QString &fileName, QString *error);

class TSearchIndex {
public:
    ~TSearchIndex();
    // An index folder, or a single-file index; null with the reason in error when it cannot be read.
    static std::unique_ptr<TSearchIndex> Open(const QString &path, QString *error);
    // A single-file index stored at an offset inside another file (an entry of an archive).
    static std::unique_ptr<TSearchIndex> OpenEmbedded(const QString &fileName, qint64 offset, QString *error);

    QByteArray Stamp() const;
    int PageCount() const;
    // Sees what a writer has committed to the folder since it was opened or last refreshed.
    bool Refresh(QString *error = nullptr);
    // Best hits first; all words must occur (in any form of the word), the last one may be the
    // start of a word. An empty or unreadable query finds nothing.
    QList<TSearchHit> Search(const QString &query, int limit, QString *error = nullptr) const;

private:
    TSearchIndex();
    struct Private;
    std::unique_ptr<Private> d;
};
