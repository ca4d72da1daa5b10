#pragma once
// The results page of a search, as the HTML view shows it: each page found as a link under its
// title, the words found highlighted in a piece of its text, and where it stands in the contents.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uSearchEngine.h"

// The titles of the contents entries that lead to a page, outermost first; empty when the
// contents do not hold it.
using TContentsPlace = std::function<QStringList(const QString &pageName)>;

// The page is meant to be shown with the program folder as its base, so the links resolve as
// the pages' names do. moreFound: the hits are the best of more pages than are listed.
// preparingPercent, from 0 to 99: the index is still being built and holds only that part of
// the course, which the page says above what was found; -1 for a whole index.
QString SearchResultsPage(const QString &query, const QList<TSearchHit> &hits, const TContentsPlace &place,
                          bool moreFound = false, int preparingPercent = -1);

// A page name as a link relative to the program folder: '/' between folders, characters that
// would end or change a URL escaped.
QString PageLink(const QString &pageName);
