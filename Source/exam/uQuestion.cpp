#include "uQuestion.h"

#include <QList>

#include "uArrayInt.h"
#include "uFormatText.h"
#include "uOptions.h"
#include "uRandom.h"
#include "uXmlDocument.h"

bool DeleteTagBlock(QString &s, const QString &open, const QString &close)
{
    const qsizetype from = s.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype to = s.indexOf(close, 0, Qt::CaseInsensitive);
    if (from < 0 || to < 0)
        return false;
    const qsizetype count = to + close.size() - from;
    if (count > 0)
        s.remove(from, count);
    return true;
}

namespace {
const QString kBlockOpen = QStringLiteral("<ansver>");
const QString kBlockClose = QStringLiteral("</ansver>");

struct TAnswerList {
    QStringList answers; // the first one is the right answer
    QString title;
};

TAnswerList collectAnswers(const TXmlNode &block)
{
    TAnswerList list;
    for (const TXmlNode &child : block.Children()) {
        const QString name = child.Name();
        if (name.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
            list.answers.append(child.Text());
        else if (name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
            list.title = child.Text();
    }
    return list;
}

// Cuts the per-answer block out of a piece; the eight characters behind the closing marker go
// with it, as the templates are written with them. False when the piece holds no whole block.
bool cutAnswerBlock(QString &piece, QString &block)
{
    const qsizetype open = piece.indexOf(kBlockOpen);
    if (open < 0)
        return false;
    const qsizetype close = piece.indexOf(kBlockClose, open + kBlockOpen.size());
    if (close < 0)
        return false;
    const qsizetype start = open + kBlockOpen.size();
    block = piece.mid(start, close - start);
    piece.remove(open, qMin(close + kBlockClose.size() + 8, piece.size()) - open);
    return true;
}

QString cellMarker(int id)
{
    return QStringLiteral("<td tdparam%1id>").arg(id);
}

QList<int> fileOrder(int n)
{
    QList<int> order;
    for (int i = 0; i < n; ++i)
        order.append(i);
    return order;
}

QList<int> shuffledOrder(int n, TRandom &random)
{
    TArrayInt shuffled;
    shuffled.FillShuffled(n, random);
    QList<int> order;
    for (int i = 0; i < shuffled.Size(); ++i)
        order.append(shuffled.ValueAt(i));
    return order;
}

// Block mode mixes by swapping: 51 to 150 swaps of two positions drawn at random.
QList<int> swappedOrder(int n, TRandom &random)
{
    QList<int> order = fileOrder(n);
    if (n == 0)
        return order;
    const int swaps = random.Below(100) + 51;
    for (int i = 0; i < swaps; ++i) {
        const int a = random.Below(n);
        const int b = random.Below(n);
        order.swapItemsAt(a, b);
    }
    return order;
}

// One answer into its numbered slot K of both pieces; `answerTag` names the text placeholder.
void fillSlot(QString &q, QString &r, const QString &answerTag, int slot, const QString &text, int id, bool right)
{
    const QString k = QString::number(slot);
    const QString idText = QString::number(id);
    const QString answer = QStringLiteral("<%1%2>").arg(answerTag, k);
    const QString idTag = QStringLiteral("<id%1>").arg(k);
    q.replace(answer, text);
    q.replace(idTag, idText);
    r.replace(answer, text);
    r.replace(idTag, idText);
    r.replace(QStringLiteral("<td tdparam%1>").arg(k), cellMarker(id));
    q.replace(QStringLiteral("<need%1>").arg(k), right ? QStringLiteral("1") : QStringLiteral("0"));
}

void cutUnusedSlots(QString &q, QString &r, const QString &tag, int firstUnused)
{
    for (int k = firstUnused;; ++k) {
        const QString open = QStringLiteral("<%1%2>").arg(tag).arg(k);
        const QString close = QStringLiteral("</%1%2>").arg(tag).arg(k);
        const bool inQ = DeleteTagBlock(q, open, close);
        const bool inR = DeleteTagBlock(r, open, close);
        if (!inQ && !inR)
            break;
    }
}
} // namespace

TOutcome BuildQuestion(const TXmlNode &question, QString &q, QString &r, const TDate &options, int testType,
                       TQuestionIds &ids, TRandom &random)
{
    if (!question)
        return {};

    QString questionBlock;
    QString reportBlock;
    const bool blockMode = cutAnswerBlock(q, questionBlock);
    cutAnswerBlock(r, reportBlock);

    const TXmlNode block1 = question.FirstChild(QStringLiteral("QUESTBLOCK1"));
    if (!block1)
        return TOutcome::Failed(QStringLiteral("Не найдена нода QUESTBLOCK1"), MessageKind::Information);
    const QString questText = block1.ChildText(QStringLiteral("TEXT"));
    q.replace(QLatin1String("<quest>"), questText);
    r.replace(QLatin1String("<quest>"), questText);

    const QString textFile = question.ChildText(QStringLiteral("TEXTFN"));
    if (!textFile.isEmpty()) {
        const QString link = FormatText(options.cReadLink, {options.dir_test + textFile});
        q.replace(QLatin1String("<hrefText>"), link);
        r.replace(QLatin1String("<hrefText>"), link);
    }
    const QString soundFile = question.ChildText(QStringLiteral("SOUNDFN"));
    if (!soundFile.isEmpty()) {
        const QString link = FormatText(options.cSoundLink, {options.dir_test + soundFile});
        q.replace(QLatin1String("<hrefSound>"), link);
        r.replace(QLatin1String("<hrefSound>"), link);
    }

    const TXmlNode block2 = question.FirstChild(QStringLiteral("QUESTBLOCK2"));
    if (!block2)
        return TOutcome::Failed(QStringLiteral("Не найдена нода QUESTBLOCK2"), MessageKind::Information);
    const TAnswerList list2 = collectAnswers(block2);
    const int n = int(list2.answers.size());

    const TXmlNode rightAnswer = question.FirstChild(QStringLiteral("RIGHTANSWER"));
    QList<int> order;
    if (rightAnswer || testType == 5) {
        order = fileOrder(n);
        if (rightAnswer)
            r.replace(QLatin1String("<separ>"), rightAnswer.Attribute(QStringLiteral("separ")));
    } else {
        order = shuffledOrder(n, random);
    }

    if (!list2.title.isEmpty()) {
        q.replace(QLatin1String("<title1>"), list2.title);
        r.replace(QLatin1String("<title1>"), list2.title);
    }

    if (blockMode) {
        const QList<int> mixed = swappedOrder(n, random);
        QString questionCopies;
        QString reportCopies;
        for (int k : mixed) {
            const int id = ++ids.ElementId;
            const QString idText = QString::number(id);
            const QString &text = list2.answers.at(k);
            ids.AnswerTexts.insert(id, text);
            QString questionCopy = questionBlock;
            questionCopy.replace(QLatin1String("<answer1>"), text);
            questionCopy.replace(QLatin1String("<id1>"), idText);
            QString reportCopy = reportBlock;
            reportCopy.replace(QLatin1String("<answer1>"), text);
            reportCopy.replace(QLatin1String("<id1>"), idText);
            reportCopy.replace(QLatin1String("<td tdparam1>"), cellMarker(id));
            reportCopies += QLatin1String("\r\n") + reportCopy;
            questionCopy.replace(QLatin1String("<need1>"), k == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            questionCopies += QLatin1String("\r\n") + questionCopy;
        }
        q.replace(QLatin1String("<ansver_place>"), questionCopies);
        r.replace(QLatin1String("<ansver_place>"), reportCopies);
    } else {
        for (int j = 0; j < n; ++j) {
            const int id = ++ids.ElementId;
            ids.AnswerTexts.insert(id, list2.answers.at(j));
            fillSlot(q, r, QStringLiteral("answer"), order.at(j) + 1, list2.answers.at(j), id, j == 0);
        }
    }
    cutUnusedSlots(q, r, QStringLiteral("ans"), n + 1);

    TAnswerList list3;
    if (const TXmlNode block3 = question.FirstChild(QStringLiteral("QUESTBLOCK3")))
        list3 = collectAnswers(block3);
    const int m = int(list3.answers.size());
    order = list3.title.isEmpty() ? shuffledOrder(m, random) : fileOrder(m);
    if (!list3.title.isEmpty()) {
        q.replace(QLatin1String("<title2>"), list3.title);
        r.replace(QLatin1String("<title2>"), list3.title);
    }
    for (int j = 0; j < m; ++j) {
        const int id = ++ids.ElementId;
        ids.AnswerTexts.insert(id, list3.answers.at(j));
        fillSlot(q, r, QStringLiteral("answer2_"), order.at(j) + 1, list3.answers.at(j), id, j == 0);
    }
    cutUnusedSlots(q, r, QStringLiteral("ans2_"), m + 1);

    if (q.contains(QLatin1String("id_textfield"))
        || (r.contains(QLatin1String("inputparam1")) && !r.contains(QLatin1String("id=")))) {
        const QString idText = QString::number(++ids.ElementId);
        q.replace(QLatin1String("<id_textfield>"), idText);
        r.replace(QLatin1String("<id_textfield>"), idText);
        r.replace(QLatin1String("inputparam1"), QStringLiteral("id=\"%1\"").arg(idText));
    }

    const QString rightText = question.ChildText(QStringLiteral("RIGHTANSWER"));
    if (!rightText.isEmpty()) {
        const QString idText = QString::number(ids.ElementId);
        r.replace(QLatin1String("value=\"<need>\""), QStringLiteral("value=\"<need>\" id=\"%1\" testtype=\"B\"").arg(idText));
        r.replace(QLatin1String("<rightanswer>"), rightText);
        r.replace(QLatin1String("<need>"), rightText);
        ids.TextIds.append(idText);
        ids.TextAnswers.append(rightText);
    } else {
        DeleteTagBlock(r, QStringLiteral("<rans>"), QStringLiteral("</rans>"));
        r.replace(QLatin1String("<need>"), QString());
    }
    return {};
}
