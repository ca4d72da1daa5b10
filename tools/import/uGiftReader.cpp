#include "uGiftReader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

// Escaped special characters stand as private-use characters while the text is cut into its
// parts, so that "\{" or "\=" never act as syntax; they become the plain characters again after.
constexpr char16_t kEscapeBase = 0xE000;
const QString kSpecials = QStringLiteral("~=#{}:\\");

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
    int Line = 0; // of its first line
};

class TGiftParser {
public:
    TGiftParser(const QString &fileName, RImportBank &bank) : m_fileName(fileName), m_bank(bank) {}
    bool Parse(const QString &text);
    QString Error() const { return m_error; }

private:
    bool parseBlock(const TBlock &block);
    bool parseAnswers(const QString &inside, int line, RImportQuestion &question, const QString &format);
    bool parseNumerical(const QString &inside, int line, RImportQuestion &question);
    bool fail(int line, const QString &message)
    {
        m_error = QStringLiteral("%1:%2: %3").arg(m_fileName).arg(line).arg(message);
        return false;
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
        if (trimmed.startsWith(QLatin1String("//")))
            continue;
        if (trimmed.isEmpty()) {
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

bool TGiftParser::parseBlock(const TBlock &block)
{
    QString text = block.Text.trimmed();
    static const QRegularExpression category(QStringLiteral("^\\$CATEGORY:\\s*(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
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

    qsizetype pos = 0;
    if (text.startsWith(QLatin1String("::"))) {
        const qsizetype end = text.indexOf(QLatin1String("::"), 2);
        if (end < 0)
            return fail(lineOf(block, start), QStringLiteral("название вопроса не закрыто знаком «::»"));
        question.Name = restoreEscapes(text.mid(2, end - 2).trimmed());
        pos = end + 2;
    }
    QString format = QStringLiteral("moodle");
    static const QRegularExpression formatTag(QStringLiteral("^\\s*\\[(html|moodle|plain|markdown)\\]"));
    if (const QRegularExpressionMatch match = formatTag.match(QStringView(text).mid(pos)); match.hasMatch()) {
        format = match.captured(1);
        pos += match.capturedEnd();
    }
    const qsizetype open = text.indexOf(u'{', pos);
    const qsizetype stray = text.indexOf(u'}', pos);
    if (open < 0) {
        if (stray >= 0)
            return fail(lineOf(block, start + stray), QStringLiteral("знак «}» без открывающего «{»"));
        question.Kind = TImportKind::Description;
        question.KindName = QStringLiteral("description");
        question.Text = TextFormatToHtml(restoreEscapes(text.mid(pos)), format);
        m_bank.Questions.append(question);
        return true;
    }
    if (stray >= 0 && stray < open)
        return fail(lineOf(block, start + stray), QStringLiteral("знак «}» без открывающего «{»"));
    const qsizetype close = text.indexOf(u'}', open);
    if (close < 0)
        return fail(lineOf(block, start + open), QStringLiteral("блок ответов «{» не закрыт знаком «}»"));
    if (const qsizetype inner = text.indexOf(u'{', open + 1); inner >= 0 && inner < close)
        return fail(lineOf(block, start + inner), QStringLiteral("знак «{» внутри блока ответов (напишите «\\{»)"));
    if (const qsizetype more = text.indexOf(QRegularExpression(QStringLiteral("[{}]")), close + 1); more >= 0)
        return fail(lineOf(block, start + more), QStringLiteral("у вопроса может быть только один блок ответов"));

    const QString before = text.mid(pos, open - pos).trimmed();
    const QString after = text.mid(close + 1).trimmed();
    // An answer block inside the sentence is the missing word; the pupil sees a gap there.
    const QString body = after.isEmpty() ? before : before + QStringLiteral(" _____ ") + after;
    question.Text = TextFormatToHtml(restoreEscapes(body), format);
    if (question.Name.isEmpty())
        question.Name = HtmlToPlain(question.Text).left(40);
    if (!parseAnswers(text.mid(open + 1, close - open - 1), lineOf(block, start + open), question, format))
        return false;
    m_bank.Questions.append(question);
    return true;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool TGiftParser::parseAnswers(const QString &raw, int line, RImportQuestion &question, const QString &format)
{
    QString inside = raw;
    // General feedback after "####" belongs to no answer; the tutor shows none.
    if (const qsizetype general = inside.indexOf(QLatin1String("####")); general >= 0)
        inside.truncate(general);
    inside = inside.trimmed();
    if (inside.isEmpty()) {
        question.Kind = TImportKind::Essay;
        question.KindName = QStringLiteral("essay");
        return true;
    }
    if (inside.startsWith(u'#'))
        return parseNumerical(inside.mid(1), line, question);
    static const QRegularExpression truth(QStringLiteral("^(T|TRUE|F|FALSE)\\s*(#.*)?$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = truth.match(inside); match.hasMatch()) {
        question.Kind = TImportKind::TrueFalse;
        question.KindName = QStringLiteral("truefalse");
        question.Truth = match.captured(1).at(0).toUpper() == u'T';
        return true;
    }
    if (inside.front() != u'=' && inside.front() != u'~')
        return fail(line, QStringLiteral("ответ должен начинаться со знака «=» или «~»"));

    struct TToken { QChar Mark; QString Text; };
    QList<TToken> tokens;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        if (c == u'=' || c == u'~')
            tokens.append({c, {}});
        else
            tokens.last().Text += c;
    }
    static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9]+(?:[.,][0-9]+)?)%"));
    bool matching = false;
    bool anyWrongMark = false;
    for (const TToken &token : tokens) {
        if (token.Text.contains(QLatin1String("->")))
            matching = true;
        if (token.Mark == u'~')
            anyWrongMark = true;
    }
    for (const TToken &token : tokens) {
        QString text = token.Text;
        if (const qsizetype feedback = text.indexOf(u'#'); feedback >= 0)
            text.truncate(feedback);
        RImportAnswer answer;
        answer.Fraction = token.Mark == u'=' ? 100 : 0;
        if (const QRegularExpressionMatch match = weight.match(text); match.hasMatch()) {
            answer.Fraction = number(match.captured(1)).value_or(0);
            text = text.mid(match.capturedEnd());
        }
        text = restoreEscapes(text).trimmed();
        if (matching) {
            const qsizetype arrow = text.indexOf(QLatin1String("->"));
            if (token.Mark != u'=' || arrow < 0)
                return fail(line, QStringLiteral("в вопросе на соответствие каждая пара пишется как «=левое -> правое»"));
            const QString right = text.mid(arrow + 2).trimmed();
            if (right.isEmpty())
                return fail(line, QStringLiteral("пара без ответа справа от «->»"));
            question.Pairs.append({TextFormatToHtml(text.left(arrow), format), right});
            continue;
        }
        if (text.isEmpty())
            return fail(line, QStringLiteral("ответ без текста"));
        answer.Text = anyWrongMark ? TextFormatToHtml(text, format) : text;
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
        question.Single = right <= 1;
    }
    return true;
}

bool TGiftParser::parseNumerical(const QString &inside, int line, RImportQuestion &question)
{
    question.Kind = TImportKind::Numerical;
    question.KindName = QStringLiteral("numerical");
    QStringList pieces;
    if (inside.trimmed().startsWith(u'=')) {
        pieces = inside.split(u'=', Qt::SkipEmptyParts);
    } else {
        pieces = {QStringLiteral("%100%") + inside};
    }
    static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9]+(?:[.,][0-9]+)?)%"));
    for (QString piece : pieces) {
        if (const qsizetype feedback = piece.indexOf(u'#'); feedback >= 0)
            piece.truncate(feedback);
        RImportAnswer answer;
        answer.Fraction = 100;
        if (const QRegularExpressionMatch match = weight.match(piece); match.hasMatch()) {
            answer.Fraction = number(match.captured(1)).value_or(0);
            piece = piece.mid(match.capturedEnd());
        }
        piece = restoreEscapes(piece).trimmed();
        if (piece.isEmpty())
            return fail(line, QStringLiteral("числовой ответ без числа"));
        const qsizetype range = piece.indexOf(QLatin1String(".."));
        const qsizetype colon = piece.indexOf(u':');
        std::optional<double> value;
        std::optional<double> tolerance = 0.0;
        if (range >= 0) {
            const auto low = number(piece.left(range));
            const auto high = number(piece.mid(range + 2));
            if (low && high) {
                value = (*low + *high) / 2;
                tolerance = (*high - *low) / 2;
            }
        } else if (colon >= 0) {
            value = number(piece.left(colon));
            tolerance = number(piece.mid(colon + 1));
        } else {
            value = number(piece);
        }
        if (!value || !tolerance)
            return fail(line, QStringLiteral("«%1» — не число").arg(piece));
        answer.Text = colon >= 0 ? piece.left(colon).trimmed() : range >= 0 ? QString::number(*value) : piece;
        answer.Tolerance = *tolerance;
        question.Answers.append(answer);
    }
    return true;
}

} // namespace

bool ReadGift(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        error = QStringLiteral("%1:1: файл не в кодировке UTF-8").arg(fileName);
        return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    RImportBank read;
    TGiftParser parser(fileName, read);
    if (!parser.Parse(text)) {
        error = parser.Error();
        return false;
    }
    bank.Questions += read.Questions;
    return true;
}
