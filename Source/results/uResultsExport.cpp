/*
 * Turns finished attempts and question statistics into an aligned text table, CSV, xAPI statements
 * in JSON and a single HTML page with its charts drawn as inline SVG. The public functions at the
 * end read the lists they are handed and return the whole text; none of them writes a file. The
 * helpers above them do the shared formatting: local times, minutes and seconds, CSV quoting, HTML
 * escaping and the chart fragments that the report pastes into its page. The only state is the
 * offset cache of TLocalTimes, which lives as long as the one table being printed.
 */
#include "uResultsExport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "uResultsQuery.h"

namespace {
// "yyyy-MM-dd HH:mm" in local time. The zone's offset is looked up once per quarter of an hour of
// time, as the system's own lookup reads the zone files every call and the report has a school's
// whole history to print; offsets change on quarter hours only.
class TLocalTimes {
public:
    // Finds the zone offset through the cache, then does the rest by plain arithmetic on
    // milliseconds, so the zone data is consulted only for a quarter of an hour not met before.
    QString text(const QDateTime &time)
    {
        const qint64 ms = time.toMSecsSinceEpoch();
        // Integer division truncates toward zero, so without the extra step down the quarters just
        // before and just after the epoch would share slot 0. Example: 1000000 ms gives slot 1,
        // and -1000 ms gives slot -1.
        const qint64 slot = ms / (15 * 60 * 1000) - (ms < 0 ? 1 : 0);
        auto found = m_offsets.constFind(slot);
        if (found == m_offsets.constEnd())
            found = m_offsets.insert(slot, QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc());
        // The offset is added to the instant and the sum is read as if it were UTC, which yields
        // the local clock without another zone lookup. With an offset of 10800 seconds, 21:30 UTC
        // comes out as 00:30 of the next day.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + *found * 1000LL, Qt::UTC);
        const QDate day = local.date();
        const QTime clock = local.time();
        // Pads to two digits, so that 7 becomes 07 and the printed times keep one width in the
        // text table.
        const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
        return QString::number(day.year()) + u'-' + two(day.month()) + u'-' + two(day.day()) + u' ' + two(clock.hour())
               + u':' + two(clock.minute());
    }

private:
    // Quarter-hour slot to offset from UTC in seconds. The first time seen in a slot decides the
    // offset for the whole slot.
    QHash<qint64, int> m_offsets;
};

QString duration(int seconds)
{
    // Minutes are not carried over into hours: 754 seconds print as 12:34 and 3725 seconds as
    // 62:05. Both parts are padded with zeros to two digits.
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString score(const TAttempt &a)
{
    return QStringLiteral("%1/%2").arg(a.RightCount).arg(a.QuestionCount);
}

// --- CSV -------------------------------------------------------------------------------------

QString csvText(const QString &text)
{
    // The formula guard has to come before the quoting, because a quoted cell starts with a
    // quotation mark and its real first character would no longer be seen. The guard looks at that
    // character alone, so a text such as -5 also gets the apostrophe.
    QString cell = text;
    // Spreadsheets run a cell that starts so as a formula.
    if (!cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front()))
        cell.prepend(u'\'');
    // Only a cell holding a separator, a quotation mark or a line break is wrapped; other cells go
    // out as they are.
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        // Inner quotation marks are doubled before the outer pair is added, or the outer pair
        // would be doubled too. The text 5 "B", new becomes "5 ""B"", new".
        cell.replace(u'"', QLatin1String("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

// --- xAPI ------------------------------------------------------------------------------------

// Our own namespace for name-based statement ids: the same attempt always gives the same ids.
const QUuid kStatementNamespace(QStringLiteral("{5d0b2c4e-8f3a-4e71-9b6c-2a7f1e0d9c38}"));

QString iri(const QString &homePage, const QString &path)
{
    // Trailing slashes are taken off first, so a home page written with or without them gives the
    // same identifiers. If the results differed, one course would appear as two activities to
    // whoever reads the statements.
    QString base = homePage;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + path;
}

QJsonObject languageMap(const QString &text)
{
    // xAPI wants names and descriptions as a map from language tag to text. The text is filed
    // under Russian whatever language it is really in.
    return QJsonObject{{QStringLiteral("ru-RU"), text}};
}

QJsonObject verb(const QString &id, const QString &english, const QString &russian)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("display"),
                        QJsonObject{{QStringLiteral("en-US"), english}, {QStringLiteral("ru-RU"), russian}}}};
}

QString statementId(const QString &name)
{
    // A version 5 UUID is a hash of the namespace and the name, so exporting an attempt again
    // repeats its ids and the receiver can recognise the statements. Changing the namespace or the
    // way names are composed would make old attempts look new.
    return QUuid::createUuidV5(kStatementNamespace, name).toString(QUuid::WithoutBraces);
}

QString timestamp(const QDateTime &time)
{
    // Machine-readable exports carry UTC with milliseconds and a Z at the end, unlike the text
    // table and the report, which show local time.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// --- report ----------------------------------------------------------------------------------

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Indexed by mark minus 2. The style sheet in ResultsReport repeats these four colours for the
// classes m2 to m5, so a change here needs the same change there.
const char *const kMarkColours[] = {"#d9534f", "#f0ad4e", "#5bc0de", "#5cb85c"}; // 2, 3, 4, 5

// Draws one bar for each mark from 2 to 5, scaled to the most frequent one. The map is keyed by
// the mark as text; a mark missing from it counts as zero, and keys outside that range are not
// drawn.
QString marksChart(const QMap<QString, qint64> &marks)
{
    constexpr int barWidth = 70;
    constexpr int gap = 30;
    constexpr int height = 180;
    constexpr int top = 24; // room for the tallest bar's count
    // Starts at 1 rather than 0, so that the division below also works when there are no marks at
    // all.
    qint64 most = 1;
    for (int mark = 2; mark <= 5; ++mark)
        most = std::max(most, marks.value(QString::number(mark)));
    // Four bars with a gap before each and one after the last: 4 * (70 + 30) + 30 = 430.
    const int width = 4 * (barWidth + gap) + gap;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" role=\"img\" "
                                 "aria-label=\"Распределение оценок\">")
                      .arg(width)
                      .arg(top + height + 50);
    // SVG's y grows downwards, so the bars stand on this line and their tops are found by
    // subtraction. It lies at 24 + 180 + 10 = 214, and the 50 added to the picture's height leaves
    // room below it for the mark labels.
    const int base = top + height + 10;
    svg += QStringLiteral("<line x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"%1\" stroke=\"#888\"/>").arg(base).arg(width);
    for (int mark = 2; mark <= 5; ++mark) {
        const qint64 count = marks.value(QString::number(mark));
        // The product is taken before the division to keep the precision of whole numbers. With 5
        // attempts where the largest count is 20, the bar is 5 * 180 / 20 = 45 high and its top is
        // at 214 - 45 = 169.
        const int bar = int(count * height / most);
        const int x = gap + (mark - 2) * (barWidth + gap);
        const int y = base - bar;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
                   .arg(x)
                   .arg(y)
                   .arg(barWidth)
                   .arg(bar)
                   .arg(QLatin1String(kMarkColours[mark - 2]));
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"14\">%3</text>")
                   .arg(x + barWidth / 2)
                   .arg(y - 6)
                   .arg(count);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\">"
                              "%3</text>")
                   .arg(x + barWidth / 2)
                   .arg(base + 22)
                   .arg(mark);
    }
    return svg + QStringLiteral("</svg>");
}

