#pragma once
// The search index of the open course: which pages it holds, how it is built, and where it is
// found: stored in the archive by the packer, or built on the first search into the user's cache
// folder, under a key of the course's place, and built again when the course's pages change.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "uSearchEngine.h"

class TCourseContent;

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
QStringList SearchablePages(const TCourseContent &content, const QString &excludedFolder);

// Builds an index of the pages into an empty folder; read gives a page's bytes. What is built is
// committed every few hundred pages, so an index opened on the folder meanwhile finds the pages
// done so far. Setting stop ends the build, unfinished, before the next page.
bool BuildSearchIndex(const QString &folder, const QStringList &pages,
                      const std::function<QByteArray(const QString &name)> &read, const QByteArray &stamp,
                      const TIndexProgress &progress, QString *error, const std::atomic_bool *stop = nullptr);

class TCourseSearch {
public:
    enum class Source { None, Archive, ArchiveCopy, Cache, Built };

    // Searches the course of the content given, which outlives it.
    TCourseSearch(const TCourseContent &content, const QString &excludedFolder);
    ~TCourseSearch();

    // Finds or builds the index; progress is called only when it has to be built. A build
    // started in the background is waited for instead.
    bool Open(const TIndexProgress &progress);
    // Opens the archive's index, or else finds or builds the cached one on a thread of the
    // lowest priority, so that no search has to wait for the whole course to be read. True when
    // a build started.
    bool StartInBackground();
    // True while that build is under way; once it is over, its index is the one searched.
    bool Building();
    // Waits at most this long for the background build; true when an index is open.
    bool WaitReady(int timeoutMs);
    // How far the background build has gone, 0 to 100.
    int BuildPercent() const;
    // While Building(): what the pages indexed so far hold; otherwise the same as Search.
    QList<TSearchHit> SearchSoFar(const QString &query, int limit);
    bool IsOpen() const { return m_index != nullptr; }
    Source From() const { return m_source; }
    QString ErrorString() const { return m_error; }
    QList<TSearchHit> Search(const QString &query, int limit, QString *error = nullptr) const;

    // The folder of the user's cache that holds this course's index.
    static QString CacheFolder(const TCourseContent &content);

private:
    struct TBackground;
    bool openFromArchive();
    bool openFromCache(const TIndexProgress &progress);
    void adoptBackground();

    const TCourseContent &m_content;
    QString m_excluded;
    std::unique_ptr<TSearchIndex> m_index;
    Source m_source = Source::None;
    QString m_error;
    bool m_backgroundTried = false; // once: after a failed build, a search builds in front of the pupil
    std::unique_ptr<TBackground> m_background; // goes first: its thread is stopped before the rest
};
