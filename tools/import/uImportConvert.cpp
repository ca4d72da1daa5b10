/*
 * Turns one imported question into questions a tutor page can hold, or into none with a reason.
 * ConvertQuestion picks a converter by kind; short and numerical answers become typed questions,
 * choices become lists of answers, and matching, cloze and gap texts become one question per pair
 * or gap with the control written into the text. The converters share one contract: an empty
 * result means `reason` has been set, and a question is converted whole or not at all. A drop-down
 * carries its right answer itself, while a typed field leaves it to RightAnswer.
 */
#include "uImportConvert.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// The id the question filling gives the question's one control; it stands in the text itself.
const QString kControlId = QStringLiteral("<id_textfield>");

// Only part B is marked; for any other letter the control gets no attribute.
QString partAttribute(QChar part)
{
    return part == u'B' ? QStringLiteral(" testtype=\"B\"") : QString();
}

// Texts the check compares the way it compares a typed answer: no blanks, any case.
QString comparable(const QString &text)
{
    // Serves only to find duplicates: "New York" and "newyork" fold to the same text, while the
    // answer that is kept stays as written.
    QString folded = text.toLower();
    folded.remove(QRegularExpression(QStringLiteral("\\s")));
    return folded;
}

// An answer the check would read as its own syntax instead of as text.
bool readsAsSyntax(const QString &answer)
{
    static const QRegularExpression modePrefix(QStringLiteral("^\\s*\\$\\d"));
    // Blanks in front do not hide the prefix: " $1" is caught, while "$x" passes because no digit
    // follows.
    return answer.contains(u'#') || modePrefix.match(answer).hasMatch();
}

// An empty separator stands for the comma, as TypedAnswerSyntax returns it, and no separ attribute
// is written then. The right answer is not part of this control; the caller has to store it in
// RightAnswer.
QString textField(const QString &separator, QChar part)
{
    const QString separ = separator.isEmpty() ? QString() : QStringLiteral(" separ=\"%1\"").arg(HtmlEscaped(separator));
    return QStringLiteral("<input type=\"text\" size=\"30\" id=\"%1\"%2%3>").arg(kControlId, separ, partAttribute(part));
}

// The right answer goes into `need` and has to be among the options too, or the pupil could not
// pick it. The empty first option is what the list shows until a choice is made, so no real answer
// is preselected. All places are filled by one arg call, so an answer such as "%3" stays text.
QString dropDown(const QString &right, const QStringList &options, QChar part)
{
    // The report looks the list up by an upper-case ID; the page does not mind the case.
    QString html = QStringLiteral("<select ID=\"%1\" need=\"%2\"%3><option></option>")
                       .arg(kControlId, HtmlEscaped(right), partAttribute(part));
    for (const QString &option : options)
        html += QStringLiteral("<option>%1</option>").arg(HtmlEscaped(option));
    return html + QStringLiteral("</select>");
}

QString answerLine(const QString &control)
{
    return QStringLiteral("<p class=\"answer\"><label>Ответ: %1</label></p>").arg(control);
}

// Copies what every kind has in common; the converters then add the answers, or a control to the
// text.
RTutorQuestion base(const RImportQuestion &question, TTutorKind kind)
{
    RTutorQuestion tutor;
    tutor.Kind = kind;
    tutor.Name = question.Name;
    tutor.Category = question.Category;
    tutor.Where = question.Where;
    tutor.Text = question.Text;
    return tutor;
}

// The credit of every answer is all or nothing, as the check gives it.
bool allOrNothing(const QList<RImportAnswer> &answers, QString &reason)
{
    // Lets 0 and anything from 100 up through, so after a true result the callers may take
    // Fraction >= 100 as right and the rest as wrong. The first answer that does not fit gives the
    // reason.
    for (const RImportAnswer &answer : answers) {
        if (answer.Fraction < 0) {
            reason = QStringLiteral("штраф за неверный ответ (%1%)").arg(answer.Fraction);
            return false;
        }
        if (answer.Fraction > 0 && answer.Fraction < 100) {
            reason = QStringLiteral("частичный балл за ответ (%1%)").arg(answer.Fraction);
            return false;
        }
    }
    return true;
}

