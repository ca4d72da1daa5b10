/*
 * Cuts a GIFT text into blocks at its blank lines and turns the blocks into questions of an import
 * bank. ReadGift decodes the bytes and gives the text to TGiftParser, whose Parse first collects
 * the blocks and then sends them to parseBlock; that one splits off category, name and format and
 * leaves the braces to parseAnswers and parseNumerical. Errors come in two strengths: fail stops
 * the file, leaveOut lists the question with its reason and reading goes on. Escapes stay hidden
 * until the syntax around them has been cut.
 */
#include "uGiftReader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>
#include <optional>

namespace {

// Escaped special characters stand as private-use characters while the text is cut into its
// parts, so that "\{" or "\=" never act as syntax; they become the plain characters again after.
constexpr char16_t kEscapeBase = 0xE000;
// The place of a character here is its code: "\~" becomes U+E000, "\{" U+E003, "\\" U+E006, and
// the next code, U+E007, stands for "\n". hideEscapes and restoreEscapes both count from this
// text, so a character added here is handled in both directions.
const QString kSpecials = QStringLiteral("~=#{}:\\");

// Takes an escape as a pair, so in "\\{" the two backslashes give one hidden backslash and the
// brace stays syntax. A backslash before any other character, or at the end of the line, is kept,
// and the character after it is read in the ordinary way.
QString hideEscapes(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line.at(i + 1);
            const qsizetype special = kSpecials.indexOf(next);
            if (special >= 0) {
                out += QChar(char16_t(kEscapeBase + special));
                ++i;
                continue;
            }
            if (next == u'n') {
                out += QChar(char16_t(kEscapeBase + kSpecials.size()));
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Run this only on pieces already cut at their marks; in a whole answer block a restored "=" or
// "#" would be taken for syntax.
QString restoreEscapes(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int index = int(text.at(i).unicode()) - kEscapeBase;
        if (index >= 0 && index < kSpecials.size())
            text[i] = kSpecials.at(index);
        else if (index == kSpecials.size())
            text[i] = u'\n';
    }
    return text;
}

struct TBlock {
    QString Text; // escapes hidden
    // Counted from 1; lineOf adds the line breaks inside the block to it.
    int Line = 0; // of its first line
};

// An answer block opened and not yet closed: a question whose answers hold a blank line goes on
// past it. Blocks do not nest, so the first '}' closes whatever was opened.
bool braceOpen(const QString &text)
{
    const qsizetype open = text.lastIndexOf(u'{');
    return open >= 0 && text.indexOf(u'}', open) < 0 && text.lastIndexOf(u'}') < open;
}

// The format tag that may stand before a text: [html], [moodle], [plain] or [markdown].
QString takeFormatTag(QString &text, const QString &fallback)
{
    // Taken only at the very start, together with the blanks before it: "[HTML]<b>x</b>" leaves
    // "<b>x</b>" and gives "html". Without a tag the text stays untouched and the fallback
    // applies, which is how an answer inherits the format of its question.
    static const QRegularExpression tag(QStringLiteral("^\\s*\\[(html|moodle|plain|markdown)\\]"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tag.match(text);
    if (!match.hasMatch())
        return fallback;
    text.remove(0, match.capturedEnd());
    return match.captured(1).toLower();
}

// "%50%" before an answer: its share of the credit.
std::optional<double> takeWeight(QString &text)
{
    // Sign and decimal comma are accepted, so "%-33,5%" gives -33.5. The caller can tell a missing
    // weight (nullopt) from a written "%0%".
    static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9]+(?:[.,][0-9]+)?)%"));
    const QRegularExpressionMatch match = weight.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    text.remove(0, match.capturedEnd());
    return QString(match.captured(1)).replace(u',', u'.').toDouble();
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The answers of a block cut at their marks '=' and '~'; what stands before the first mark is
// returned apart.
struct TToken {
    QChar Mark;
    QString Text;
};

// Each mark opens a token and the characters after it go to the last one opened: "=a ~b" gives '='
// with "a " and '~' with "b". Escaped marks are still hidden here and do not cut.
QList<TToken> tokens(const QString &inside, QString &lead)
{
    QList<TToken> list;
    lead.clear();
    for (const QChar c : inside) {
        if (c == u'=' || c == u'~')
            list.append({c, {}});
        else if (list.isEmpty())
            lead += c;
        else
            list.last().Text += c;
    }
    return list;
}

// Made for one text: m_category carries over from block to block, and m_error means something only
// after Parse has returned false. The bank is held by reference and filled block by block, also
// before a later block fails, so the caller has to pass one it can throw away.
class TGiftParser {
public:
    TGiftParser(const QString &fileName, RImportBank &bank) : m_fileName(fileName), m_bank(bank) {}
    bool Parse(const QString &text);
    QString Error() const { return m_error; }

private:
    // False stops the file, with m_error set by fail; a question that is left out still gives
    // true.
    bool parseBlock(const TBlock &block);
    // The answers, or false with the reason the question cannot be read (it is then left out).
    bool parseAnswers(const QString &inside, RImportQuestion &question, const QString &format, QString &reason);
    bool parseNumerical(const QString &inside, RImportQuestion &question, QString &reason);
    bool fail(int line, const QString &message)
    {
        m_error = QStringLiteral("%1:%2: %3").arg(m_fileName).arg(line).arg(message);
        return false;
    }
    // A question that is GIFT as a whole but wrong inside is listed with its reason; the file goes on.
    bool leaveOut(RImportQuestion &question, const QString &reason)
    {
        question.Unsupported = reason;
        m_bank.Questions.append(question);
        return true;
    }

    QString m_fileName;
    RImportBank &m_bank;
    QString m_category;
    QString m_error;
};

bool TGiftParser::Parse(const QString &text)
{
    QList<TBlock> blocks;
    TBlock current;
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = hideEscapes(lines.at(i));
        const QString trimmed = line.trimmed();
        // Dropped before the test for blank lines, so a comment neither ends a block nor gets into
        // a text.
        if (trimmed.startsWith(QLatin1String("//")))
            continue;
        // A blank line ends the block unless its answer braces are still open; it is then kept as
        // a line break, which lineOf counts. Further blank lines in a row find an empty block and
        // add nothing.
        if (trimmed.isEmpty()) {
            if (braceOpen(current.Text)) {
                current.Text += u'\n';
                continue;
            }
            if (!current.Text.isEmpty())
                blocks.append(current);
            current = {};
            continue;
        }
        if (current.Text.isEmpty())
            current.Line = i + 1;
        else
            current.Text += u'\n';
        current.Text += line;
    }
    // The last block has no blank line after it when the file ends with its text.
    if (!current.Text.isEmpty())
        blocks.append(current);
    for (const TBlock &block : blocks) {
        if (!parseBlock(block))
            return false;
    }
    return true;
}

int lineOf(const TBlock &block, qsizetype position)
{
    return block.Line + int(QStringView(block.Text).left(position).count(u'\n'));
}

// Stands for the answer block inside a sentence while its text is converted.
const QChar kGapMark(char16_t(0xE100));

bool TGiftParser::parseBlock(const TBlock &block)
{
    QString text = block.Text.trimmed();
    static const QRegularExpression category(QStringLiteral("^\\$CATEGORY:\\s*(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // The category holds for this block and those after it until the next such line. It may stand
    // directly above a question: the line is cut off and the rest is parsed, and a block with
    // nothing else adds no question.
    if (const QRegularExpressionMatch match = category.match(text); match.hasMatch() && match.capturedStart() == 0) {
        m_category = CategoryName(restoreEscapes(match.captured(1)));
        text = text.mid(match.capturedEnd()).trimmed();
        if (text.isEmpty())
            return true;
    }
    const qsizetype start = qMax<qsizetype>(0, block.Text.indexOf(text));
    RImportQuestion question;
    question.Category = m_category;
    question.Where = QStringLiteral("%1:%2").arg(m_fileName).arg(lineOf(block, start));

    // Braces that do not pair stop the file: where one question ends is then unknown.
    const qsizetype open = text.indexOf(u'{');
    const qsizetype stray = text.indexOf(u'}');
    if (stray >= 0 && (open < 0 || stray < open))
        return fail(lineOf(block, start + stray), QStringLiteral("знак «}» без открывающего «{»"));
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
    if (open >= 0 && close < 0)
        return fail(lineOf(block, start + open), QStringLiteral("блок ответов «{» не закрыт знаком «}»"));

    qsizetype pos = 0;
    if (text.startsWith(QLatin1String("::"))) {
        const qsizetype end = text.indexOf(QLatin1String("::"), 2);
        // The closing "::" has to come before the answer block. In "::Name {=a::b}" the one found
        // lies inside the answers, so the name is unclosed; it is reported with the text up to the
        // brace. This also keeps pos from passing open further down.
        if (end < 0 || (open >= 0 && end > open)) {
            question.Name = HtmlToPlain(restoreEscapes(text.mid(2, (open < 0 ? text.size() : open) - 2))).left(40);
            return leaveOut(question, QStringLiteral("название вопроса не закрыто знаком «::»"));
        }
        question.Name = restoreEscapes(text.mid(2, end - 2).trimmed());
        pos = end + 2;
    }
    QString rest = text.mid(pos);
    const QString format = takeFormatTag(rest, QStringLiteral("moodle"));
    // takeFormatTag removes characters only from the front, so the difference in length is where
    // the question text starts.
    pos = text.size() - rest.size();
    if (open < 0) {
        question.Kind = TImportKind::Description;
        question.KindName = QStringLiteral("description");
        question.Text = TextFormatToHtml(restoreEscapes(text.mid(pos)), format);
        if (question.Name.isEmpty())
            question.Name = HtmlToPlain(question.Text).left(40);
        m_bank.Questions.append(question);
        return true;
    }
    const QString before = text.mid(pos, open - pos).trimmed();
    const QString after = text.mid(close + 1).trimmed();
    // An answer block inside the sentence is the missing word; the pupil sees a gap there.
    const QString body = after.isEmpty() ? before : before + u' ' + kGapMark + u' ' + after;
    // The gap mark lies outside the codes restoreEscapes knows and so gets past it; it is replaced
    // only after the conversion. "Two {=plus} two" becomes "Two _____ two".
    question.Text = TextFormatToHtml(restoreEscapes(body), format).replace(kGapMark, QStringLiteral("_____"));
    if (question.Name.isEmpty())
        question.Name = HtmlToPlain(question.Text).left(40);
    // Has to come before the test of `after`: in "{=a {b} ~c}" the first "}" is the one after b,
    // so "~c}" is left over and would be reported as a second block.
    if (const qsizetype inner = text.indexOf(u'{', open + 1); inner >= 0 && inner < close)
        return leaveOut(question, QStringLiteral("знак «{» внутри блока ответов (напишите «\\{»)"));
    if (after.contains(u'{') || after.contains(u'}')) {
        // A second block on a line of its own is most often the next question with the blank line
        // between the two forgotten.
        static const QRegularExpression brace(QStringLiteral("[{}]"));
        const qsizetype next = text.indexOf(brace, close + 1);
        // A break written as "\n" is still hidden here, so only real line ends between the first
        // block and the next brace count.
        const bool nextLine = text.mid(close + 1, next - close - 1).contains(u'\n');
        return leaveOut(question, nextLine ? QStringLiteral("у вопроса может быть только один блок ответов; если со "
                                                            "следующей строки начинается новый вопрос, отделите его "
                                                            "пустой строкой")
                                           : QStringLiteral("у вопроса может быть только один блок ответов"));
    }
    QString reason;
    if (!parseAnswers(text.mid(open + 1, close - open - 1), question, format, reason))
        return leaveOut(question, reason);
    m_bank.Questions.append(question);
    return true;
}

// Tries the special forms first and the marked answers last. On false the question may already
// hold some answers or pairs; leaveOut sets Unsupported, which ConvertQuestion tests before it
// looks at them.
bool TGiftParser::parseAnswers(const QString &raw, RImportQuestion &question, const QString &format, QString &reason)
{
    QString inside = raw;
    // General feedback after "####" belongs to no answer; the tutor shows none.
    if (const qsizetype general = inside.indexOf(QLatin1String("####")); general >= 0)
        inside.truncate(general);
    // With the general feedback gone, "{####text}" is an empty block and so an essay; uncut, its
    // first "#" would make it numerical.
    inside = inside.trimmed();
    if (inside.isEmpty()) {
        question.Kind = TImportKind::Essay;
        question.KindName = QStringLiteral("essay");
        return true;
    }
    if (inside.startsWith(u'#'))
        return parseNumerical(inside.mid(1), question, reason);
    static const QRegularExpression truth(QStringLiteral("^(T|TRUE|F|FALSE)\\s*(#.*)?$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = truth.match(inside); match.hasMatch()) {
        question.Kind = TImportKind::TrueFalse;
        question.KindName = QStringLiteral("truefalse");
        question.Truth = match.captured(1).at(0).toUpper() == u'T';
        return true;
    }
    QString lead;
    const QList<TToken> answers = tokens(inside, lead);
    if (!lead.trimmed().isEmpty()) {
        reason = QStringLiteral("ответ должен начинаться со знака «=» или «~»");
        return false;
    }
    // One "->" makes the whole block a matching question and one "~" makes it a choice. Both must
    // be known before the first answer is converted, since they decide whether its text goes into
    // a pair, becomes HTML or stays as typed.
    bool matching = false;
    bool anyWrongMark = false;
    for (const TToken &token : answers) {
        matching = matching || token.Text.contains(QLatin1String("->"));
        anyWrongMark = anyWrongMark || token.Mark == u'~';
    }
    for (const TToken &token : answers) {
        QString text = token.Text;
        // Feedback is cut while an escaped "\#" is still hidden and cannot end the answer early.
        // The weight comes off before the format tag because it stands in front of it, as in
        // "~%50%[html]x".
        if (const qsizetype feedback = text.indexOf(u'#'); feedback >= 0)
            text.truncate(feedback);
        RImportAnswer answer;
        // A written weight overrides the mark: "=%50%x" and "~%50%x" both get 50, while "=x" gets
        // 100 and "~x" gets 0.
        answer.Fraction = takeWeight(text).value_or(token.Mark == u'=' ? 100 : 0);
        const QString answerFormat = takeFormatTag(text, format);
        text = restoreEscapes(text).trimmed();
        if (matching) {
            const qsizetype arrow = text.indexOf(QLatin1String("->"));
            if (token.Mark != u'=' || arrow < 0) {
                reason = QStringLiteral("в вопросе на соответствие каждая пара пишется как «=левое -> правое»");
                return false;
            }
            QString right = text.mid(arrow + 2);
            takeFormatTag(right, answerFormat); // the right-hand side is typed text, no format applies
            right = right.trimmed();
            if (right.isEmpty()) {
                reason = QStringLiteral("пара без ответа справа от «->»");
                return false;
            }
            // The left side may be empty: such a pair only adds an option to choose from, and the
            // conversion asks no question for it.
            question.Pairs.append({TextFormatToHtml(text.left(arrow), answerFormat), right});
            continue;
        }
        if (text.isEmpty()) {
            reason = QStringLiteral("ответ без текста");
            return false;
        }
        answer.Text = anyWrongMark ? TextFormatToHtml(text, answerFormat) : text;
        question.Answers.append(answer);
    }
    if (matching) {
        question.Kind = TImportKind::Matching;
        question.KindName = QStringLiteral("matching");
    } else if (!anyWrongMark) {
        question.Kind = TImportKind::ShortAnswer;
        question.KindName = QStringLiteral("shortanswer");
    } else {
        question.Kind = TImportKind::MultiChoice;
        question.KindName = QStringLiteral("multichoice");
        int right = 0;
        for (const RImportAnswer &answer : std::as_const(question.Answers))
            right += answer.Fraction > 0 ? 1 : 0;
        // Two answers at 50 make this false. No credited answer at all leaves it true, and the
        // conversion then refuses the question for want of a right answer.
        question.Single = right <= 1;
    }
    return true;
}

// {#4}, {#3.14:0.01}, {#1..5}, {#=1822:0 =%50%1822:2 ~#feedback}: answers of full or partial
// credit with their tolerances; '~' answers give no credit, which the tutor does anyway.
bool TGiftParser::parseNumerical(const QString &raw, RImportQuestion &question, QString &reason)
{
    question.Kind = TImportKind::Numerical;
    question.KindName = QStringLiteral("numerical");
    QString inside = raw.trimmed();
    // "{#4}" is read as "=4", so both spellings share the loop. As the text now begins with a
    // mark, `lead` stays empty and needs no look. A bare "{#}" becomes "=" and is refused as an
    // empty piece.
    if (!inside.startsWith(u'=') && !inside.startsWith(u'~'))
        inside.prepend(u'=');
    QString lead;
    for (const TToken &token : tokens(inside, lead)) {
        QString piece = token.Text;
        if (const qsizetype feedback = piece.indexOf(u'#'); feedback >= 0)
            piece.truncate(feedback);
        RImportAnswer answer;
        answer.Fraction = takeWeight(piece).value_or(token.Mark == u'=' ? 100 : 0);
        piece = restoreEscapes(piece).trimmed();
        // Skipped before the number is read: "~#feedback" has none and would otherwise make the
        // whole question unreadable.
        if (token.Mark == u'~' && answer.Fraction <= 0)
            continue;
        if (piece.isEmpty()) {
            reason = QStringLiteral("числовой ответ без числа");
            return false;
        }
        const qsizetype range = piece.indexOf(QLatin1String(".."));
        const qsizetype colon = piece.indexOf(u':');
        std::optional<double> value;
        std::optional<double> tolerance = 0.0;
        // "1..5" gives 3 with tolerance 2, and so does "5..1". If an end is no number, value stays
        // empty and the question is refused below; so is "4:", whose tolerance is missing.
        if (range >= 0) {
            const auto low = number(piece.left(range));
            const auto high = number(piece.mid(range + 2));
            if (low && high) {
                value = (*low + *high) / 2;
                tolerance = qAbs(*high - *low) / 2;
            }
        } else if (colon >= 0) {
            value = number(piece.left(colon));
            tolerance = number(piece.mid(colon + 1));
        } else {
            value = number(piece);
        }
        if (!value || !tolerance) {
            reason = QStringLiteral("«%1» — не число").arg(piece);
            return false;
        }
        // Digits are kept as written, so that decimalText can later work on them without rounding;
        // only a range needs its computed middle.
        answer.Text = colon >= 0 ? piece.left(colon).trimmed() : range >= 0 ? QString::number(*value, 'g', 15) : piece;
        answer.Tolerance = *tolerance;
        question.Answers.append(answer);
    }
    if (question.Answers.isEmpty()) {
        reason = QStringLiteral("числовой ответ без числа");
        return false;
    }
    return true;
}

} // namespace

bool ReadGift(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The decoding happens when the result is turned into a QString, so the error can be asked for
    // only after that.
    if (utf8.hasError()) {
        error = QStringLiteral("%1:1: файл не в кодировке UTF-8").arg(fileName);
        return false;
    }
    // A byte order mark left in front would keep a first line with "//", "::" or "$CATEGORY:" from
    // being recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The parser fills this bank; its questions are handed over only once the whole text has been
    // read.
    RImportBank read;
    TGiftParser parser(fileName, read);
    if (!parser.Parse(text)) {
        error = parser.Error();
        return false;
    }
    bank.Questions += read.Questions;
    return true;
}
