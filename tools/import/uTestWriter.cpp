/*
 * Turns questions into finished test files in memory, then puts them on disk as a separate step.
 * LayOutTests reads the test folder only for the names it holds: it stores pictures and points the
 * texts at them, groups the questions by category, cuts the groups into test files and adds
 * templates, header, footer and options lines. Pictures come first because the XML is built from
 * the rewritten texts. WriteLayout takes the resulting map of names to bytes, looks at each path
 * again and undoes its own work on a failure.
 */
#include "uTestWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <climits>

#include "uTextCodec.h"

namespace {

const QString kPictureFolder = QStringLiteral("img");

// The letter a pupil reads in the question numbers: the Cyrillic one of the part.
QString partLabel(QChar part)
{
    // Whatever is not a Latin B counts as part A here, while file names take `part` as it stands:
    // part B shows a Cyrillic letter on the page and gives quizB1.xml on disk.
    return part == u'B' ? QStringLiteral("В") : QStringLiteral("А");
}

QString partAttribute(QChar part)
{
    return part == u'B' ? QStringLiteral(" testtype=\"B\"") : QString();
}

// Names already taken in the test folder, compared without case (the archive ignores it).
class TTakenNames {
public:
    explicit TTakenNames(const QString &folder)
    {
        QDir dir(folder);
        // A folder that does not exist yet leaves the set empty, so every name is free.
        if (!dir.exists())
            return;
        // Cutting off the root with its slash leaves names such as "img/map.png", the same form as
        // the keys of RImportLayout::Files, so the two can be compared.
        const QString root = dir.absolutePath() + u'/';
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            m_names.insert(QFileInfo(it.next()).absoluteFilePath().mid(root.size()).toLower());
    }
    bool Contains(const QString &name) const { return m_names.contains(name.toLower()); }
    void Take(const QString &name) { m_names.insert(name.toLower()); }

private:
    QSet<QString> m_names;
};

// A picture name that is safe in any file system and in a page link.
QString safeFileName(const QString &name)
{
    QString base = QFileInfo(name).fileName();
    QString safe;
    // Each UTF-16 unit outside ASCII letters, digits, dot, hyphen and underscore becomes one
    // underscore: "рис 1.png" gives "____1.png". Different names can therefore end up alike, and
    // the caller must look for clashes.
    for (const QChar c : base)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u'_' ? c : u'_';
    // A name made of dots alone, such as "..", is emptied here and becomes "picture".
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("picture") : safe;
}

QString withSuffix(const QString &name, int n)
{
    // The number goes before the last extension: "map.png" with 2 gives "map-2.png", and "map"
    // gives "map-2". The name must hold no percent sign followed by a digit, since the later arg()
    // calls would fill it; safeFileName has already replaced percent signs.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? QStringLiteral("%1-%2%3").arg(name.left(dot)).arg(n).arg(name.mid(dot))
                   : QStringLiteral("%1-%2").arg(name).arg(n);
}

QString cdata(const QString &text)
{
    // A CDATA section ends at the first "]]>", so that sequence is split over two sections:
    // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which a parser joins back into "a]]>b".
    return QStringLiteral("<![CDATA[") + QString(text).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"))
           + QStringLiteral("]]>");
}

QString attribute(const QString &text)
{
    return HtmlEscaped(QString(text).replace(u'\n', u' '));
}

// The question template with `slotCount` radio answers and a text field. A choice question leaves
// out the field (it has no second answer list), a typed one every radio slot (it has no answers)
// and gets its separator from the one item of its second list; a question whose control stands
// in its text leaves out both.
QString questionTemplate(QChar part, int slotCount)
{
    QString html = QStringLiteral("<div class=\"q\">\r\n<div class=\"qt\"><span class=\"n\">%1<num>.</span> <quest></div>\r\n"
                                  "<table class=\"answers\">\r\n")
                       .arg(partLabel(part));
    // Slots count from 1. The radio buttons of a question share a name made of the part and
    // `<num>`, which makes them one group where a single answer can be chosen.
    for (int k = 1; k <= slotCount; ++k)
        html += QStringLiteral("<ans%1><tr><td><input type=\"radio\" name=\"imp%2<num>\" id=\"<id%1>\" need=\"<need%1>\"%3>"
                               "</td><td><label for=\"<id%1>\"><answer%1></label></td></tr></ans%1>\r\n")
                    .arg(k)
                    .arg(part)
                    .arg(partAttribute(part));
    // The arg() call belongs to this last literal only and does not touch the `html` gathered so
    // far.
    return html + QStringLiteral("</table>\r\n<ans2_1><p class=\"answer\"><label>Ответ: <input type=\"text\" size=\"30\" "
                                 "id=\"<id_textfield>\" separ=\"<answer2_1>\"%1></label></p></ans2_1>\r\n</div>\r\n")
                      .arg(partAttribute(part));
}

QString reportTemplate(QChar part, int slotCount)
{
    // Must have as many slots as the question page it goes with; LayOutTests gives both the same
    // `slotCount`.
    QString html = QStringLiteral("<div class=\"q\">\r\n<div class=\"qt\"><span class=\"n\">%1<num>.</span> <quest></div>\r\n"
                                  "<table class=\"answers\">\r\n")
                       .arg(partLabel(part));
    for (int k = 1; k <= slotCount; ++k)
        html += QStringLiteral("<ans%1><tr><td><input type=\"radio\"></td><td tdparam%1><answer%1></td></tr></ans%1>\r\n").arg(k);
    return html + QStringLiteral("</table>\r\n<ans2_1><p class=\"answer\">Ваш ответ: <input type=\"text\" id=\"<id_textfield>\"> "
                                 "<input type=\"text\" value=\"<need>\"></p></ans2_1>\r\n</div>\r\n");
}

QString titlePiece(QChar part, bool report)
{
    return QStringLiteral("<h2 class=\"part\">%1 %2</h2>\r\n")
        .arg(report ? QStringLiteral("Результаты: часть") : QStringLiteral("Часть"), partLabel(part));
}

// The charset named here has to match the bytes: LayOutTests reads the literal as UTF-8 and passes
// it through EncodeText, which gives Windows-1251.
const char kHeader[] = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
                       "<title>Тест</title>\r\n</head>\r\n<body>\r\n";
const char kFooter[] = "</body>\r\n</html>\r\n";

// The questions of one category, in input order; it becomes one variant of a test file.
struct TCategory {
    QString Name;
    QList<RTutorQuestion> Questions;
};

QList<TCategory> byCategory(const QList<RTutorQuestion> &questions)
{
    // Categories stay in the order they first appear, and questions of one category need not be
    // neighbours: X, Y, X gives X with two questions and Y with one. A category is created only
    // for a question, so none is empty.
    QList<TCategory> categories;
    for (const RTutorQuestion &question : questions) {
        auto it = std::find_if(categories.begin(), categories.end(), [&](const TCategory &c) { return c.Name == question.Category; });
        if (it == categories.end()) {
            categories.append({question.Category, {}});
            // The append may move the list's storage, so the old iterator is dropped and a new one
            // taken.
            it = categories.end() - 1;
        }
        it->Questions.append(question);
    }
    return categories;
}

QString questionXml(const RTutorQuestion &question)
{
    QString xml = QStringLiteral("    <QUEST name=\"%1\">\r\n").arg(attribute(question.Name));
    xml += QStringLiteral("      <!-- %1 -->\r\n").arg(QString(question.Where).replace(QLatin1String("--"), QLatin1String("- -")));
    xml += QStringLiteral("      <QUESTBLOCK1><TEXT>%1</TEXT></QUESTBLOCK1>\r\n").arg(cdata(question.Text));
    xml += QStringLiteral("      <QUESTBLOCK2>");
    for (const QString &answer : question.Answers)
        xml += QStringLiteral("<text>%1</text>").arg(cdata(answer));
    xml += QStringLiteral("</QUESTBLOCK2>\r\n");
    // The second answer list, whose one item fills `<answer2_1>` in the question template. Other
    // kinds must go without it, or the text field would show for them too.
    if (question.Kind == TTutorKind::Typed)
        xml += QStringLiteral("      <QUESTBLOCK3><text>%1</text></QUESTBLOCK3>\r\n").arg(cdata(question.Separator));
    // A question with no right answer gets no element at all. Both values go in through one arg()
    // call; with two calls a "%2" inside the separator would be replaced by the answer.
    if (!question.RightAnswer.isEmpty())
        xml += QStringLiteral("      <RIGHTANSWER separ=\"%1\">%2</RIGHTANSWER>\r\n")
                   .arg(attribute(question.Separator.isEmpty() ? QStringLiteral(",") : question.Separator), cdata(question.RightAnswer));
    return xml + QStringLiteral("    </QUEST>\r\n");
}

// The XML bytes with a declaration that names the encoding they are in.
QByteArray xmlBytes(const QString &body)
{
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n");
    const QByteArray cp1251 = EncodeText(body);
    // The text is encoded and decoded again; if a character did not survive, the comparison fails
    // and the whole file becomes UTF-8. The encoding is declared in the first line, so no
    // byte-order mark is added.
    if (DecodeText(cp1251) == body)
        return EncodeText(declared.arg(QStringLiteral("windows-1251"))) + cp1251;
    return (declared.arg(QStringLiteral("UTF-8")) + body).toUtf8();
}

// Moodle names a file a question carries as @@PLUGINFILE@@/name, the name percent-encoded.
void pointTextsAt(QList<RTutorQuestion> &questions, const QString &from, const QString &to)
{
    // The name is looked for both as it stands and percent-encoded, so "my map.png" is also found
    // as "my%20map.png". A slash is left unencoded.
    const QStringList forms = {QStringLiteral("@@PLUGINFILE@@/") + from,
                               QStringLiteral("@@PLUGINFILE@@/") + QString::fromUtf8(QUrl::toPercentEncoding(from, "/"))};
    for (RTutorQuestion &question : questions) {
        for (const QString &form : forms) {
            question.Text.replace(form, to);
            for (QString &answer : question.Answers)
                answer.replace(form, to);
        }
    }
}

} // namespace

