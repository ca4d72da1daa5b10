#include "uMoodleXmlReader.h"

#include <QHash>

#include "uXmlDocument.h"

namespace {

class TMoodleReader {
public:
    TMoodleReader(const QString &fileName, const TXmlDocument &document, RImportBank &bank)
        : m_fileName(fileName), m_document(document), m_bank(bank)
    {
    }
    bool Read(const TXmlNode &quiz);
    QString Error() const { return m_error; }

private:
    bool readQuestion(const TXmlNode &node, RImportQuestion &question);
    bool readFiles(const TXmlNode &node);
    // The HTML of a node with a <text> child and a format attribute (question text, answer, item).
    QString formattedText(const TXmlNode &node) const
    {
        return TextFormatToHtml(node.ChildText(QStringLiteral("text")), node.Attribute(QStringLiteral("format"), QStringLiteral("html")));
    }
    bool fail(const TXmlNode &node, const QString &message)
    {
        m_error = QStringLiteral("%1:%2: %3").arg(m_fileName).arg(m_document.LineOf(node)).arg(message);
        return false;
    }

    QString m_fileName;
    const TXmlDocument &m_document;
    RImportBank &m_bank;
    QString m_category;
    QString m_error;
};

TImportKind kindOf(const QString &type)
{
    static const QHash<QString, TImportKind> kinds = {
        {QStringLiteral("multichoice"), TImportKind::MultiChoice}, {QStringLiteral("truefalse"), TImportKind::TrueFalse},
        {QStringLiteral("shortanswer"), TImportKind::ShortAnswer}, {QStringLiteral("numerical"), TImportKind::Numerical},
        {QStringLiteral("matching"), TImportKind::Matching},       {QStringLiteral("cloze"), TImportKind::Cloze},
        {QStringLiteral("essay"), TImportKind::Essay},             {QStringLiteral("description"), TImportKind::Description},
    };
    return kinds.value(type, TImportKind::Other);
}

bool isTrue(const QString &text)
{
    const QString value = text.trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool TMoodleReader::Read(const TXmlNode &quiz)
{
    int position = 0;
    for (const TXmlNode &node : quiz.Children()) {
        if (node.Name() != QLatin1String("question"))
            continue;
        const QString type = node.Attribute(QStringLiteral("type"));
        if (type == QLatin1String("category")) {
            m_category = CategoryName(node.FirstChild(QStringLiteral("category")).ChildText(QStringLiteral("text")));
            continue;
        }
        ++position;
        RImportQuestion question;
        question.KindName = type;
        question.Kind = kindOf(type);
        question.Category = m_category;
        question.Name = node.FirstChild(QStringLiteral("name")).ChildText(QStringLiteral("text")).trimmed();
        question.Where = QStringLiteral("%1:%2: вопрос %3").arg(m_fileName).arg(m_document.LineOf(node)).arg(position);
        if (!readQuestion(node, question))
            return false;
        m_bank.Questions.append(question);
    }
    return true;
}

bool TMoodleReader::readQuestion(const TXmlNode &node, RImportQuestion &question)
{
    const TXmlNode text = node.FirstChild(QStringLiteral("questiontext"));
    question.Text = formattedText(text);
    if (!readFiles(text))
        return false;
    question.Single = !node.FirstChild(QStringLiteral("single")) || isTrue(node.ChildText(QStringLiteral("single")));
    if (question.Kind == TImportKind::ShortAnswer && node.ChildText(QStringLiteral("usecase")).trimmed() == QLatin1String("1"))
        question.Unsupported = QStringLiteral("ответ сверяется с учётом регистра букв, тутор регистр не различает");

    for (const TXmlNode &child : node.Children()) {
        if (child.Name() == QLatin1String("answer")) {
            RImportAnswer answer;
            answer.Fraction = child.Attribute(QStringLiteral("fraction"), QStringLiteral("0")).toDouble();
            const bool typed = question.Kind == TImportKind::ShortAnswer || question.Kind == TImportKind::Numerical;
            answer.Text = typed ? child.ChildText(QStringLiteral("text")).trimmed() : formattedText(child);
            if (answer.Text.isEmpty())
                return fail(child, QStringLiteral("ответ без текста"));
            answer.Tolerance = child.ChildText(QStringLiteral("tolerance"), QStringLiteral("0")).toDouble();
            if (question.Kind == TImportKind::TrueFalse && answer.Fraction > 0)
                question.Truth = isTrue(answer.Text) || answer.Text.trimmed().toLower() == QLatin1String("<p>true</p>");
            if (!readFiles(child))
                return false;
            question.Answers.append(answer);
        } else if (child.Name() == QLatin1String("subquestion")) {
            const QString answer = child.FirstChild(QStringLiteral("answer")).ChildText(QStringLiteral("text")).trimmed();
            if (answer.isEmpty())
                return fail(child, QStringLiteral("пара без ответа"));
            question.Pairs.append({formattedText(child), answer});
            if (!readFiles(child))
                return false;
        }
    }
    return true;
}

bool TMoodleReader::readFiles(const TXmlNode &node)
{
    for (const TXmlNode &file : node.Children()) {
        if (file.Name() != QLatin1String("file"))
            continue;
        const QByteArray raw = file.Text().toLatin1().simplified().replace(' ', QByteArray());
        const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        const QString name = file.Attribute(QStringLiteral("name"));
        if (name.isEmpty() || !decoded)
            return fail(file, QStringLiteral("вложенный файл «%1» без имени или не в base64").arg(name));
        const QByteArray &data = decoded.decoded;
        m_bank.Files.append({name, data});
    }
    return true;
}

} // namespace

bool ReadMoodleXml(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error)
{
    TXmlDocument document;
    if (!document.Load(bytes)) {
        error = QStringLiteral("%1:%2: %3").arg(fileName).arg(qMax(1, document.ErrorLine())).arg(document.ErrorText());
        return false;
    }
    const TXmlNode quiz = document.Root().FirstChild(QStringLiteral("quiz"));
    if (!quiz) {
        error = QStringLiteral("%1:1: нет элемента <quiz>: это не файл Moodle XML").arg(fileName);
        return false;
    }
    RImportBank read;
    TMoodleReader reader(fileName, document, read);
    if (!reader.Read(quiz)) {
        error = reader.Error();
        return false;
    }
    bank.Questions += read.Questions;
    bank.Files += read.Files;
    return true;
}