// A single right answer with wrong ones that carry a penalty means what it says without the
// penalty too; the tutor takes no marks away, and the warning says so.
QList<RTutorQuestion> choice(const RImportQuestion &question, QString &reason, QString &warning)
{
    QList<RImportAnswer> credited;
    double penalty = 0;
    // Penalties are set apart first, because allOrNothing would refuse them. With 100, -50 and -25
    // the check sees only the 100, and penalty ends as -50, the heaviest one, which the warning
    // names.
    for (const RImportAnswer &answer : question.Answers) {
        if (answer.Fraction < 0)
            penalty = qMin(penalty, answer.Fraction);
        else
            credited.append(answer);
    }
    if (!allOrNothing(credited, reason))
        return {};
    QStringList right;
    QStringList wrong;
    // Penalised answers are still offered, as plain wrong ones. Two answers at 50 never get here;
    // they were refused above as partial credit.
    for (const RImportAnswer &answer : question.Answers)
        (answer.Fraction >= 100 ? right : wrong).append(answer.Text);
    if (right.size() > 1) {
        reason = QStringLiteral("несколько верных ответов в одном вопросе");
        return {};
    }
    if (!question.Single) {
        // Boxes to tick, of which the pupil may tick several: the tutor's radio buttons take one.
        reason = QStringLiteral("можно отметить несколько ответов, а в тесте тутора выбирают один");
        return {};
    }
    if (right.isEmpty()) {
        reason = QStringLiteral("нет верного ответа");
        return {};
    }
    if (penalty < 0)
        warning = QStringLiteral("штраф за неверный ответ (%1%) не перенесён: тутор баллов не снимает").arg(penalty);
    RTutorQuestion tutor = base(question, TTutorKind::Choice);
    // The right answer is put first, as in trueFalse; that place is the only thing that tells it
    // from the wrong ones.
    tutor.Answers = right + wrong;
    return {tutor};
}

QList<RTutorQuestion> trueFalse(const RImportQuestion &question)
{
    RTutorQuestion tutor = base(question, TTutorKind::Choice);
    const QString yes = QStringLiteral("Верно");
    const QString no = QStringLiteral("Неверно");
    // Same order as in choice: the right word comes first, so a false statement gives "Неверно",
    // "Верно".
    tutor.Answers = question.Truth ? QStringList{yes, no} : QStringList{no, yes};
    return {tutor};
}

// Unlike a text field inside a sentence, a typed question always carries its separator: the empty
// one that means a comma is written out here.
QList<RTutorQuestion> typed(const RImportQuestion &question, const QStringList &alternatives, QString &reason)
{
    QString separator;
    const QString syntax = TypedAnswerSyntax(alternatives, separator, reason);
    if (syntax.isEmpty())
        return {};
    RTutorQuestion tutor = base(question, TTutorKind::Typed);
    tutor.RightAnswer = syntax;
    tutor.Separator = separator.isEmpty() ? QStringLiteral(",") : separator;
    return {tutor};
}

// Gives the fully credited answers as plain texts. An empty list can come back without a reason
// when no answer has credit, so both callers fill in a reason of their own.
QStringList shortAnswers(const QList<RImportAnswer> &answers, QString &reason)
{
    if (!allOrNothing(answers, reason))
        return {};
    QStringList alternatives;
    for (const RImportAnswer &answer : answers) {
        if (answer.Fraction < 100)
            continue; // a wrong answer with its own feedback is just wrong here
        // A star stands for any run of characters in such an answer and the comparison is with
        // fixed texts, so the question is refused rather than asking for a literal star.
        if (answer.Text.contains(u'*')) {
            reason = QStringLiteral("шаблон «*» в ответе «%1»").arg(answer.Text);
            return {};
        }
        alternatives.append(answer.Text);
    }
    return alternatives;
}

// A number as plain decimal digits, the exponent worked in ("1.5e3" is "1500"); empty when the
// text is no number or too long to be typed.
QString decimalText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?(?:[eE]([+-]?\\d{1,3}))?$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return {};
    // The digits are joined without their point and `point` remembers where it belongs, moved by
    // the exponent. "1.5e3" gives "15" and 1 + 3 = 4, padded to "1500"; "25e-4" gives "25" and 2 -
    // 4 = -2, padded to "0025" with the point in front and so "0.0025". No floating-point value is
    // involved, so nothing is rounded.
    QString digits = match.captured(2) + match.captured(3);
    qsizetype point = match.capturedLength(2) + match.captured(4).toInt();
    // Also bounds the two padding loops below: an exponent may have three digits, but at most 40
    // zeros are added on either side.
    if (point < -40 || point > digits.size() + 40)
        return {};
    while (point < 0) {
        digits.prepend(u'0');
        ++point;
    }
    while (point > digits.size())
        digits.append(u'0');
    QString whole = digits.left(point);
    QString fraction = digits.mid(point);
    // Brings equal values to one spelling, "007.50" to "7.5", which lets numericalAnswer drop
    // duplicates by comparing texts. The last digit of the whole part stays, so zero remains "0".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString number = (whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction.isEmpty() ? QString() : u'.' + fraction);
    // Zero gets no sign, so "-0.0" and "0" give the same text; a plus is dropped in any case.
    if (match.captured(1) == QLatin1String("-") && number != QLatin1String("0"))
        number.prepend(u'-');
    return number;
}