QString shareBar(qint64 right, qint64 answered)
{
    constexpr int width = 200;
    // The bar's length is cut down to a whole pixel while the percentage below is rounded to the
    // nearest. For 2 right of 3 the bar is 133 of 200 pixels and the label says 67. With nobody
    // answering, both are 0.
    const qint64 filled = answered > 0 ? right * width / answered : 0;
    const qint64 percent = answered > 0 ? (right * 100 + answered / 2) / answered : 0;
    // The colour goes by the rounded percentage, so it agrees with the number printed beside the
    // bar: red up to 49, amber from 50 to 74, green from 75.
    const QLatin1String colour(percent < 50 ? "#d9534f" : percent < 75 ? "#f0ad4e" : "#5cb85c");
    // The last percent sign has no digit after it, so arg leaves it in the text as the unit.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"14\">"
                          "<rect width=\"%1\" height=\"14\" fill=\"#eee\"/><rect width=\"%2\" height=\"14\" "
                          "fill=\"%3\"/></svg> %4%")
        .arg(width)
        .arg(filled)
        .arg(colour)
        .arg(percent);
}

// Lists only the conditions that are set, in a fixed order, and says that all results are shown
// when none is. The text is not escaped here; ResultsReport escapes it when placing it in the
// page.
QString filterText(const TResultsFilter &filter)
{
    QStringList parts;
    if (!filter.School.isEmpty())
        parts.append(QStringLiteral("школа: %1").arg(filter.School));
    if (!filter.Course.isEmpty())
        parts.append(QStringLiteral("курс: %1").arg(filter.Course));
    if (!filter.ClassName.isEmpty())
        parts.append(QStringLiteral("класс: %1").arg(filter.ClassName));
    if (!filter.Pupil.isEmpty())
        parts.append(QStringLiteral("ученик: %1").arg(filter.Pupil));
    if (filter.From.isValid())
        parts.append(QStringLiteral("с %1").arg(filter.From.toString(QStringLiteral("dd.MM.yyyy"))));
    if (filter.To.isValid())
        parts.append(QStringLiteral("по %1").arg(filter.To.toString(QStringLiteral("dd.MM.yyyy"))));
    return parts.isEmpty() ? QStringLiteral("все результаты") : parts.join(QStringLiteral(", "));
}

