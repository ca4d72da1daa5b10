/*
 * Reads a Moodle XML quiz into an import bank. ReadMoodleXml parses the bytes, finds the quiz
 * element and lets TMoodleReader walk its children in file order, where a category entry sets the
 * category of the questions after it. For each question the reader first fills the texts, answers
 * and pairs and collects the attached files, and only then stores the files, since a name clash
 * rewrites the finished texts. A question with an unreadable part still enters the bank, with the
 * reason in its Unsupported field.
 */
#include "uMoodleXmlReader.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include "uXmlDocument.h"

namespace {

// The kind of picture the bytes are, by their first bytes, as the suffix its file must carry;
// empty when they are none the page can show.
QString pictureSuffix(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (data.startsWith("BM"))
        return QStringLiteral("bmp");
    // RIFF is a container that other media use as well, so the form name at bytes 8 to 11 has to
    // say WEBP.
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    // SVG has no fixed first bytes. Leading blanks are skipped, and a text that opens with an XML
    // declaration counts only if "<svg" follows within the first 512 bytes.
    const QByteArray head = data.left(512).trimmed();
    if ((head.startsWith("<?xml") || head.startsWith("<svg")) && head.contains("<svg"))
        return QStringLiteral("svg");
    return {};
}

// Holds the document and the bank by reference, so both must outlive the reader.
class TMoodleReader {
public:
    TMoodleReader(const QString &fileName, const TXmlDocument &document, RImportBank &bank)
        : m_fileName(fileName), m_document(document), m_bank(bank)
    {
    }
    void Read(const TXmlNode &quiz);

private:
    // Fills the question; a part it cannot read sets the question's reason to be left out.
    void readQuestion(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files);
    void readFiles(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files);
    void readOldPicture(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files);
    void keepFiles(RImportQuestion &question, const QList<RImportFile> &files);
    // The HTML of a node with a <text> child and a format attribute (question text, answer, item).
    QString formattedText(const TXmlNode &node) const
    {
        return TextFormatToHtml(node.ChildText(QStringLiteral("text")), node.Attribute(QStringLiteral("format"), QStringLiteral("html")));
    }
    static void leaveOut(RImportQuestion &question, const QString &reason)
    {
        // The first reason found is kept; later ones for the same question are dropped.
        if (question.Unsupported.isEmpty())
            question.Unsupported = reason;
    }