// The check's number form: "$4" and the exact values, so that any usual way of writing one of
// them is right (point or comma, a sign, leading and trailing zeros).
QString numericalAnswer(const QList<RImportAnswer> &answers, QString &reason)
{
    if (!allOrNothing(answers, reason))
        return {};
    QStringList numbers;
    for (const RImportAnswer &answer : answers) {
        if (answer.Fraction < 100)
            continue;
        // Only exact values can be written in this form, so one right answer with a tolerance
        // refuses the whole question. "{#1..5}" arrives here as 3 with tolerance 2.
        if (answer.Tolerance != 0) {
            reason = QStringLiteral("числовой ответ с допуском или диапазоном (%1 ± %2)").arg(answer.Text).arg(answer.Tolerance);
            return {};
        }
        if (answer.Text.trimmed() == QLatin1String("*")) {
            reason = QStringLiteral("числовой ответ «*» (любое число)");
            return {};
        }
        const QString number = decimalText(answer.Text);
        if (number.isEmpty()) {
            reason = QStringLiteral("«%1» — не число").arg(answer.Text);
            return {};
        }
        // "1.50" and "1,5" both come out as "1.5" and are listed once. For 4 and 4.5 the result is
        // "$44#4.5": the mode "$4", then the values.
        if (!numbers.contains(number))
            numbers.append(number);
    }
    if (numbers.isEmpty()) {
        reason = QStringLiteral("нет верного ответа");
        return {};
    }
    // Never empty, so the callers can take an empty text as failure.
    return QStringLiteral("$4") + numbers.join(u'#');
}

QList<RTutorQuestion> matching(const RImportQuestion &question, QChar part, QString &reason)
{
    // The options are collected from all pairs, also from those without a left side, before such
    // pairs are dropped below. They offer wrong answers that belong to no item.
    QStringList options;
    for (const RImportPair &pair : question.Pairs) {
        if (readsAsSyntax(pair.Answer)) {
            reason = QStringLiteral("ответ «%1» читается проверкой как особая запись (знак «#» или «$цифра»)").arg(pair.Answer);
            return {};
        }
        if (!options.contains(pair.Answer))
            options.append(pair.Answer);
    }
    // Sorted, so that the order of the options tells nothing of the pairs; by character codes, so
    // that the same bank gives the same files whatever the machine's language.
    std::sort(options.begin(), options.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<RTutorQuestion> questions;
    QList<RImportPair> pairs;
    // An item with neither text nor a picture asks nothing. An item that is only an image has no
    // plain text, hence the separate test for "<img".
    for (const RImportPair &pair : question.Pairs) {
        if (!HtmlToPlain(pair.Item).isEmpty() || pair.Item.contains(QLatin1String("<img")))
            pairs.append(pair);
    }
    if (pairs.isEmpty()) {
        reason = QStringLiteral("нет ни одной пары");
        return {};
    }
    // One question per pair, each with the full text, its own item and the same list of options;
    // three pairs of "Столицы" give "Столицы (1/3)" to "Столицы (3/3)". RightAnswer is not set,
    // since the list holds the answer.
    for (int i = 0; i < pairs.size(); ++i) {
        RTutorQuestion tutor = base(question, TTutorKind::Inline);
        tutor.Name = QStringLiteral("%1 (%2/%3)").arg(question.Name).arg(i + 1).arg(pairs.size());
        tutor.Text += QStringLiteral("<p class=\"item\">%1</p>").arg(pairs.at(i).Item)
                      + answerLine(dropDown(pairs.at(i).Answer, options, part));
        questions.append(tutor);
    }
    return questions;
}

// One embedded answer of a cloze text: {WEIGHT:TYPE:=right~wrong#feedback}.
struct TGap {
    qsizetype Start = 0;
    qsizetype End = 0; // one past the closing brace
    int Weight = 1;
    QString Type;
    QString Body;
};

// Gives the gaps in text order and without overlap, which gapQuestions relies on. In "a {1:SA:=b}
// c" the gap runs from 2 to 11, with weight 1, type "SA" and body "=b"; a missing weight counts as
// 1.
QList<TGap> findGaps(const QString &text)
{
    static const QRegularExpression head(QStringLiteral("\\{(\\d*):([A-Za-z_]+):"));
    QList<TGap> gaps;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch match = head.match(text, from);
        if (!match.hasMatch())
            break;
        qsizetype end = match.capturedEnd();
        // A backslash takes the next character with it, so "\}" does not close the gap. At the end
        // of the text this step may land one past it, which the ">=" below allows for. A gap that
        // is never closed ends the search; the gaps before it are kept.
        while (end < text.size() && text.at(end) != u'}')
            end += text.at(end) == u'\\' ? 2 : 1;
        if (end >= text.size())
            break;
        TGap gap;
        gap.Start = match.capturedStart();
        gap.End = end + 1;
        gap.Weight = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        gap.Type = match.captured(2).toUpper();
        gap.Body = text.mid(match.capturedEnd(), end - match.capturedEnd());
        gaps.append(gap);
        from = gap.End;
    }
    return gaps;
}