// One class's marks as a bar split by mark, each part as wide as its share.
QString marksStrip(const TClassRow &row)
{
    // The parts get their colours from the classes m2 to m5, which the report's style sheet
    // defines; outside that page the strip would lose them.
    constexpr int width = 120;
    QString svg = QStringLiteral("<svg width=\"%1\" height=\"10\">").arg(width);
    int x = 0;
    qint64 before = 0;
    for (int mark = 2; mark <= 5; ++mark) {
        const qint64 count = row.Marks.value(QString::number(mark));
        // Skipping zero counts leaves out empty parts, and the test for zero attempts keeps the
        // division below valid.
        if (count == 0 || row.Attempts == 0)
            continue;
        before += count;
        // Each end is computed from the running total, not from the part's own width, so rounding
        // errors do not add up. For 7 attempts with 1, 2, 3 and 1 marks the ends are 17, 51, 102
        // and 120, whereas four widths cut down separately would reach only 119. If Attempts
        // exceeds the sum of the four counts, the strip ends short of its full width.
        const int end = int(before * width / row.Attempts);
        svg += QStringLiteral("<rect class=\"m%1\" x=\"%2\" width=\"%3\" height=\"10\"><title>%1: %4</title></rect>")
                   .arg(mark)
                   .arg(x)
                   .arg(end - x)
                   .arg(count);
        x = end;
    }
    return svg + QStringLiteral("</svg>");
}

QString meanText(qint64 sum, qint64 count)
{
    // A sum of 41 over 10 attempts prints as 4.10; with no attempts a dash stands in place of a
    // division by zero.
    return count > 0 ? QString::number(double(sum) / double(count), 'f', 2) : QStringLiteral("—");
}

QString discriminationText(const TQuestionStats &q)
{
    // No value means that the coefficient could not be given for this question. The dash keeps
    // that apart from a real 0.00; QuestionsCsv leaves the cell empty instead.
    const std::optional<double> r = q.Discrimination();
    return r ? QString::number(*r, 'f', 2) : QStringLiteral("—");
}

QString flagsText(const TQuestionStats &q)
{
    // Both flags can apply at once and are then joined by a comma. An empty result means that the
    // question is not flagged, and ResultsReport relies on that to decide whether to highlight the
    // row.
    QStringList flags;
    if (q.Hard())
        flags.append(QStringLiteral("трудный"));
    if (q.StrongMissMore())
        flags.append(QStringLiteral("сильные ошибаются чаще"));
    return flags.join(QStringLiteral(", "));
}

QString givenText(const QString &given)
{
    // An unanswered question gets a visible label, so it can be counted among the choices like an
    // answer. Line breaks and runs of spaces in other answers shrink to single spaces.
    return given.isEmpty() ? QStringLiteral("(без ответа)") : given.simplified();
}