    QString m_fileName;
    const TXmlDocument &m_document;
    RImportBank &m_bank;
    // Carries over from one question to the next until another category entry replaces it; empty
    // before the first one.
    QString m_category;
};

TImportKind kindOf(const QString &type)
{
    static const QHash<QString, TImportKind> kinds = {
        {QStringLiteral("multichoice"), TImportKind::MultiChoice}, {QStringLiteral("truefalse"), TImportKind::TrueFalse},
        {QStringLiteral("shortanswer"), TImportKind::ShortAnswer}, {QStringLiteral("numerical"), TImportKind::Numerical},
        {QStringLiteral("matching"), TImportKind::Matching},       {QStringLiteral("cloze"), TImportKind::Cloze},
        {QStringLiteral("gapselect"), TImportKind::GapSelect},     {QStringLiteral("ddwtos"), TImportKind::GapSelect},
        {QStringLiteral("essay"), TImportKind::Essay},             {QStringLiteral("description"), TImportKind::Description},
    };
    // An unlisted type becomes Other and the question is still read; KindName keeps the type as
    // written.
    return kinds.value(type, TImportKind::Other);
}

bool isTrue(const QString &text)
{
    const QString value = text.trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1");
}

void TMoodleReader::Read(const TXmlNode &quiz)
{
    int position = 0;
    for (const TXmlNode &node : quiz.Children()) {
        if (node.Name() != QLatin1String("question"))
            continue;
        const QString type = node.Attribute(QStringLiteral("type"));
        // Moodle writes a category change as a question of type "category". It is not a question
        // itself, so it is skipped before the position is counted.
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
        // Files wait here until the whole question is read, because keepFiles may have to change
        // their names in its text, answers and pairs.
        QList<RImportFile> files;
        readQuestion(node, question, files);
        keepFiles(question, files);
        m_bank.Questions.append(question);
    }
}

void TMoodleReader::readQuestion(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files)
{
    const TXmlNode text = node.FirstChild(QStringLiteral("questiontext"));
    question.Text = formattedText(text);
    readFiles(text, question, files);
    // Must follow the assignment of question.Text, since it puts the picture in front of that
    // text.
    readOldPicture(node, question, files);
    // Without a <single> element the question counts as having one right answer.
    question.Single = !node.FirstChild(QStringLiteral("single")) || isTrue(node.ChildText(QStringLiteral("single")));
    if (question.Kind == TImportKind::ShortAnswer && node.ChildText(QStringLiteral("usecase")).trimmed() == QLatin1String("1"))
        leaveOut(question, QStringLiteral("ответ сверяется с учётом регистра букв, тутор регистр не различает"));

    for (const TXmlNode &child : node.Children()) {
        const QString name = child.Name();
        if (name == QLatin1String("answer")) {
            RImportAnswer answer;
            answer.Fraction = child.Attribute(QStringLiteral("fraction"), QStringLiteral("0")).toDouble();
            const bool typed = question.Kind == TImportKind::ShortAnswer || question.Kind == TImportKind::Numerical;
            // Typed answers stay plain text because they are compared with what is typed; the
            // others become HTML according to their format attribute.
            answer.Text = typed ? child.ChildText(QStringLiteral("text")).trimmed() : formattedText(child);
            if (answer.Text.isEmpty())
                leaveOut(question, QStringLiteral("ответ без текста (строка %1)").arg(m_document.LineOf(child)));
            answer.Tolerance = child.ChildText(QStringLiteral("tolerance"), QStringLiteral("0")).toDouble();
            // The answer that earns credit decides: "true" at 100 sets Truth, "false" at 100
            // clears it, and answers at zero or below are ignored. HTML-format text may come
            // wrapped in a paragraph, hence the second comparison.
            if (question.Kind == TImportKind::TrueFalse && answer.Fraction > 0)
                question.Truth = isTrue(answer.Text) || answer.Text.trimmed().toLower() == QLatin1String("<p>true</p>");
            readFiles(child, question, files);
            question.Answers.append(answer);
        } else if (name == QLatin1String("subquestion")) {
            const QString answer = child.FirstChild(QStringLiteral("answer")).ChildText(QStringLiteral("text")).trimmed();
            if (answer.isEmpty())
                leaveOut(question, QStringLiteral("пара без ответа (строка %1)").arg(m_document.LineOf(child)));
            // An empty item is allowed here, as it marks an extra wrong answer; only a missing
            // answer leaves the question out.
            question.Pairs.append({formattedText(child), answer});
            readFiles(child, question, files);
        } else if (name == QLatin1String("selectoption") || name == QLatin1String("dragbox")) {
            // The choices of the gaps: [[n]] in the text is the n-th of them, in file order.
            RImportAnswer choice;
            choice.Text = child.ChildText(QStringLiteral("text")).trimmed();
            // A choice without a group belongs to group 1.
            choice.Group = child.ChildText(QStringLiteral("group"), QStringLiteral("1")).trimmed().toInt();
            question.Answers.append(choice);
        }
    }
}

void TMoodleReader::readFiles(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files)
{
    for (const TXmlNode &file : node.Children()) {
        if (file.Name() != QLatin1String("file"))
            continue;
        // Base64 in XML is often broken into lines, and the strict decoding below would refuse the
        // blanks, so they are removed first.
        const QByteArray raw = file.Text().toLatin1().simplified().replace(' ', QByteArray());
        const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        const QString name = file.Attribute(QStringLiteral("name"));
        if (name.isEmpty() || !decoded) {
            leaveOut(question, QStringLiteral("вложенный файл «%1» (строка %2) без имени или не в base64").arg(name).arg(m_document.LineOf(file)));
            continue;
        }
        files.append({name, decoded.decoded});
    }
}

// Older exports carry one picture per question in <image> (its name) and <image_base64>; it
// stood above the question text.
void TMoodleReader::readOldPicture(const TXmlNode &node, RImportQuestion &question, QList<RImportFile> &files)
{
    const TXmlNode image = node.FirstChild(QStringLiteral("image"));
    const QString written = image ? image.Text().trimmed() : QString();
    const TXmlNode base64 = node.FirstChild(QStringLiteral("image_base64"));
    const QByteArray raw = base64 ? base64.Text().toLatin1().simplified().replace(' ', QByteArray()) : QByteArray();
    // Neither a name nor data means the question has no old-style picture, which is no reason to
    // leave it out.
    if (written.isEmpty() && raw.isEmpty())
        return;
    // Only the last part of the path is kept: "pics/cat.png" gives "cat.png".
    QString name = QFileInfo(QUrl(written).path()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("picture");
    // A name without data points to a picture that did not come with the input, so the question
    // cannot be shown whole.
    if (raw.isEmpty()) {
        leaveOut(question, QStringLiteral("рисунок «%1» не вложен в файл (нет <image_base64>)").arg(written));
        return;
    }
    const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        leaveOut(question, QStringLiteral("рисунок «%1» не в base64").arg(name));
        return;
    }
    const QString suffix = pictureSuffix(decoded.decoded);
    if (suffix.isEmpty()) {
        leaveOut(question, QStringLiteral("рисунок «%1» не PNG, JPEG, GIF, BMP, WebP или SVG").arg(name));
        return;
    }
    // The page is served by the suffix, so it must say what the bytes are.
    const QString own = QFileInfo(name).suffix().toLower();
    // PNG bytes named "scan.gif" become "scan.png", and the fallback "picture" becomes
    // "picture.png". A ".jpeg" name is left alone for JPEG bytes, as both suffixes mean the same.
    if (own != suffix && !(suffix == QLatin1String("jpg") && own == QLatin1String("jpeg")))
        name = QFileInfo(name).completeBaseName() + u'.' + suffix;
    files.append({name, decoded.decoded});
    question.Text = QStringLiteral("<p><img src=\"@@PLUGINFILE@@/%1\"></p>").arg(HtmlEscaped(name)) + question.Text;
}

// A file name is the question's own: two questions may each carry an "image.png" of their own,
// so a name the bank already holds for other bytes is made unique and this question's texts
// follow it.
void TMoodleReader::keepFiles(RImportQuestion &question, const QList<RImportFile> &files)
{
    // With data given, tells whether the name is held for different bytes; with null, whether it
    // is held at all.
    const auto taken = [this](const QString &name, const QByteArray *data) {
        for (const RImportFile &file : std::as_const(m_bank.Files)) {
            if (file.Name == name)
                return data == nullptr || file.Data != *data;
        }
        return false;
    };
    // Each file is copied because it may be renamed below while the caller's list stays as it is.
    for (RImportFile file : files) {
        if (!taken(file.Name, &file.Data)) {
            // The name is free or already holds the same bytes. Only a free name is added, so
            // questions with an identical picture share one entry.
            if (!taken(file.Name, nullptr))
                m_bank.Files.append(file);
            continue;
        }
        QString unique;
        const qsizetype dot = file.Name.lastIndexOf(u'.');
        // Counts up from 2 until a name is free: "image.png" tries "image-2.png", then
        // "image-3.png". The number goes before the last dot; a name without a dot, or with its
        // only dot in front, gets it at the end.
        for (int n = 2; unique.isEmpty() || taken(unique, nullptr); ++n)
            unique = dot > 0 ? QStringLiteral("%1-%2%3").arg(file.Name.left(dot)).arg(n).arg(file.Name.mid(dot))
                             : QStringLiteral("%1-%2").arg(file.Name).arg(n);
        const auto point = [&](QString &text) {
            // Texts may refer to a file by its plain or its percent-encoded name, such as "my
            // image.png" and "my%20image.png", so both forms are redirected.
            for (const QString &form : {file.Name, QString::fromUtf8(QUrl::toPercentEncoding(file.Name, "/"))})
                text.replace(QStringLiteral("@@PLUGINFILE@@/") + form, QStringLiteral("@@PLUGINFILE@@/") + unique);
        };
        point(question.Text);
        for (RImportAnswer &answer : question.Answers)
            point(answer.Text);
        // Only the item of a pair is HTML that can hold a picture; its answer is plain text.
        for (RImportPair &pair : question.Pairs)
            point(pair.Item);
        file.Name = unique;
        m_bank.Files.append(file);
    }
}

} // namespace

bool ReadMoodleXml(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error)
{
    TXmlDocument document;
    if (!document.Load(bytes)) {
        // The line is raised to at least 1, so that the message always points to a real line.
        error = QStringLiteral("%1:%2: %3").arg(fileName).arg(qMax(1, document.ErrorLine())).arg(document.ErrorText());
        return false;
    }
    const TXmlNode quiz = document.Root().FirstChild(QStringLiteral("quiz"));
    if (!quiz) {
        error = QStringLiteral("%1:1: нет элемента <quiz>: это не файл Moodle XML").arg(fileName);
        return false;
    }
    // Questions and files gather in a bank of their own and join the caller's at the end; both
    // failure returns come earlier and leave the caller's bank untouched.
    RImportBank read;
    TMoodleReader reader(fileName, document, read);
    reader.Read(quiz);
    bank.Questions += read.Questions;
    bank.Files += read.Files;
    return true;
}
