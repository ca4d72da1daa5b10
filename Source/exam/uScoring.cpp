/*
 * Judges a snapshot of a test page's controls, works out the marks and writes both into a copy of
 * the report. CheckAnswerPage drives it: radio buttons are judged by their own flag, lists and
 * text fields by AnswerMatches, and TReportMarker then swaps the control's markup in the report
 * for the answer markup. The marks come from the counts gathered in that loop, and
 * FillResultMarkers puts them in last. Report edits are plain text search and replace, so
 * positions go stale with each change and are looked up anew. FillRightAnswers judges nothing and
 * only lists control changes.
 */
#include "uScoring.h"

#include <QRegularExpression>

#include "uFormatText.h"
#include "uOptions.h"
#include "uValues.h"

namespace {
QString normalised(const QString &text)
{
    QString result = text.trimmed().toLower();
    result.remove(u' ');
    return result;
}

// Empty pieces are dropped, so doubled or trailing separators do not matter: "a,,b," gives a and
// b.
QStringList listPieces(const QString &text, const QString &separator)
{
    QStringList pieces;
    for (const QString &piece : text.split(separator)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QString withoutQuotes(QString text)
{
    text.remove(u'«');
    text.remove(u'»');
    text.remove(u'"');
    return text;
}

bool listsMatch(const QString &need, const QString &given, const QString &separator)
{
    const QStringList givenPieces = listPieces(given, separator);
    // With no pieces the loop below would find nothing wrong, and the answer would pass on the
    // first alternative.
    if (givenPieces.isEmpty())
        return false;
    // All pieces have to fit one and the same alternative: for "a,b#c,d" the answer "b,a" passes,
    // while "a,c" fails on both.
    for (const QString &alternative : need.split(u'#')) {
        QString cleaned = alternative.trimmed();
        cleaned.remove(u' ');
        QStringList rightPieces = listPieces(cleaned, separator);
        if (rightPieces.isEmpty())
            continue;
        for (QString &piece : rightPieces)
            piece = withoutQuotes(piece);
        bool all = true;
        for (const QString &piece : givenPieces) {
            if (!rightPieces.contains(withoutQuotes(piece), Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

// A text without '#' has no parts at all, so a plain word never passes as a list of one.
QStringList hashParts(const QString &text)
{
    return text.contains(u'#') ? text.split(u'#') : QStringList();
}

// A number as the pupil may write it: a sign, digits with a decimal point or comma, leading and
// trailing zeros. The canonical form ("-0,50" is "-0.5") or empty when the text is no such number.
QString canonicalNumber(const QString &text)
{
    // Digits are optional on both sides so that ".5" and "5," fit. A bare sign, a lone point and
    // empty text fit as well; the length check turns those away.
    static const QRegularExpression shape(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return {};
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    // Working on text means no overflow and no rounding, however long the number. The last digit
    // stays, so "000" becomes "0".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    // Zero takes no sign, so "-0,0" equals "0". A plus is dropped: "+07,10" ends as "7.1".
    if (match.captured(1) == QLatin1String("-") && number != QLatin1String("0"))
        number.prepend(u'-');
    return number;
}

bool numbersMatch(const QString &need, const QString &given)
{
    const QString number = canonicalNumber(given);
    // An alternative that is no number has an empty canonical form too, so without this test "abc"
    // would match it.
    if (number.isEmpty())
        return false;
    for (const QString &alternative : need.split(u'#')) {
        if (canonicalNumber(alternative) == number)
            return true;
    }
    return false;
}

bool partsMatch(const QString &need, const QString &given)
{
    const QStringList rightParts = hashParts(need);
    const QStringList givenParts = hashParts(given);
    // Each given part is looked up in the whole right list, so for "a#b" the answer "b#a" passes;
    // "b" alone has no parts and fails.
    for (qsizetype k = 0; k < rightParts.size(); ++k) {
        if (k >= givenParts.size() || !rightParts.contains(givenParts.at(k), Qt::CaseInsensitive))
            return false;
    }
    return true;
}
} // namespace

bool AnswerMatches(const QString &need, const QString &given, const QString &separator)
{
    // Both texts lose their blanks before they are split, so a separator of blanks could never be
    // found; it becomes a comma, as a missing one does.
    QString sep = separator.trimmed();
    if (sep.isEmpty())
        sep = QStringLiteral(",");
    QString n = normalised(need);
    const QString g = normalised(given);
    if (g.isEmpty())
        return false;

    int mode = 0;
    // The prefix needs text behind it: "$1" alone is compared as plain text. "$4 0,5#2" arrives as
    // "$40,5#2", gives mode 4 and leaves "0,5#2", whose first alternative the answer "+0.50"
    // matches.
    if (n.size() > 2 && n.at(0) == u'$' && n.at(1) >= u'0' && n.at(1) <= u'9') {
        mode = n.at(1).unicode() - u'0';
        n.remove(0, 2);
    }
    // "$0" ends up here like a text without prefix: compared whole, or by parts if it holds a '#'.
    if (mode == 0) {
        if (!n.contains(u'#'))
            return n == g;
        mode = 2;
    }
    switch (mode) {
    case 1:
        return listsMatch(n, g, sep);
    case 2:
        return partsMatch(n, g);
    case 4:
        return numbersMatch(n, g);
    default:
        return false;
    }
}

QString TypedAnswer(const QString &need)
{
    if (need.size() <= 2 || need.at(0) != u'$' || !need.at(1).isDigit())
        return need;
    const QString rest = need.mid(2);
    // "$1 red, blue#green" gives "red, blue", since one alternative is enough there. For "$2x#y"
    // the rest stays whole, because the check asks for the '#' parts together.
    return need.at(1) == u'1' || need.at(1) == u'4' ? rest.section(u'#', 0, 0).trimmed() : rest;
}

QString GradeOf(int right, int total)
{
    if (total == 0)
        return QStringLiteral("2");
    // The product is taken in 64 bits so that large counts do not overflow. The division drops the
    // fraction, so the whole-number ranges below leave no gap: 299 of 400 is 74.75, counts as 74
    // and gives "4".
    const qint64 percent = qint64(right) * 100 / total;
    if (percent >= 0 && percent <= 24)
        return QStringLiteral("2");
    if (percent >= 25 && percent <= 49)
        return QStringLiteral("3");
    if (percent >= 50 && percent <= 74)
        return QStringLiteral("4");
    if (percent >= 75 && percent <= 100)
        return QStringLiteral("5");
    return QStringLiteral("2");
}

QString OverallMark(int rightA, int countA, int rightB, int countB, int rightCount, int questionCount)
{
    const auto markValue = [](const QString &mark) {
        bool ok = false;
        const int value = mark.toInt(&ok);
        return ok ? value : 2;
    };
    // Both parts weigh the same whatever their number of questions, and the half is cut off: 4 and
    // 5 give 9 / 2 = 4.
    if (countA > 0 && countB > 0)
        return QString::number((markValue(GradeOf(rightA, countA)) + markValue(GradeOf(rightB, countB))) / 2);
    if (countA > 0)
        return GradeOf(rightA, countA);
    if (countB > 0)
        return GradeOf(rightB, countB);
    return GradeOf(rightCount, questionCount);
}

namespace {
const QString kInput = QStringLiteral("<input");
// The answer markup ends open, to be closed by the '>' of the element it replaces; the wrong
// answer's markup is closed here before the right one goes below it.
const QString kRightBelow = QStringLiteral("><br><");

// The nearest "<input" that starts at or before `at`; -1 when none.
qsizetype inputBefore(const QString &page, qsizetype at)
{
    // lastIndexOf counts a negative start from the end of the page and would find an unrelated
    // input, so that case is answered here.
    return at < 0 ? -1 : page.lastIndexOf(kInput, at);
}

// Puts `markup` between the '<' at `open` and the '>' at `close`; answers where that '>' is now.
qsizetype replaceInside(QString &page, qsizetype open, qsizetype close, const QString &markup)
{
    // Both brackets stay. With '<' at 10, '>' at 30 and 5 characters of markup, the '>' ends up at
    // 10 + 1 + 5 = 16.
    page.replace(open + 1, close - open - 1, markup);
    return open + 1 + markup.size();
}

// The input holding `key`: its '<' and the first '>' behind the key. False when either is missing.
bool findInput(const QString &page, const QString &key, qsizetype &open, qsizetype &close)
{
    const qsizetype at = page.indexOf(key);
    if (at < 0)
        return false;
    open = inputBefore(page, at);
    close = page.indexOf(u'>', at + key.size());
    return open >= 0 && close >= 0;
}

// Edits the report in place, one control per call. It holds only references, so page and options
// have to outlive it. A control that is not found leaves the page unchanged.
class TReportMarker {
public:
    TReportMarker(QString &page, const TDate &options) : m_page(page), m_options(options) {}

    void markRadio(const QString &id, const QString &picture)
    {
        // The key stands behind the button's "<input", hence the backward search. Its closing "id"
        // keeps id 1 apart from id 12: "tdparam1id" does not occur in "tdparam12id".
        const qsizetype cell = m_page.indexOf(QStringLiteral("tdparam%1id").arg(id));
        if (cell < 0)
            return;
        const qsizetype open = inputBefore(m_page, cell - 1);
        if (open < 0)
            return;
        const qsizetype close = m_page.indexOf(u'>', open);
        if (close >= 0)
            replaceInside(m_page, open, close, QStringLiteral("img src=\"%1\"").arg(picture));
    }

    void markSelect(const QString &id, bool right, const QString &given, const QString &need)
    {
        // The closing quote keeps the list of id 1 from taking the markup of id 12.
        const qsizetype at = m_page.indexOf(QStringLiteral("ID=\"%1\"").arg(id));
        if (at < 0)
            return;
        const qsizetype open = m_page.lastIndexOf(QLatin1String("<select"), at);
        const qsizetype end = m_page.indexOf(QLatin1String("/select>"), at);
        if (open < 0 || end < 0)
            return;
        QString markup = answer(right ? m_options.true_ansv : m_options.false_ansv, given);
        if (!right)
            markup += kRightBelow + answer(m_options.true_ansv, need);
        // The '>' of "/select>" is 7 characters behind its start, so the whole list goes, options
        // included, and only its outermost brackets stay.
        replaceInside(m_page, open, end + 7, markup);
    }

    void markRightText(const QString &id, const QString &given)
    {
        const QString key = QStringLiteral("id=\"%1\"").arg(id);
        qsizetype open = 0;
        qsizetype close = 0;
        if (!findInput(m_page, key, open, close))
            return;
        // Has to come before the second search: as long as the first input is in the page, the key
        // leads to that one again.
        replaceInside(m_page, open, close, answer(m_options.true_ansv, given));
        // A second input of the id shows the right answer, which the pupil's own now does.
        if (findInput(m_page, key, open, close))
            m_page.remove(open, close - open + 1);
    }

    void markWrongText(const QString &id, const QString &shown, const QString &need)
    {
        const QString key = QStringLiteral("id=\"%1\"").arg(id);
        qsizetype open = 0;
        qsizetype close = 0;
        if (!findInput(m_page, key, open, close))
            return;
        // firstClose is still valid in the else branch, because a findInput that fails changes
        // nothing in the page. Inserting before that '>' gives '<' + shown + "><br><" + right +
        // '>', the form markSelect builds too.
        const qsizetype firstClose = replaceInside(m_page, open, close, answer(m_options.false_ansv, shown));
        const QString right = answer(m_options.true_ansv, need);
        if (findInput(m_page, key, open, close))
            replaceInside(m_page, open, close, right);
        else
            m_page.insert(firstClose, kRightBelow + right);
    }

private:
    // The template takes the picture first and the text second. The result goes between brackets
    // already in the page, so it must not bring the outer pair itself.
    QString answer(const QString &picture, const QString &text) const
    {
        return FormatText(m_options.cAnsverTemplate, {picture, text});
    }

    QString &m_page;
    const TDate &m_options;
};

qsizetype indexOfId(const QStringList &ids, const QString &id)
{
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids.at(i).compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

TCheckResult CheckAnswerPage(const QList<THtmlControl> &controls, const QString &report, const TDate &options,
                             QStringList &textIds, QStringList &textAnswers, int countA, int countB,
                             int questionCount, const std::function<void()> &progress)
{
    TCheckResult result;
    result.Report = report;
    TReportMarker marker(result.Report, options);
    const auto countRight = [&result](const THtmlControl &control) {
        ++result.RightCount;
        // Only the exact value "B" counts for part B; any other value, or none, goes to part A, so
        // RightCount equals RightA + RightB.
        if (control.attributes.value(QStringLiteral("testtype")) == QLatin1String("B"))
            ++result.RightB;
        else
            ++result.RightA;
    };

    for (const THtmlControl &control : controls) {
        if (progress)
            progress();
        const QString &id = control.id;
        const QString need = control.attributes.value(QStringLiteral("need"));
        // Without an id nothing in the report belongs to the control; it is still judged.
        const bool marked = !id.isEmpty();
        switch (control.kind) {
        case THtmlControl::Radio: {
            THtmlControlChange edit;
            edit.index = control.index;
            edit.disabled = true;
            result.Edits.append(edit);
            const bool right = ParseBool(need, false);
            // The right option gets its picture whether or not it was chosen; a wrong one gets the
            // false picture only when it was checked.
            const QString picture =
                right ? options.true_ansv : (control.checked ? options.false_ansv : options.def_ansv);
            if (marked)
                marker.markRadio(id, picture);
            if (right && control.checked)
                countRight(control);
            result.Verdicts.append({id, control.kind, control.checked, right, {}, {}, right && control.checked});
            break;
        }
        case THtmlControl::Select: {
            // No separator is passed, so a "$1" answer is split at commas here.
            const bool right = AnswerMatches(need, control.text, QString());
            if (marked)
                marker.markSelect(id, right, control.text, need);
            if (right)
                countRight(control);
            result.Verdicts.append({id, control.kind, false, false, control.text, need, right});
            break;
        }
        case THtmlControl::Text: {
            THtmlControlChange edit;
            edit.index = control.index;
            edit.readOnly = true;
            const QString given = control.text;
            // The answer as typed is what gets judged. If shown were used, the default text of an
            // empty field could count as an answer.
            QString shown = given;
            if (given.isEmpty()) {
                shown = options.defTextAnsver;
                edit.text = shown;
            }
            result.Edits.append(edit);
            // A listed answer goes before the control's own need. If textAnswers is shorter than
            // textIds, value() gives an empty text and the field is judged wrong.
            const qsizetype listed = indexOfId(textIds, id);
            const QString right = listed >= 0 ? textAnswers.value(listed) : need;
            const bool correct = AnswerMatches(right, given, control.attributes.value(QStringLiteral("separ")));
            result.Verdicts.append({id, control.kind, false, false, given, right, correct});
            if (correct) {
                if (marked)
                    marker.markRightText(id, given);
                countRight(control);
            } else {
                if (listed >= 0) {
                    // Both lists shrink at the same index to stay parallel. Removals shift the
                    // later entries, so the index is looked up afresh for each field.
                    textIds.removeAt(listed);
                    if (listed < textAnswers.size())
                        textAnswers.removeAt(listed);
                }
                if (marked)
                    marker.markWrongText(id, shown, TypedAnswer(right));
            }
            break;
        }
        case THtmlControl::Other:
            break;
        }
    }

    if (countA > 0)
        result.MarkA = GradeOf(result.RightA, countA);
    if (countB > 0)
        result.MarkB = GradeOf(result.RightB, countB);
    result.Mark = OverallMark(result.RightA, countA, result.RightB, countB, result.RightCount, questionCount);
    // Comes last because it reads the counts and marks set above; of result it reads every field
    // it needs except Report, which it is changing.
    FillResultMarkers(result.Report, result, questionCount);
    return result;
}

namespace {

// Where a table row of the report starts: "<tr>" or "<tr " (not "<track").
qsizetype rowStartBefore(const QString &report, qsizetype from)
{
    // A step back from index 0 would pass -1, which lastIndexOf takes as the last character, so
    // the loop ends there instead.
    for (qsizetype at = report.lastIndexOf(QLatin1String("<tr"), from, Qt::CaseInsensitive); at >= 0;
         at = at == 0 ? -1 : report.lastIndexOf(QLatin1String("<tr"), at - 1, Qt::CaseInsensitive)) {
        const QChar next = at + 3 < report.size() ? report.at(at + 3) : QChar();
        if (next == u'>' || next.isSpace())
            return at;
    }
    return -1;
}

// A part without questions has no mark: the table row that would show it («Часть В: оценка»)
// goes, rather than stand there empty. Outside a row the marker is only emptied.
void dropMarkRows(QString &report, QLatin1String marker)
{
    for (qsizetype at = report.indexOf(marker); at >= 0; at = report.indexOf(marker, at)) {
        // A "</tr" behind the nearest row start means the marker is outside that row: in
        // "<tr><td>x</td></tr><result_mark_a>" the start is 0 and the close 14. Both branches
        // shorten the text, so the loop ends.
        const qsizetype start = rowStartBefore(report, at);
        const qsizetype closedBefore = report.lastIndexOf(QLatin1String("</tr"), at, Qt::CaseInsensitive);
        const qsizetype end = report.indexOf(QLatin1String("</tr>"), at, Qt::CaseInsensitive);
        if (start < 0 || closedBefore > start || end < 0) {
            report.remove(at, marker.size());
            continue;
        }
        report.remove(start, end + 5 - start);
        at = start;
    }
}

} // namespace

void FillResultMarkers(QString &report, const TCheckResult &result, int questionCount)
{
    // The rows have to go first: once an empty mark has replaced the marker, nothing tells which
    // row to drop.
    if (result.MarkA.isEmpty())
        dropMarkRows(report, QLatin1String("<result_mark_a>"));
    if (result.MarkB.isEmpty())
        dropMarkRows(report, QLatin1String("<result_mark_b>"));
    // The closing '>' belongs to the marker, so this does not touch "<result_mark_a>" or
    // "<result_mark_b>".
    report.replace(QLatin1String("<result_mark>"), result.Mark);
    report.replace(QLatin1String("<result_mark_a>"), result.MarkA);
    report.replace(QLatin1String("<result_mark_b>"), result.MarkB);
    report.replace(QLatin1String("<result_right>"), QString::number(result.RightCount));
    report.replace(QLatin1String("<result_total>"), QString::number(questionCount));
}

QString ResultTitle(const TCheckResult &result)
{
    QString title = QStringLiteral("Оценка: ") + result.Mark;
    QStringList parts;
    if (!result.MarkA.isEmpty())
        parts << QStringLiteral("часть A: ") + result.MarkA;
    if (!result.MarkB.isEmpty())
        parts << QStringLiteral("часть B: ") + result.MarkB;
    if (!parts.isEmpty())
        title += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return title;
}

QList<THtmlControlChange> FillRightAnswers(const QList<THtmlControl> &controls, const QStringList &textIds,
                                     const QStringList &textAnswers)
{
    QList<THtmlControlChange> edits;
    for (const THtmlControl &control : controls) {
        THtmlControlChange edit;
        edit.index = control.index;
        const QString need = control.attributes.value(QStringLiteral("need"));
        switch (control.kind) {
        case THtmlControl::Radio:
            edit.checked = ParseBool(need, false);
            break;
        case THtmlControl::Text: {
            const qsizetype listed = indexOfId(textIds, control.id);
            // This continue belongs to the for loop and skips the append, so an unlisted field
            // gets no edit. The result can be shorter than controls; edit.index ties each edit to
            // its control.
            if (listed < 0)
                continue;
            edit.text = textAnswers.value(listed);
            break;
        }
        case THtmlControl::Select:
            edit.text = need;
            break;
        case THtmlControl::Other:
            continue;
        }
        edits.append(edit);
    }
    return edits;
}