// Each question as a dot: facility across, discrimination up; the regions the report marks are
// shaded, so the questions to look at are the dots in them.
QString questionsChart(const QList<TQuestionStats> &questions)
{
    // The plot area inside the margins; the positions below are offsets from its top left corner.
    // The margins hold the tick labels on the left and the percentages and caption underneath.
    constexpr int left = 40, top = 10, width = 400, height = 240;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" role=\"img\" "
                                 "aria-label=\"Доля верных и различение вопросов\">")
                      .arg(left + width + 20)
                      .arg(top + height + 40);
    // Facility below one half; discrimination below zero.
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#fbe3e2\"/>")
               .arg(left).arg(top).arg(width / 2).arg(height);
    // This half overlaps the facility region in the lower left quarter. Being slightly
    // transparent, it lets the colour underneath show through where both conditions hold.
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#fdf0d9\" fill-opacity=\"0.8\"/>")
               .arg(left).arg(top + height / 2).arg(width).arg(height / 2);
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"#888\"/>")
               .arg(left).arg(top).arg(width).arg(height);
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"12\">доля верных, %</text>")
               .arg(left + width / 2).arg(top + height + 32);
    for (int tick = 0; tick <= 100; tick += 25)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"11\">%3</text>")
                   .arg(left + tick * width / 100).arg(top + height + 14).arg(tick);
    for (const int r : {1, 0, -1}) {
        // Maps 1, 0 and -1 to the top, the middle and the bottom of the frame at 10, 130 and 250.
        // The 4 added lowers the baseline, so the digits stand roughly level with those heights.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\" font-size=\"11\">%3</text>")
                   .arg(left - 4)
                   .arg(top + (1 - r) * height / 2 + 4)
                   .arg(r);
    }
    for (const TQuestionStats &q : questions) {
        const std::optional<double> r = q.Discrimination();
        // A question without a coefficient or without answers has no place on the plot. It is
        // still listed in the report's table.
        if (!r || q.Sums.Answered == 0)
            continue;
        const double cx = left + q.Facility() * width;
        // The same mapping as for the labels: 0.3 lands at 10 + 0.7 * 120 = 94. The clamp keeps a
        // dot inside the frame should the value come out beyond 1 or -1.
        const double cy = top + (1.0 - std::clamp(*r, -1.0, 1.0)) * height / 2;
        // The dot's colour comes from the two flags the table prints, not from the region it falls
        // in. The question's id appears as a tooltip, as the dots carry no labels.
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"4\" fill=\"%3\"><title>%4</title></circle>")
                   .arg(cx, 0, 'f', 1)
                   .arg(cy, 0, 'f', 1)
                   .arg(QLatin1String(q.Hard() || q.StrongMissMore() ? "#c9302c" : "#337ab7"))
                   .arg(esc(q.QuestionId));
    }
    return svg + QStringLiteral("</svg>");
}
} // namespace

// Works in passes: collect all cells with the headings as the first row, clean and measure them,
// then print. Nothing can be printed earlier, because the last attempt may still widen a column.
QString ResultsTable(const QList<TAttempt> &attempts)
{
    QList<QStringList> rows{{QStringLiteral("Дата"), QStringLiteral("Школа"), QStringLiteral("Класс"), QStringLiteral("Ученик"),
                             QStringLiteral("Логин"), QStringLiteral("Курс"), QStringLiteral("Верно"),
                             QStringLiteral("Оценка"), QStringLiteral("Время")}};
    TLocalTimes times;
    for (const TAttempt &a : attempts) {
        rows.append({times.text(a.Finished), a.School, a.ClassName, a.FullName, a.Login, a.CourseTitle, score(a), a.Mark,
                     duration(a.SecondsUsed)});
    }
    // Sized by the heading row, so every attempt's row must have exactly as many cells as there
    // are headings.
    QList<qsizetype> widths(rows.first().size(), 0);
    for (QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            // A line break inside a cell would break the table's lines.
            row[c] = row.at(c).simplified();
            // Measured after the cell was simplified, since that can shorten it. The headings take
            // part too, so a column is at least as wide as its title.
            widths[c] = std::max(widths.at(c), row.at(c).size());
        }
    }
    QString out;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += (c ? QStringLiteral("  ") : QString()) + row.at(c).leftJustified(widths.at(c));
        // Trimming drops the padding after the last cell, so lines carry no trailing spaces.
        out += line.trimmed() + u'\n';
    }
    return out;
}

// Kept apart from the rows so that a caller can write it once and then add rows in batches. The
// names must match the order of the cells in ResultsCsvRows. The byte order mark tells
// spreadsheets that the text is UTF-8, and it stands in a literal of its own because the letter a
// after \xBF would be read as one more hex digit.
QByteArray ResultsCsvHeader()
{
    // The school comes last, so the columns of earlier exports keep their places.
    return QByteArray("\xEF\xBB\xBF")
           + QByteArrayLiteral("attempt_id,finished,started,login,full_name,class,course_title,course_archive,"
                               "course_hash,tests,variant,seconds_used,right_a,total_a,right_b,total_b,right_count,"
                               "question_count,mark_a,mark_b,mark,computer,program_version,school\r\n");
}

