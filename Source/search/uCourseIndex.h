#pragma once
// The search index of the open course: which pages it holds, how it is built, and where it is
// found: stored in the archive by the packer, or built on the first search into the user's cache
// folder, under a key of the course's place, and built again when the course's pages change.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "uSearchEngine.h"

// The archive entry that holds an index made by the packer.
inline constexpr char kSearchIndexEntry[] = "search.idx";

// Percent done, 0 to 100, while an index is built.
using TIndexProgress = std::function<void(int percent)>;

// An HTML page (.htm, .html) outside the excluded folder (given in the program's notation), other
// than the journal's template.
bool IsSearchablePage(const QString &name, const QString &excludedFolder);

// Every HTML page of the course, archive entries and loose files alike, by the name the program
// asks for ('\' between folders); pages under excludedFolder (the test templates) are left out, and
// so are folders below that hold a course of their own. Sorted, each name once.
QStringList SearchablePages(const QString &excludedFolder);

// Builds an index of the pages into an empty folder; read gives a page's bytes.
bool BuildSearchIndex(const QString &folder, const QStringList &pages,
                      const std::function<QByteArray(const QString &name)> &read, const QByteArray &stamp,
                      const TIndexProgress &progress, QString *error);

class TCourseSearch {
public:
    enum class Source { None, Archive, ArchiveCopy, Cache, Built };

    explicit TCourseSearch(const QString &excludedFolder);
    ~TCourseSearch();

    // Finds or builds the index; progress is called only when it has to be built.
    bool Open(const TIndexProgress &progress);
    bool IsOpen() const { return m_index != nullptr; }
    Source From() const { return m_source; }
    QString ErrorString() const { return m_error; }
    QList<TSearchHit> Search(const QString &query, int limit, QString *error = nullptr) const;

    // The folder of the user's cache that holds this course's index.
    static QString CacheFolder();

private:
    bool openFromArchive();
    bool openFromCache(const TIndexProgress &progress);

    QString m_excluded;
    std::unique_ptr<TSearchIndex> m_index;
    Source m_source = Source::None;
    QString m_error;
};