// Splits at the unescaped character and removes the escapes of the pieces.
QStringList splitUnescaped(const QString &text, QChar separator, bool unescape)
{
    // Starts with one empty piece, so the result is never empty and callers may use first() even
    // for an empty text. Escapes go only when `unescape` is set; otherwise the backslashes stay,
    // so that a later split can still tell an escaped mark from a real one.
    QStringList pieces{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            if (!unescape)
                pieces.last() += c;
            pieces.last() += text.at(++i);
        } else if (c == separator) {
            pieces.append(QString());
        } else {
            pieces.last() += c;
        }
    }
    return pieces;
}

QList<RImportAnswer> gapAnswers(const QString &body, bool numerical)
{
    static const QRegularExpression weight(QStringLiteral("^%(-?[0-9]+(?:\\.[0-9]+)?)%"));
    QList<RImportAnswer> answers;
    for (QString piece : splitUnescaped(body, u'~', false)) {
        // The order matters: answers are cut at "~", feedback at "#", then "=" or the weight is
        // read, and only then are escapes removed. An answer written "\=x" is thus no right answer
        // by its mark but the text "=x".
        piece = splitUnescaped(piece, u'#', false).first(); // feedback after '#'
        RImportAnswer answer;
        if (piece.startsWith(u'=')) {
            answer.Fraction = 100;
            piece.remove(0, 1);
        } else if (const QRegularExpressionMatch match = weight.match(piece); match.hasMatch()) {
            answer.Fraction = match.captured(1).toDouble();
            piece = piece.mid(match.capturedEnd());
        }
        // The null character serves as a separator that ordinary text does not hold, so this call
        // only removes the escapes.
        piece = splitUnescaped(piece, QChar(), true).first().trimmed();
        if (numerical) {
            // Only numbers have a tolerance: "=4:0.5" gives "4" and 0.5, while in other gaps a
            // colon is part of the answer.
            const qsizetype colon = piece.indexOf(u':');
            if (colon >= 0) {
                answer.Tolerance = piece.mid(colon + 1).toDouble();
                piece.truncate(colon);
            }
        }
        answer.Text = piece.trimmed();
        // A body that begins with "~", as in "~=a~b", yields an empty first piece, which is
        // dropped here.
        if (!answer.Text.isEmpty())
            answers.append(answer);
    }
    return answers;
}

