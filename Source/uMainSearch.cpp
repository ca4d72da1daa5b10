// Searching the course from the main window: the index is found or built on the first search,
// with the progress window up while it builds; the results replace the page of the named view.
#include "uMain.h"

#include <QApplication>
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

QStringList itemPath(const QTreeWidgetItem *item)
{
    QStringList path;
    for (; item; item = item->parent())
        path.prepend(item->text(0).trimmed());
    return path;
}

} // namespace

void TfrmMain::SearchCourse(const QString &viewName, const QString &query)
{
    if (m_session->TestOpen() && !m_session->Course().SearchInTest) {
        ShowMessage(QStringLiteral("Во время теста поиск по курсу недоступен."));
        return;
    }
    TSkHtml *view = m_engine->GetHtml(viewName);
    if (!view || query.trimmed().isEmpty())
        return;

    if (!m_search)
        m_search = std::make_unique<TCourseSearch>(m_session->Options().dir_test);
    if (!m_search->IsOpen()) {
        bool shown = false;
        const bool opened = m_search->Open([this, &shown](int percent) {
            if (!shown) {
                ShowProgress();
                shown = true;
            }
            if (m_progress) {
                m_progress->SetPosition(percent);
                m_progress->RefreshLabel();
            }
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    const auto place = [view](const QString &page) -> QStringList {
        if (view->LinkedTreeEx)
            return itemPath(view->LinkedTreeEx->FindByValue(page));
        if (view->LinkedTree)
            return itemPath(view->LinkedTree->FindNode(page));
        return {};
    };
    view->Viewer()->LoadFromString(SearchResultsPage(query, hits, place, moreFound), ProgramFolder());
}
