/*
 * Writes the search results as one self-contained HTML page. SearchResultsPage appends to a single
 * string from top to bottom: the heading, a notice while the index is incomplete, then either a
 * message that nothing was found or the list of hits. The query, titles and contents entries are
 * escaped on the way in, page names go through PageLink, and snippets are inserted as they come.
 */
#include "uSearchPage.h"

#include <QUrl>

namespace {

// The class names here must match those SearchResultsPage writes. The text is converted as
// Latin-1, so keep it to ASCII.
const char kStyle[] =
    "body{font-family:sans-serif;font-size:14px;color:#2B3A55;margin:18px 24px;}"
    "h1{font-size:20px;margin:0 0 6px 0;}"
    ".count{color:#6B778C;margin:0 0 14px 0;}"
    "ol{padding-left:22px;margin:0;}"
    "li{margin:0 0 14px 0;}"
    "li a{font-size:16px;font-weight:bold;color:#1F5FAD;}"
    ".snippet{margin:3px 0 0 0;line-height:1.4;}"
    ".snippet mark{background:#FFE58A;color:inherit;padding:0 1px;}"
    ".place{color:#6B778C;font-size:12px;margin:2px 0 0 0;}"
    ".none{font-size:16px;margin:10px 0;}"
    ".preparing{background:#FFF4CE;border:1px solid #E8C65A;padding:6px 10px;margin:0 0 14px 0;}";

} // namespace

// For example, content\a b.htm becomes content/a%20b.htm. Quotes and ampersands are
// percent-encoded too, so the result fits in an href attribute without HTML escaping.
QString PageLink(const QString &pageName)
{
    QString name = pageName;
    name.replace(u'\\', u'/');
    return QString::fromLatin1(QUrl::toPercentEncoding(name, "/-._~"));
}

QString SearchResultsPage(const QString &query, const QList<TSearchHit> &hits, const TContentsPlace &place,
                          bool moreFound, int preparingPercent)
{
    const QString asked = query.simplified().toHtmlEscaped();
    // Both values go in through one arg call, so a %2 typed in the query is not taken for the
    // place of the style sheet.
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Поиск: %1</title>"
                                  "<style>%2</style></head><body>\n")
                       .arg(asked, QString::fromLatin1(kStyle));
    html += QStringLiteral("<h1>Поиск: «%1»</h1>\n").arg(asked);
    if (preparingPercent >= 0)
        html += QStringLiteral("<p class=\"preparing\">Поиск ещё готовится (просмотрено %1% курса): показаны страницы, "
                               "найденные до сих пор. Повторите поиск немного позже, чтобы искать по всему курсу.</p>\n")
                    .arg(preparingPercent);
    // With part of the course still unread, the words may yet turn up, so the advice to check the
    // spelling is held back.
    if (hits.isEmpty() && preparingPercent >= 0)
        return html + QStringLiteral("<p class=\"none\">Пока ничего не найдено.</p>\n</body></html>\n");
    if (hits.isEmpty()) {
        html += QStringLiteral("<p class=\"none\">Ничего не найдено.</p>\n"
                               "<p>Проверьте, как написаны слова, или задайте меньше слов.</p>\n");
        return html + QStringLiteral("</body></html>\n");
    }
    // One arg call fills both %1 places: 50 hits give "more than 50 found, the best 50 shown".
    const QString count = moreFound ? QStringLiteral("Найдено больше %1 страниц, показаны %1 лучших.").arg(hits.size())
                                    : QStringLiteral("Найдено страниц: %1").arg(hits.size());
    html += QStringLiteral("<p class=\"count\">%1</p>\n<ol>\n").arg(count);
    for (const TSearchHit &hit : hits) {
        // Keep this a single arg call: the link may hold sequences such as %20, which a second
        // call would read as a place marker.
        html += QStringLiteral("<li><a href=\"%1\">%2</a>").arg(PageLink(hit.Name), hit.Title.toHtmlEscaped());
        // Inserted as HTML so that its highlighting works; whatever fills Snippet must have
        // escaped the plain text.
        if (!hit.Snippet.isEmpty())
            html += QStringLiteral("<div class=\"snippet\">%1</div>").arg(hit.Snippet);
        // An empty std::function throws when called, so callers may pass one to leave out the
        // contents line.
        const QStringList entries = place ? place(hit.Name) : QStringList();
        if (!entries.isEmpty()) {
            QStringList escaped;
            for (const QString &entry : entries)
                escaped << entry.toHtmlEscaped();
            html += QStringLiteral("<div class=\"place\">Содержание: %1</div>").arg(escaped.join(QStringLiteral(" › ")));
        }
        html += QStringLiteral("</li>\n");
    }
    return html + QStringLiteral("</ol>\n</body></html>\n");
}