// A control for one gap, or an empty text with `reason` set.
QString gapControl(const TGap &gap, QChar part, QString &rightAnswer, QString &reason)
{
    static const QSet<QString> choices = {
        QStringLiteral("MULTICHOICE"), QStringLiteral("MC"), QStringLiteral("MULTICHOICE_V"), QStringLiteral("MCV"),
        QStringLiteral("MULTICHOICE_H"), QStringLiteral("MCH"), QStringLiteral("MULTICHOICE_S"), QStringLiteral("MCS"),
        QStringLiteral("MULTICHOICE_VS"), QStringLiteral("MCVS"), QStringLiteral("MULTICHOICE_HS"), QStringLiteral("MCHS")};
    static const QSet<QString> shortAnswer = {QStringLiteral("SHORTANSWER"), QStringLiteral("SA"), QStringLiteral("MW")};
    static const QSet<QString> caseSensitive = {QStringLiteral("SHORTANSWER_C"), QStringLiteral("SAC"), QStringLiteral("MWC")};
    static const QSet<QString> numerical = {QStringLiteral("NUMERICAL"), QStringLiteral("NM")};
    const QList<RImportAnswer> answers = gapAnswers(gap.Body, numerical.contains(gap.Type));
    if (choices.contains(gap.Type)) {
        // A penalty refuses the gap here, unlike in choice, where it is left out with a warning.
        if (!allOrNothing(answers, reason))
            return {};
        QStringList options;
        QString right;
        for (const RImportAnswer &answer : answers) {
            options.append(answer.Text);
            if (answer.Fraction >= 100) {
                if (!right.isEmpty()) {
                    reason = QStringLiteral("несколько верных ответов в одном поле");
                    return {};
                }
                right = answer.Text;
            }
        }
        if (right.isEmpty()) {
            reason = QStringLiteral("поле без верного ответа");
            return {};
        }
        if (readsAsSyntax(right)) {
            reason = QStringLiteral("ответ «%1» читается проверкой как особая запись (знак «#» или «$цифра»)").arg(right);
            return {};
        }
        // rightAnswer stays empty: the list carries the right answer in `need`.
        return dropDown(right, options, part);
    }
    if (numerical.contains(gap.Type)) {
        // Here and for short answers the right answer leaves through rightAnswer, and an empty one
        // means that reason has been set.
        rightAnswer = numericalAnswer(answers, reason);
        return rightAnswer.isEmpty() ? QString() : textField(QString(), part);
    }
    QStringList alternatives;
    if (shortAnswer.contains(gap.Type))
        alternatives = shortAnswers(answers, reason);
    else if (caseSensitive.contains(gap.Type))
        reason = QStringLiteral("поле сверяется с учётом регистра букв, тутор регистр не различает");
    else if (gap.Type.startsWith(QLatin1String("MULTIRESPONSE")) || gap.Type.startsWith(QLatin1String("MR")))
        reason = QStringLiteral("поле с несколькими верными ответами (%1)").arg(gap.Type);
    else
        reason = QStringLiteral("поле неизвестного вида %1").arg(gap.Type);
    // All refused types end here with their reason set and no alternatives. Only a short-answer
    // gap without any credited answer arrives without a reason.
    if (alternatives.isEmpty()) {
        if (reason.isEmpty())
            reason = QStringLiteral("поле без верного ответа");
        return {};
    }
    QString separator;
    rightAnswer = TypedAnswerSyntax(alternatives, separator, reason);
    return rightAnswer.isEmpty() ? QString() : textField(separator, part);
}

// A text with several gaps becomes one question per gap, each showing the whole text with its own
// control and the other gaps as blanks, so that every gap counts once in the marks.
QList<RTutorQuestion> gapQuestions(const RImportQuestion &question, const QList<TGap> &gaps, const QStringList &controls,
                                   const QStringList &rightAnswers)
{
    // Expects the gaps in text order and one control and one right answer for each, at the same
    // index. Two gaps around "and" give "control and _____" first and "_____ and control" second.
    QList<RTutorQuestion> questions;
    for (int i = 0; i < gaps.size(); ++i) {
        QString text;
        qsizetype from = 0;
        for (int k = 0; k < gaps.size(); ++k) {
            // Copies the text between the end of the previous gap and the start of this one; the
            // part after the last gap follows the loop.
            text += QStringView(question.Text).mid(from, gaps.at(k).Start - from);
            text += k == i ? controls.at(k) : QStringLiteral("_____");
            from = gaps.at(k).End;
        }
        text += QStringView(question.Text).mid(from);
        RTutorQuestion tutor = base(question, TTutorKind::Inline);
        // A single gap keeps the name of the question, without a "(1/1)".
        if (gaps.size() > 1)
            tutor.Name = QStringLiteral("%1 (%2/%3)").arg(question.Name).arg(i + 1).arg(gaps.size());
        tutor.Text = text;
        tutor.RightAnswer = rightAnswers.at(i);
        questions.append(tutor);
    }
    return questions;
}