QByteArray CourseTextBytes(const QString &text, bool &utf8)
{
    const QByteArray cp1251 = EncodeText(text);
    // Set on each call, to false as well, so the caller need not clear it first.
    utf8 = DecodeText(cp1251) != text;
    return utf8 ? QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8() : cp1251;
}

RImportLayout LayOutTests(const QList<RTutorQuestion> &input, const QList<RImportFile> &files,
                          const RImportSettings &settings, const QString &testFolder)
{
    RImportLayout layout;
    TTakenNames taken(testFolder);
    const QChar part = settings.Part;
    bool utf8 = false;

    // The links in the texts are rewritten below, so the work is done on a copy and the caller's
    // list stays as it was.
    QList<RTutorQuestion> questions = input;
    QHash<QByteArray, QString> savedPictures; // a picture carried twice is stored once
    for (const RImportFile &file : files) {
        const QByteArray digest = QCryptographicHash::hash(file.Data, QCryptographicHash::Sha256);
        QString name = savedPictures.value(digest);
        // A stored name begins with the picture folder and is never empty, so an empty one means
        // these bytes are new. Pictures with equal bytes but different names share the first one's
        // file.
        if (name.isEmpty()) {
            const QString safe = safeFileName(file.Name);
            name = kPictureFolder + u'/' + safe;
            // The name must be free both on disk and in this layout. With "img/map.png" gone,
            // "img/map-2.png" is tried, then "img/map-3.png".
            for (int n = 2; taken.Contains(name) || layout.Files.contains(name); ++n)
                name = kPictureFolder + u'/' + withSuffix(safe, n);
            layout.Files.insert(name, file.Data);
            savedPictures.insert(digest, name);
        }
        pointTextsAt(questions, file.Name, name);
    }

    const QString folderName = QDir(testFolder).dirName();
    const QList<TCategory> categories = byCategory(questions);
    // Kept within 1 to 9, so a setting of 0 still moves the loop below forward. With 9, twenty
    // categories make files of 9, 9 and 2 variants.
    const int perFile = qBound(1, settings.Variants, 9);
    QStringList counts;
    int fileNo = 0;
    for (int first = 0; first < categories.size(); first += perFile) {
        const QList<TCategory> variants = categories.mid(first, perFile);
        QString testName;
        // `fileNo` runs on through the whole import: if quizA1.xml is on disk, the first file is
        // quizA2.xml and the next search starts at 3.
        do
            testName = QStringLiteral("quiz%1%2.xml").arg(part).arg(++fileNo);
        while (taken.Contains(testName));
        taken.Take(testName);

        // The template needs room for the longest answer list in the file, and has two slots at
        // the least.
        int slotCount = 2;
        // Replaced by the first category, as a file has at least one. Variants of 12 and 7
        // questions give 7: a Count of 10 is then cut to 7, a Count of 5 stays, and 0 means 7.
        int smallest = INT_MAX;
        for (const TCategory &category : variants) {
            smallest = qMin(smallest, int(category.Questions.size()));
            for (const RTutorQuestion &question : category.Questions)
                slotCount = qMax(slotCount, int(question.Answers.size()));
        }
        // The slot count is part of the name, so test files that need the same number of slots
        // share one page, such as imp_questA5.htm.
        const QString questionName = QStringLiteral("imp_quest%1%2.htm").arg(part).arg(slotCount);
        const QString reportName = QStringLiteral("imp_rep%1%2.htm").arg(part).arg(slotCount);
        const QString titleName = QStringLiteral("imp_title%1.htm").arg(part);
        const QString reportTitleName = QStringLiteral("imp_rtitle%1.htm").arg(part);
        const QList<QPair<QString, QString>> pieces = {{questionName, questionTemplate(part, slotCount)},
                                                       {reportName, reportTemplate(part, slotCount)},
                                                       {titleName, titlePiece(part, false)},
                                                       {reportTitleName, titlePiece(part, true)}};
        for (const auto &[name, text] : pieces) {
            // A page already in the folder is used as it is, so a change to the templates above
            // does not reach a folder that has a page of that name.
            if (!taken.Contains(name) && !layout.Files.contains(name))
                layout.Files.insert(name, CourseTextBytes(text, utf8));
        }

        QString xml = QStringLiteral("<!-- Made by tutor-import from %1. -->\r\n").arg(QString(settings.Source).replace(QLatin1String("--"), QLatin1String("- -")));
        xml += QStringLiteral("<LISTDATA title=\"%1\" template=\"%2\" rep_title=\"%3\" rep_body=\"%4\">\r\n")
                   .arg(titleName, questionName, reportTitleName, reportName);
        for (int v = 0; v < variants.size(); ++v) {
            // The number is filled in first and the category name last, so a percent sign in the
            // name stays plain text.
            xml += QStringLiteral("  <Variant%1 name=\"%2\">\r\n").arg(v + 1).arg(attribute(variants.at(v).Name));
            for (const RTutorQuestion &question : variants.at(v).Questions)
                xml += questionXml(question);
            xml += QStringLiteral("  </Variant%1>\r\n").arg(v + 1);
        }
        xml += QStringLiteral("</LISTDATA>\r\n");
        layout.Files.insert(testName, xmlBytes(xml));
        // Grows in step with `counts`: entry i of both belongs to the same test.
        layout.TestFiles.append(testName);
        // A draw takes each question once, so no more than the smallest variant holds.
        counts.append(QString::number(settings.Count > 0 ? qMin(settings.Count, smallest) : smallest));
    }

    for (const auto &[name, bytes] : {QPair<QString, QByteArray>(QStringLiteral("header.htm"), EncodeText(QString::fromUtf8(kHeader))),
                                      QPair<QString, QByteArray>(QStringLiteral("footer.htm"), EncodeText(QString::fromUtf8(kFooter)))}) {
        // A header or footer the course already has stays in use.
        if (!taken.Contains(name))
            layout.Files.insert(name, bytes);
    }

    // The options lines use the folder's own name and a backslash, as in "tests\quizA1.xml",
    // unlike the layout's keys, which use '/'.
    const QString dir = folderName + u'\\';
    QStringList fileList;
    QStringList ones;
    QStringList zeros;
    QStringList titles;
    for (int i = 0; i < layout.TestFiles.size(); ++i) {
        fileList.append(dir + layout.TestFiles.at(i));
        ones.append(QStringLiteral("1"));
        zeros.append(QStringLiteral("0"));
        titles.append(i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The lists run in parallel, one entry per test. Two tests give need_title=1;0, from_test=1;1
    // and to_test=0;0; without questions the lists are empty.
    const QStringList lines = {QStringLiteral("dir_test=") + dir,
                               QStringLiteral("count_test=") + counts.join(u';'),
                               QStringLiteral("file_test=") + fileList.join(u';'),
                               QStringLiteral("type_test=") + zeros.join(u';'),
                               QStringLiteral("need_title=") + titles.join(u';'),
                               QStringLiteral("from_test=") + ones.join(u';'),
                               QStringLiteral("to_test=") + zeros.join(u';')};
    layout.OptionLines = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");

    QString optionsName = QStringLiteral("options-import-%1.txt").arg(part);
    // These lines belong to this import alone, so a taken name leads to a new one, not to keeping
    // the old file as with the templates.
    for (int n = 2; taken.Contains(optionsName); ++n)
        optionsName = QStringLiteral("options-import-%1-%2.txt").arg(part).arg(n);
    layout.OptionsFile = optionsName;
    layout.Files.insert(optionsName, CourseTextBytes(layout.OptionLines, utf8));
    return layout;
}

bool WriteLayout(const RImportLayout &layout, const QString &testFolder, QString &error)
{
    const QDir dir(testFolder);
    QStringList written;
    QStringList madeFolders;
    // Files go first and folders in reverse order of making, because rmdir removes only an empty
    // folder.
    const auto undo = [&] {
        for (const QString &name : written)
            QFile::remove(dir.filePath(name));
        for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
            QDir().rmdir(*it);
    };
    for (auto it = layout.Files.cbegin(); it != layout.Files.cend(); ++it) {
        const QString path = dir.filePath(it.key());
        // The folder may have changed since the layout was made, and QSaveFile would replace an
        // existing file on commit.
        if (QFileInfo::exists(path)) {
            error = QStringLiteral("%1: файл уже есть, он не будет перезаписан").arg(QDir::toNativeSeparators(path));
            undo();
            return false;
        }
        // Folders are made one level at a time so that a failure removes only what was made here.
        QStringList missing;
        // Climbs to the nearest folder that exists, putting each parent in front: if both "tests"
        // and "tests/img" are missing, "tests" is made first.
        for (QFileInfo folder(QFileInfo(path).absolutePath()); !folder.exists(); folder = QFileInfo(folder.absolutePath()))
            missing.prepend(folder.absoluteFilePath());
        for (const QString &folder : missing) {
            if (!QDir().mkdir(folder)) {
                error = QStringLiteral("%1: не удалось создать папку").arg(QDir::toNativeSeparators(folder));
                undo();
                return false;
            }
            // Noted straight after each mkdir, so that undo also covers the outer folders when an
            // inner one fails.
            madeFolders.append(folder);
        }
        QSaveFile file(path);
        // QSaveFile puts the file under its real name only on commit, so a failed or short write
        // leaves no partial file there.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size() || !file.commit()) {
            // Qt's own error texts are English; the tool speaks Russian.
            error = QStringLiteral("%1: не удалось записать файл").arg(QDir::toNativeSeparators(path));
            undo();
            return false;
        }
        // Only committed files are listed, so undo never deletes a file that was there before.
        written.append(it.key());
    }
    return true;
}