// Returns rows only, without headings or byte order mark, so the results of several calls can be
// joined. An empty list gives an empty array.
QByteArray ResultsCsvRows(const QList<TAttempt> &attempts)
{
    QString out;
    for (const TAttempt &a : attempts) {
        // The order is that of the headings in ResultsCsvHeader; a new column has to be added at
        // the same place in both.
        const QStringList cells{a.Id,
                                timestamp(a.Finished),
                                timestamp(a.Started),
                                csvText(a.Login),
                                csvText(a.FullName),
                                csvText(a.ClassName),
                                csvText(a.CourseTitle),
                                csvText(a.CourseArchive),
                                a.CourseHash,
                                csvText(a.Tests),
                                QString::number(a.Variant),
                                QString::number(a.SecondsUsed),
                                QString::number(a.RightA),
                                QString::number(a.TotalA),
                                QString::number(a.RightB),
                                QString::number(a.TotalB),
                                QString::number(a.RightCount),
                                QString::number(a.QuestionCount),
                                a.MarkA,
                                a.MarkB,
                                a.Mark,
                                csvText(a.Computer),
                                csvText(a.ProgramVersion),
                                csvText(a.School)};
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray ResultsCsv(const QList<TAttempt> &attempts)
{
    return ResultsCsvHeader() + ResultsCsvRows(attempts);
}

QByteArray QuestionsCsv(const QList<TQuestionStats> &questions)
{
    QString out = QStringLiteral("course_title,question_id,part,question_text,answered,right,facility,discrimination,"
                                 "flags,choices\r\n");
    for (const TQuestionStats &q : questions) {
        // All the choices go into one cell, such as "A: 12; B: 3", while the report shows only the
        // first few. The joined text is quoted as a whole further down.
        QStringList choices;
        for (const auto &[given, count] : q.Choices)
            choices.append(QStringLiteral("%1: %2").arg(givenText(given)).arg(count));
        const std::optional<double> r = q.Discrimination();
        // Ten cells in the order of the heading line above. Numbers are written with a point and
        // three decimals, so 2 right of 3 gives a facility of 0.667.
        const QStringList cells{csvText(q.CourseTitle),
                                csvText(q.QuestionId),
                                csvText(q.Part),
                                csvText(q.Text),
                                QString::number(q.Sums.Answered),
                                QString::number(q.Sums.Right),
                                QString::number(q.Facility(), 'f', 3),
                                r ? QString::number(*r, 'f', 3) : QString(),
                                csvText(flagsText(q)),
                                csvText(choices.join(QStringLiteral("; ")))};
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

// Each attempt yields one "completed" statement about the course, followed by one "answered"
// statement for each of its answers. All of them share the actor and the registration, which tie
// them together.
QByteArray ResultsXapi(const QList<TAttempt> &attempts, const QString &homePage)
{
    const QJsonObject completed = verb(QStringLiteral("http://adlnet.gov/expapi/verbs/completed"),
                                       QStringLiteral("completed"), QStringLiteral("выполнил"));
    const QJsonObject answered = verb(QStringLiteral("http://adlnet.gov/expapi/verbs/answered"),
                                      QStringLiteral("answered"), QStringLiteral("ответил"));
    // xAPI requires extension keys to be IRIs, so the names used below are put under the home
    // page.
    const QString extension = iri(homePage, QStringLiteral("xapi/"));
    QJsonArray statements;
    for (const TAttempt &a : attempts) {
        // The account, made of home page and login, identifies the pupil; the name is only for
        // display and falls back to the login. Changing the home page between exports would
        // therefore turn every pupil into a new person.
        const QJsonObject actor{{QStringLiteral("objectType"), QStringLiteral("Agent")},
                                {QStringLiteral("name"), a.FullName.isEmpty() ? a.Login : a.FullName},
                                {QStringLiteral("account"),
                                 QJsonObject{{QStringLiteral("homePage"), homePage}, {QStringLiteral("name"), a.Login}}}};
        // The hash is preferred, so attempts at the same course content share one activity.
        // Without it the title stands in, percent-encoded because spaces or slashes in it would
        // alter the identifier.
        const QString course = iri(homePage, QStringLiteral("course/") + (a.CourseHash.isEmpty()
                                                                              ? QString::fromLatin1(QUrl::toPercentEncoding(a.CourseTitle))
                                                                              : a.CourseHash));
        const QJsonObject courseActivity{
            {QStringLiteral("objectType"), QStringLiteral("Activity")},
            {QStringLiteral("id"), course},
            {QStringLiteral("definition"),
             QJsonObject{{QStringLiteral("name"), languageMap(a.CourseTitle)},
                         {QStringLiteral("type"), QStringLiteral("http://adlnet.gov/expapi/activities/assessment")}}}};
        QJsonObject context{
            {QStringLiteral("registration"), a.Id},
            {QStringLiteral("platform"), QStringLiteral("tutor ") + a.ProgramVersion},
            {QStringLiteral("language"), QStringLiteral("ru-RU")},
            {QStringLiteral("extensions"), QJsonObject{{extension + QStringLiteral("school"), a.School},
                                                       {extension + QStringLiteral("class"), a.ClassName},
                                                       {extension + QStringLiteral("computer"), a.Computer},
                                                       {extension + QStringLiteral("tests"), a.Tests},
                                                       {extension + QStringLiteral("variant"), a.Variant}}}};
        // At least 1, so that an attempt without questions does not divide by zero. Together with
        // the clamp below it keeps the scaled score between 0 and 1: 17 right of 20 gives 0.85.
        const int total = std::max(a.QuestionCount, 1);
        const int right = std::clamp(a.RightCount, 0, total);
        // A mark that is empty or not a number becomes 0, which also makes the attempt
        // unsuccessful, as success needs at least 3.
        const int mark = a.Mark.toInt();
        QJsonObject resultExtensions{{extension + QStringLiteral("mark"), mark}};
        // The marks for the parts are left out when empty, so a reader is not shown a 0 that
        // nobody was given.
        if (!a.MarkA.isEmpty())
            resultExtensions.insert(extension + QStringLiteral("mark-a"), a.MarkA.toInt());
        if (!a.MarkB.isEmpty())
            resultExtensions.insert(extension + QStringLiteral("mark-b"), a.MarkB.toInt());
        // The duration is written in seconds alone, PT754S for 754 seconds, and a negative time is
        // raised to 0.
        statements.append(QJsonObject{
            {QStringLiteral("id"), statementId(a.Id)},
            {QStringLiteral("actor"), actor},
            {QStringLiteral("verb"), completed},
            {QStringLiteral("object"), courseActivity},
            {QStringLiteral("result"),
             QJsonObject{{QStringLiteral("score"), QJsonObject{{QStringLiteral("scaled"), double(right) / total},
                                                                {QStringLiteral("raw"), right},
                                                                {QStringLiteral("min"), 0},
                                                                {QStringLiteral("max"), total}}},
                         {QStringLiteral("success"), mark >= 3},
                         {QStringLiteral("completion"), true},
                         {QStringLiteral("duration"), QStringLiteral("PT%1S").arg(std::max(a.SecondsUsed, 0))},
                         {QStringLiteral("extensions"), resultExtensions}}},
            {QStringLiteral("context"), context},
            {QStringLiteral("timestamp"), timestamp(a.Finished)}});

        // A copy, extended with the course as the parent, so the answers can be grouped under it.
        // The statement above does not need this, because the course is its object.
        QJsonObject questionContext = context;
        questionContext.insert(QStringLiteral("contextActivities"),
                               QJsonObject{{QStringLiteral("parent"), QJsonArray{QJsonObject{{QStringLiteral("id"), course}}}}});
        for (qsizetype i = 0; i < a.Answers.size(); ++i) {
            const TAttemptAnswer &answer = a.Answers.at(i);
            // The type "other" leaves the answers as free text, with the right answer as the
            // single accepted pattern.
            QJsonObject definition{{QStringLiteral("type"), QStringLiteral("http://adlnet.gov/expapi/activities/cmi.interaction")},
                                   {QStringLiteral("interactionType"), QStringLiteral("other")},
                                   {QStringLiteral("correctResponsesPattern"), QJsonArray{answer.Right}}};
            if (!answer.QuestionText.isEmpty())
                definition.insert(QStringLiteral("name"), languageMap(answer.QuestionText));
            // The id is built from the attempt and the answer's position counted from 1, so the
            // answers must keep their order between exports for the ids to stay the same. The time
            // is that of the whole attempt's end, as for the statement above.
            statements.append(QJsonObject{
                {QStringLiteral("id"), statementId(a.Id + u'/' + QString::number(i + 1))},
                {QStringLiteral("actor"), actor},
                {QStringLiteral("verb"), answered},
                {QStringLiteral("object"),
                 QJsonObject{{QStringLiteral("objectType"), QStringLiteral("Activity")},
                             {QStringLiteral("id"), course + QStringLiteral("/question/")
                                                        + QString::fromLatin1(QUrl::toPercentEncoding(answer.QuestionId))},
                             {QStringLiteral("definition"), definition}}},
                {QStringLiteral("result"), QJsonObject{{QStringLiteral("success"), answer.Correct},
                                                       {QStringLiteral("response"), answer.Given}}},
                {QStringLiteral("context"), questionContext},
                {QStringLiteral("timestamp"), timestamp(a.Finished)}});
        }
    }
    return QJsonDocument(statements).toJson(QJsonDocument::Indented);
}

// Builds the page from top to bottom: key figures, the chart of marks, then the questions, with
// either the classes before them or the single attempts after them. ListsAttempts chooses between
// the two tables, so exactly one of them appears.
QString ResultsReport(const TResultsSummary &summary, const TResultsFilter &filter, const QDateTime &made)
{
    const QList<TAttempt> &attempts = summary.Attempts;
    QString page;
    // An estimate in characters that saves repeated copying as the page grows. For 100 attempts, 3
    // classes and 40 questions it reserves 8192 + 30000 + 900 + 24000 = 63092; a longer page still
    // fits, since the string grows when needed.
    page.reserve(8192 + attempts.size() * 300 + summary.Classes.size() * 300 + summary.Questions.size() * 600);
    // The class m2 serves twice: td.m2 colours the text of a failing mark in the attempts table,
    // while .m2 fills a part of the strip drawn by marksStrip.
    page += QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Результаты</title>\n<style>"
        "body{font-family:\"DejaVu Sans\",Arial,sans-serif;margin:24px;color:#222}"
        "h1{font-size:22px;margin:0 0 4px}h2{font-size:18px;margin:24px 0 8px}"
        ".sub{color:#666;margin-bottom:16px}.figures span{display:inline-block;margin-right:32px;font-size:15px}"
        "table{border-collapse:collapse;font-size:13px}th,td{border:1px solid #ccc;padding:3px 8px;text-align:left}"
        "th{background:#f0f0f0}td.n{text-align:right}td.m2{color:#c9302c;font-weight:bold}tr.flag td{background:#fdf0ef}"
        ".m2{fill:#d9534f}.m3{fill:#f0ad4e}.m4{fill:#5bc0de}.m5{fill:#5cb85c}"
        "</style></head><body>\n");
    // Both values go into a single arg call, which fills the places in one pass, so a percent sign
    // and digit typed into a filter are not taken for the next place.
    page += QStringLiteral("<h1>Результаты</h1><div class=\"sub\">%1; составлено %2</div>\n")
                .arg(esc(filterText(filter)), made.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    page += QStringLiteral("<div class=\"figures\"><span>Попыток: <b>%1</b></span><span>Средняя оценка: <b>%2</b>"
                           "</span><span>Вопросов: <b>%3</b></span></div>\n")
                .arg(summary.AttemptCount)
                .arg(meanText(summary.MarkSum, summary.AttemptCount))
                .arg(summary.Questions.size());

    page += QStringLiteral("<h2>Оценки</h2>\n") + marksChart(summary.Marks) + u'\n';

    if (!summary.ListsAttempts) {
        page += QStringLiteral("<h2>Школы и классы</h2>\n");
        if (filter.NamesPupils())
            page += QStringLiteral("<p>Попыток больше %1, поэтому они сведены по школам и классам; чтобы увидеть каждую, "
                                   "сузьте отбор (--school, --from, --to).</p>\n")
                        .arg(summary.ListAtMost);
        page += QStringLiteral("<table><tr><th>Школа</th><th>Класс</th><th>Попыток</th>"
                               "<th>Средняя оценка</th><th>Оценки</th></tr>\n");
        for (const TClassRow &row : summary.Classes) {
            page += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"n\">%3</td><td class=\"n\">%4</td><td>%5</td></tr>\n")
                        .arg(esc(row.School), esc(row.ClassName))
                        .arg(row.Attempts)
                        .arg(meanText(row.MarkSum, row.Attempts), marksStrip(row));
        }
        page += QStringLiteral("</table>\n");
    }

    // The heading promises the hardest questions first, but nothing here sorts: the rows keep the
    // order of summary.Questions, so that list has to arrive in this order.
    page += QStringLiteral("<h2>Вопросы, от трудных к лёгким</h2>\n");
    page += QStringLiteral("<p>Доля верных — часть ответивших верно; различение — корреляция вопроса с остальными "
                           "верными ответами попытки: чем ближе к 1, тем лучше вопрос отделяет сильных от слабых. "
                           "Отмечены вопросы, которые большинство решает неверно, и те, что сильные решают хуже "
                           "слабых.</p>\n");
    page += questionsChart(summary.Questions) + u'\n';
    page += QStringLiteral("<table><tr><th>Курс</th><th>Вопрос</th><th>Часть</th><th>Текст</th><th>Ответов</th>"
                           "<th>Верных</th><th>Различение</th><th>Выбранные ответы</th><th>Отметка</th></tr>\n");
    // Limits the answers listed for a question to the first ones in the summary's order. With 8
    // different answers the cell shows five and then a line saying that there are 3 more.
    constexpr qsizetype shownChoices = 5;
    for (const TQuestionStats &q : summary.Questions) {
        QStringList choices;
        for (qsizetype i = 0; i < q.Choices.size() && i < shownChoices; ++i)
            choices.append(QStringLiteral("%1 — %2").arg(esc(givenText(q.Choices.at(i).first))).arg(q.Choices.at(i).second));
        if (q.Choices.size() > shownChoices)
            choices.append(QStringLiteral("ещё %1").arg(q.Choices.size() - shownChoices));
        // Computed once for two uses: a text that is not empty highlights the row, and the text
        // itself fills the last cell.
        const QString flags = flagsText(q);
        page += QStringLiteral("<tr%1><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td class=\"n\">%6</td><td>%7</td>"
                               "<td class=\"n\">%8</td><td>%9</td>")
                    .arg(flags.isEmpty() ? QString() : QStringLiteral(" class=\"flag\""), esc(q.CourseTitle),
                         esc(q.QuestionId), esc(q.Part), esc(q.Text))
                    .arg(q.Sums.Answered)
                    .arg(shareBar(q.Sums.Right, q.Sums.Answered), discriminationText(q), choices.join(QStringLiteral("<br>")));
        page += QStringLiteral("<td>%1</td></tr>\n").arg(esc(flags));
    }
    page += QStringLiteral("</table>\n");

    if (summary.ListsAttempts) {
        page += QStringLiteral("<h2>Попытки</h2>\n<table><tr><th>Дата</th><th>Школа</th><th>Класс</th><th>Ученик</th>"
                               "<th>Курс</th><th>Верно</th><th>Часть A</th><th>Часть B</th><th>Оценка</th><th>Время</th>"
                               "</tr>\n");
        // One instance for the whole table, because its cache helps only when it is kept from row
        // to row.
        TLocalTimes times;
        for (const TAttempt &a : attempts) {
            page += QStringLiteral("<tr><td>");
            page += times.text(a.Finished);
            page += QStringLiteral("</td><td>");
            page += esc(a.School);
            page += QStringLiteral("</td><td>");
            page += esc(a.ClassName);
            page += QStringLiteral("</td><td>");
            page += esc(a.FullName);
            page += QStringLiteral("</td><td>");
            page += esc(a.CourseTitle);
            page += QStringLiteral("</td><td class=\"n\">");
            page += score(a);
            page += QStringLiteral("</td><td class=\"n\">");
            // A part without questions leaves its cell empty instead of showing 0/0; the same goes
            // for part B below.
            page += a.TotalA ? QStringLiteral("%1/%2").arg(a.RightA).arg(a.TotalA) : QString();
            page += QStringLiteral("</td><td class=\"n\">");
            page += a.TotalB ? QStringLiteral("%1/%2").arg(a.RightB).arg(a.TotalB) : QString();
            // The mark is compared as text, so only an exact "2" gets the red style.
            page += a.Mark == QLatin1String("2") ? QStringLiteral("</td><td class=\"n m2\">")
                                                 : QStringLiteral("</td><td class=\"n\">");
            page += esc(a.Mark);
            page += QStringLiteral("</td><td class=\"n\">");
            page += duration(a.SecondsUsed);
            page += QStringLiteral("</td></tr>\n");
        }
        page += QStringLiteral("</table>\n");
    }
    page += QStringLiteral("</body></html>\n");
    return page;
}