QList<RTutorQuestion> cloze(const RImportQuestion &question, QChar part, QString &reason)
{
    const QList<TGap> gaps = findGaps(question.Text);
    if (gaps.isEmpty()) {
        reason = QStringLiteral("в тексте нет полей ответа");
        return {};
    }
    // Equal weights are fine whatever they are, since they change nothing in the shares: 2 and 2
    // pass, 1 and 2 do not.
    for (const TGap &gap : gaps) {
        if (gap.Weight != gaps.first().Weight) {
            reason = QStringLiteral("поля разного веса: тутор считает каждое поле одним ответом");
            return {};
        }
    }
    QStringList controls;
    QStringList rightAnswers;
    for (const TGap &gap : gaps) {
        QString right;
        const QString control = gapControl(gap, part, right, reason);
        // One gap that cannot be held refuses the whole question, so a text never comes out with
        // some of its gaps missing.
        if (control.isEmpty())
            return {};
        controls.append(control);
        rightAnswers.append(right);
    }
    return gapQuestions(question, gaps, controls, rightAnswers);
}

// "Select missing words" and "drag and drop into text": gap [[n]] holds the n-th choice, and
// offers every choice of that choice's group, as a drop-down list.
QList<RTutorQuestion> gapSelect(const RImportQuestion &question, QChar part, QString &reason)
{
    static const QRegularExpression marker(QStringLiteral("\\[\\[(\\d{1,4})\\]\\]"));
    QList<TGap> gaps;
    QStringList controls;
    for (auto it = marker.globalMatch(question.Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Numbers in the text start at 1, so "[[1]]" is Answers[0] and "[[0]]" is refused. The
        // number counts all answers, also those without text, so none may be dropped from the list
        // beforehand.
        const int index = match.captured(1).toInt() - 1;
        if (index < 0 || index >= question.Answers.size()) {
            reason = QStringLiteral("пропуск %1 без своего варианта ответа").arg(match.captured(0));
            return {};
        }
        const RImportAnswer &right = question.Answers.at(index);
        if (right.Text.isEmpty()) {
            reason = QStringLiteral("пропуск %1: вариант ответа без текста").arg(match.captured(0));
            return {};
        }
        if (readsAsSyntax(right.Text)) {
            reason = QStringLiteral("ответ «%1» читается проверкой как особая запись (знак «#» или «$цифра»)").arg(right.Text);
            return {};
        }
        QStringList options;
        // Choices appear in the order of the question and a repeated text only once. The right one
        // is among them, as it belongs to its own group and its text was checked above.
        for (const RImportAnswer &choice : question.Answers) {
            if (choice.Group == right.Group && !choice.Text.isEmpty() && !options.contains(choice.Text))
                options.append(choice.Text);
        }
        TGap gap;
        gap.Start = match.capturedStart();
        gap.End = match.capturedEnd();
        gaps.append(gap);
        controls.append(dropDown(right.Text, options, part));
    }
    if (gaps.isEmpty()) {
        reason = QStringLiteral("в тексте нет пропусков [[1]], [[2]], …");
        return {};
    }
    // The right answers are left empty, one per gap, because each drop-down holds its own; the
    // list still needs the full length, as gapQuestions reads it by index.
    return gapQuestions(question, gaps, controls, QStringList(gaps.size(), QString()));
}

} // namespace

// Writes the accepted answers as the one text the check reads. A result that is not empty is
// valid; an empty one means failure with `reason` set. `separator` comes back empty for the comma
// and otherwise as the character that the field or question must carry along, or the alternatives
// would be split differently.
QString TypedAnswerSyntax(const QStringList &alternatives, QString &separator, QString &reason)
{
    separator.clear();
    QStringList unique;
    QSet<QString> seen;
    for (const QString &alternative : alternatives) {
        // "Paris" and " paris" count as one answer, and the first spelling is kept. This can bring
        // several alternatives down to one, which then needs no "$1".
        const QString text = alternative.trimmed();
        if (text.isEmpty() || seen.contains(comparable(text)))
            continue;
        if (text.contains(u'#')) {
            reason = QStringLiteral("знак «#» в ответе «%1»: им тутор разделяет варианты ответа").arg(text);
            return {};
        }
        seen.insert(comparable(text));
        unique.append(text);
    }
    if (unique.isEmpty()) {
        reason = QStringLiteral("нет верного ответа");
        return {};
    }
    if (unique.size() == 1) {
        // "$" and a digit would choose a way of comparing; "$0" in front keeps the text exact.
        return unique.first().startsWith(u'$') ? QStringLiteral("$0") + unique.first() : unique.first();
    }
    // Alternatives are compared as lists of parts; a separator that none of them holds keeps
    // each alternative one part.
    for (const QString candidate : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"), QStringLiteral("/")}) {
        // "colour" and "color" hold no comma and give "$1colour#color". "1,5" and "1.5" do, so ";"
        // is chosen and the result is "$11,5#1.5". The candidates are tried in order, the comma
        // first because it needs no attribute.
        if (std::none_of(unique.begin(), unique.end(), [&](const QString &a) { return a.contains(candidate); })) {
            separator = candidate == QLatin1String(",") ? QString() : candidate;
            return QStringLiteral("$1") + unique.join(u'#');
        }
    }
    reason = QStringLiteral("ответы содержат все знаки-разделители («,», «;», «|», «/»)");
    return {};
}

