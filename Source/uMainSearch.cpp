// Searching the course from the main window: the index is found, or built in the background once
// the first page is shown; a search before it is ready finds what the pages read so far hold. Only
// when that build failed does a search build it in front of the pupil, with the progress window
// up. The results replace the page of the named view.
#include "uMain.h"

#include <QTreeWidgetItem>

#include "skHTML.h"
#include "skTreeView.h"
#include "skTreeViewEx.h"
#include "skUseStract.h"
#include "uCourseIndex.h"
#include "uExamSession.h"
#include "uHtmlViewer.h"
#include "uMessages.h"
#include "uPaths.h"
#include "uProgress.h"
#include "uSearchPage.h"

namespace {

// More than a pupil reads through; the best come first.
constexpr int kMaxHits = 50;
// A search before the background build began starts it and waits this long, so that a small
// course is searched whole even then.
constexpr int kReadyWaitMs = 150;

QStringList itemPath(const QTreeWidgetItem *item)
{
    QStringList path;
    for (; item; item = item->parent())
        path.prepend(item->text(0).trimmed());
    return path;
}

} // namespace

bool TfrmMain::StartSearchIndex()
{
    if (!m_search)
        m_search = std::make_unique<TCourseSearch>(m_content, m_session->Options().dir_test);
    return m_search->StartInBackground();
}

void TfrmMain::SearchCourse(const QString &viewName, const QString &query)
{
    if (m_session->TestOpen() && !m_session->Course().SearchInTest) {
        ShowMessage(QStringLiteral("Во время теста поиск по курсу недоступен."));
        return;
    }
    TSkHtml *view = m_engine->Get<TSkHtml>(viewName);
    if (!view || query.trimmed().isEmpty())
        return;

    const bool justStarted = StartSearchIndex();
    const auto place = [view](const QString &page) -> QStringList {
        if (view->LinkedTreeEx)
            return itemPath(view->LinkedTreeEx->FindByValue(page));
        if (view->LinkedTree)
            return itemPath(view->LinkedTree->FindNode(page));
        return {};
    };
    // The index is still being built in the background: the pupil sees what the pages read so
    // far hold, and is told so, instead of waiting for the whole course.
    if (justStarted)
        m_search->WaitReady(kReadyWaitMs);
    if (m_search->Building()) {
        QList<TSearchHit> hits = m_search->SearchSoFar(query, kMaxHits + 1);
        const bool moreFound = hits.size() > kMaxHits;
        if (moreFound)
            hits.removeLast();
        view->Viewer()->LoadFromString(SearchResultsPage(query, hits, place, moreFound, m_search->BuildPercent()),
                                       ProgramFolder());
        return;
    }
    if (!m_search->IsOpen()) {
        bool shown = false;
        const bool opened = m_search->Open([this, &shown](int percent) {
            if (!shown) {
                ShowProgress();
                shown = true;
            }
            // Painted as the index is read; the event loop waits, as the pupil does.
            if (m_progress) {
                m_progress->SetPosition(percent);
                m_progress->repaint();
            }
        });
        if (shown)
            HideProgress();
        if (!opened) {
            ShowMessage(QStringLiteral("Поиск по курсу невозможен: ") + m_search->ErrorString(), MessageKind::Error);
            // The next search tries again: the cause (a full disk, a locked folder) may have gone.
            m_search.reset();
            return;
        }
    }

    QString error;
    // One hit more than is shown tells whether the list is the whole of what was found.
    QList<TSearchHit> hits = m_search->Search(query, kMaxHits + 1, &error);
    const bool moreFound = hits.size() > kMaxHits;
    if (moreFound)
        hits.removeLast();
    if (!error.isEmpty()) {
        // An index that cannot answer would pass for a course without the words.
        ShowMessage(QStringLiteral("Поиск по курсу невозможен: ") + error, MessageKind::Error);
        return;
    }
    view->Viewer()->LoadFromString(SearchResultsPage(query, hits, place, moreFound), ProgramFolder());
}