// An empty list means the question is left out and `reason` says why; on success reason stays
// empty. `warning` may be null and is filled only for a choice that was converted without its
// penalties.
QList<RTutorQuestion> ConvertQuestion(const RImportQuestion &question, QChar part, QString &reason, QString *warning)
{
    reason.clear();
    if (warning)
        warning->clear();
    // Has to come before the switch: such a question may be only half filled by its reader, and
    // its kind may not be set.
    if (!question.Unsupported.isEmpty()) {
        reason = question.Unsupported;
        return {};
    }
    switch (question.Kind) {
    case TImportKind::MultiChoice: {
        // A local text, so that choice can write its warning even when the caller passed no place
        // for one.
        QString said;
        QList<RTutorQuestion> converted = choice(question, reason, said);
        if (warning)
            *warning = said;
        return converted;
    }
    case TImportKind::TrueFalse:
        return trueFalse(question);
    case TImportKind::ShortAnswer: {
        const QStringList alternatives = shortAnswers(question.Answers, reason);
        // shortAnswers gives its own reason for partial credit, a penalty or a star; an empty list
        // without one means that no answer had full credit.
        if (alternatives.isEmpty()) {
            if (reason.isEmpty())
                reason = QStringLiteral("нет верного ответа");
            return {};
        }
        return typed(question, alternatives, reason);
    }
    case TImportKind::Numerical: {
        const QString right = numericalAnswer(question.Answers, reason);
        if (right.isEmpty())
            return {};
        RTutorQuestion tutor = base(question, TTutorKind::Typed);
        tutor.RightAnswer = right;
        tutor.Separator = QStringLiteral(",");
        return {tutor};
    }
    case TImportKind::Matching:
        return matching(question, part, reason);
    case TImportKind::Cloze:
        return cloze(question, part, reason);
    case TImportKind::GapSelect:
        return gapSelect(question, part, reason);
    case TImportKind::Essay:
        reason = QStringLiteral("развёрнутый ответ (эссе): его проверяет учитель, не тутор");
        return {};
    case TImportKind::Description:
        reason = QStringLiteral("описание без вопроса");
        return {};
    case TImportKind::Other:
        break;
    }
    // The kinds the tutor's pages cannot hold, each with what stands in the way.
    static const QHash<QString, QString> why = {
        {QStringLiteral("calculated"), QStringLiteral("вычисляемый вопрос: числа в нём меняются от попытки к попытке")},
        {QStringLiteral("calculatedsimple"), QStringLiteral("вычисляемый вопрос: числа в нём меняются от попытки к попытке")},
        {QStringLiteral("calculatedmulti"), QStringLiteral("вычисляемый вопрос: числа в нём меняются от попытки к попытке")},
        {QStringLiteral("randomsamatch"), QStringLiteral("соответствие из случайных коротких ответов категории: его пары выбираются при каждой попытке")},
        {QStringLiteral("random"), QStringLiteral("случайный вопрос категории: тутор сам выбирает вопросы из варианта")},
        {QStringLiteral("ddimageortext"), QStringLiteral("перетаскивание на картинку: у тутора нет мест на картинке")},
        {QStringLiteral("ddmarker"), QStringLiteral("метки на картинке: у тутора нет мест на картинке")},
    };
    // Looked up by the kind's name as the reader wrote it, exact to the letter; a name not in the
    // table is quoted in a general reason, so reason is never left empty.
    reason = why.value(question.KindName, QStringLiteral("вид вопроса «%1» тутор не поддерживает").arg(question.KindName));
    return {};
}
