// Searching the course: word forms, ё, prefixes and title weight in the index; the index built
// once into the cache and reused until a page changes; the index the packer stores in the archive
// read in place (or through the cache when scrambled); page text as the view decodes it.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "gPack.h"
#include "testsupport.h"
#include "uCourseIndex.h"
#include "uPageText.h"
#include "uSearchPage.h"
#include "uPaths.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse content;
} // namespace

namespace {

// The title is written twice, in the head and as a heading, so it is also part of the page's text.
// Expected texts and snippets of these pages therefore begin with it.
QByteArray page1251(const QString &title, const QString &body)
{
    return EncodeText(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                                     "<title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>").arg(title, body));
}

// Has no heading, so the title stays out of the page's text; the forest page's snippet starts with
// its paragraph for that reason.
QByteArray pageUtf8(const QString &title, const QString &body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><p>%2</p></body></html>")
        .arg(title, body).toUtf8();
}

// A small course of loose pages, one test template among them that must stay out of the index.
void writeCourse(const QString &root)
{
    const auto write = [&root](const QString &name, const QByteArray &bytes) { WriteTestFile(root + u'/' + name, bytes); };
    // Names the same test folder that the tests hand to TCourseSearch.
    write(QStringLiteral("options.txt"), "dir_test=test\\\r\n");
    write(QStringLiteral("pages/equation.htm"), page1251(QStringLiteral("Задачи"), QStringLiteral("Решаем уравнение с одним неизвестным.")));
    write(QStringLiteral("pages/forest.htm"), pageUtf8(QStringLiteral("Лесные звери"), QStringLiteral("В лесу живёт ёж, а рядом белка.")));
    write(QStringLiteral("pages/field.htm"), page1251(QStringLiteral("Поле"), QStringLiteral("По полю бежал еж.")));
    write(QStringLiteral("pages/fractions.htm"), page1251(QStringLiteral("Дроби"), QStringLiteral("Урок о частях целого.")));
    write(QStringLiteral("pages/review.htm"), page1251(QStringLiteral("Повторение"),
                                                      QStringLiteral("Вспомним натуральные числа (2 &lt; 3), а потом дроби.")));
    // Contains a word the tests search for, as do the question page and the copy below. If one of
    // the three slipped into the index, the searches for "уравнение" would return more than one
    // page.
    write(QStringLiteral("content/Journal.htm"), page1251(QStringLiteral("Журнал"), QStringLiteral("уравнение")));
    write(QStringLiteral("test/questA.htm"), page1251(QStringLiteral("Вопрос"), QStringLiteral("Решите уравнение.")));
    // A course of its own below this one (an installed copy): not part of this course.
    write(QStringLiteral("copy/struct_main.txt"), "[frm]\r\ntype=form\r\n");
    write(QStringLiteral("copy/pages/equation.htm"), page1251(QStringLiteral("Копия"), QStringLiteral("уравнение")));
}

// Keeps the order of the hits, which is their rank; a test that does not care about rank sorts the
// result itself.
QStringList names(const QList<TSearchHit> &hits)
{
    QStringList result;
    for (const TSearchHit &hit : hits)
        result << hit.Name;
    return result;
}

// As the program starts: its folder, and the archive there when it has one (which also makes the
// folder the one loose files are read from).
void startOn(const QString &folder)
{
    // The folder has to be set first, since ProgramPath() on the next line builds on it. The
    // result of opening is not looked at, because a course of loose pages has no archive.
    SetProgramFolder(folder);
    OpenCourseArchive(content, ProgramPath(QStringLiteral("interface.dat")));
}

// Gives the packer's exit code, or -1 if it did not start, crashed or took more than 60 seconds.
// The TUTOR_BUILD environment variable must name the folder that holds the program.
int runPacker(const QStringList &args)
{
    QProcess process;
    process.start(QDir(qEnvironmentVariable("TUTOR_BUILD")).filePath(QStringLiteral("tutor-pack")), args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return process.exitCode();
}

} // namespace

// The course and the cache folder are shared by all tests of the run. init() therefore empties the
// cache before each one, and a test that changes pages or adds an archive has to use its own
// folder or tidy up.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageText_data();
    void pageText();
    void queries_data();
    void queries();
    void titlesRankAboveText();
    void snippetsMarkTheWordsFound();
    void snippetsKeepThePagesLetters_data();
    void snippetsKeepThePagesLetters();
    void pagesOfTheCourse();
    void builtOnceThenReused();
    void rebuiltWhenAPageChanges();
    void builtInTheBackground();
    void pagesSoFarFoundDuringABuild();
    void archiveIndexReadInPlace_data();
    void archiveIndexReadInPlace();
    void resultsPage();

private:
    QTemporaryDir m_cache;
    QTemporaryDir m_course;
    // Lives from init() to cleanup(), so it collects the messages of one test at a time.
    MessageCapture *m_messages = nullptr;
};

void TestSearch::initTestCase()
{
    QVERIFY(m_cache.isValid() && m_course.isValid());
    // On Linux, Qt takes the user's cache folder from this variable. It is set before the first
    // search, so the tests neither read nor leave anything in the real cache.
    qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
    writeCourse(m_course.path());
}

// Runs before each test function and each data row, so every one starts on the shared course with
// no index in the cache.
void TestSearch::init()
{
    m_messages = new MessageCapture;
    content.close();
    startOn(m_course.path());
    // Removes the folder itself as well, so a build also has to create the path to its cache.
    QDir(m_cache.path()).removeRecursively();
}

void TestSearch::cleanup()
{
    // A message logged along the way fails the test, even when its own checks passed.
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(u'\n')));
    delete m_messages;
    content.close();
}

void TestSearch::pageText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("problem");
    // The text begins with the title because the heading repeats it.
    QTest::newRow("windows-1251") << page1251(QStringLiteral("Урок"), QStringLiteral("Текст"))
                                  << QStringLiteral("Урок") << QStringLiteral("Урок Текст") << false;
    QTest::newRow("utf-8 by meta") << pageUtf8(QStringLiteral("Ёлка"), QStringLiteral("Иголки"))
                                   << QStringLiteral("Ёлка") << QStringLiteral("Иголки") << false;
    // A tag in the middle of a word must not split it: "<b>т</b>екст" gives "текст".
    QTest::newRow("no charset is windows-1251") << EncodeText(QStringLiteral("<body>Просто <b>т</b>екст</body>"))
                                               << QString() << QStringLiteral("Просто текст") << false;
    // The '<p>' inside the script must not be taken for a tag. Decimal and hexadecimal references
    // are decoded, a non-breaking space counts as a blank, and an entity nobody knows stays as
    // written.
    QTest::newRow("scripts, styles, comments, entities")
        << QByteArray("<html><head><style>p{color:red}</style><script>var x='<p>';</script></head>"
                      "<body><!-- note -->A&nbsp;&amp;&#32;B&#x21; &laquo;q&raquo; &bogus;</body></html>")
        << QString() << QStringLiteral("A & B! «q» &bogus;") << false;
    // The heading is used as the title and still stays in the text.
    QTest::newRow("heading stands in for a title") << EncodeText(QStringLiteral("<body><h1>Глава <i>1</i></h1>x</body>"))
                                                  << QStringLiteral("Глава 1") << QStringLiteral("Глава 1 x") << false;
    // The page is read in spite of the unknown name, and the problem is reported beside the text.
    QTest::newRow("unknown charset") << QByteArray("<meta charset=\"klingon-8\"><body>x</body>")
                                     << QString() << QStringLiteral("x") << true;
    // The empty text here does not mean that no text is expected: pageText() leaves the comparison
    // out for it.
    QTest::newRow("bytes that are no utf-8") << QByteArray("<meta charset=\"utf-8\"><body>\xC0\xC1 x</body>")
                                             << QString() << QString() << true;
}

void TestSearch::pageText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, problem);
    const TPageText page = ExtractPageText(bytes);
    QCOMPARE(page.Title, title);
    if (!text.isEmpty())
        QCOMPARE(page.Text, text);
    // Only whether there is a problem is compared, so its wording can change freely.
    QCOMPARE(!page.Problem.isEmpty(), problem);
}

void TestSearch::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    // In alphabetical order, because queries() sorts the hits before comparing.
    const QStringList hedgehog{QStringLiteral("pages\\field.htm"), QStringLiteral("pages\\forest.htm")};
    // The page has "уравнение"; the two forms meet only if endings are cut off in both the index
    // and the query.
    QTest::newRow("another form of the word") << QStringLiteral("уравнения") << QStringList{QStringLiteral("pages\\equation.htm")};
    QTest::newRow("ё in the query") << QStringLiteral("ёж") << hedgehog;
    QTest::newRow("е in the query") << QStringLiteral("еж") << hedgehog;
    QTest::newRow("capitals") << QStringLiteral("ЁЖ") << hedgehog;
    // "натурал" is no word of any page, only the beginning of "натуральные".
    QTest::newRow("last word a prefix") << QStringLiteral("натурал") << QStringList{QStringLiteral("pages\\review.htm")};
    // The fractions page has "дроби" as well but not the other word, so it must not appear.
    QTest::newRow("all words must occur") << QStringLiteral("натуральные дроби") << QStringList{QStringLiteral("pages\\review.htm")};
    QTest::newRow("no such word") << QStringLiteral("логарифм") << QStringList{};
    QTest::newRow("empty query") << QStringLiteral("   ") << QStringList{};
    // A lone quotation mark could be read as query syntax; it must neither cause an error nor hide
    // the word.
    QTest::newRow("stray quote") << QStringLiteral("\"уравнение") << QStringList{QStringLiteral("pages\\equation.htm")};
}

void TestSearch::queries()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    // The folder given here is the one whose pages, the test questions, are kept out of the index.
    TCourseSearch search(content, QStringLiteral("test\\"));
    QVERIFY2(search.Open({}), qPrintable(search.ErrorString()));
    QStringList hits = names(search.Search(query, 20));
    hits.sort();
    QCOMPARE(hits, found);
}

void TestSearch::titlesRankAboveText()
{
    TCourseSearch search(content, QStringLiteral("test\\"));
    QVERIFY(search.Open({}));
    const QList<TSearchHit> hits = search.Search(QStringLiteral("дробь"), 20);
    // Not sorted, as the order is the point: the word is in the title of the first page and only
    // in the text of the second.
    QCOMPARE(names(hits), QStringList({QStringLiteral("pages\\fractions.htm"), QStringLiteral("pages\\review.htm")}));
    QCOMPARE(hits.first().Title, QStringLiteral("Дроби"));
}

void TestSearch::snippetsMarkTheWordsFound()
{
    TCourseSearch search(content, QStringLiteral("test\\"));
    QVERIFY(search.Open({}));
    // The query is only a beginning of the word, yet the mark has to enclose the whole word.
    const QList<TSearchHit> hits = search.Search(QStringLiteral("натур"), 20);
    QCOMPARE(hits.size(), 1);
    const QString snippet = hits.first().Snippet;
    QVERIFY2(snippet.contains(QStringLiteral("<mark>натуральные</mark>")), qPrintable(snippet));
    // The page's own text is text: a '<' in it must not open a tag of the results page.
    QVERIFY2(snippet.contains(QStringLiteral("2 &lt; 3")), qPrintable(snippet));

    // Found through the folded word, shown as each page writes it.
    QMap<QString, QString> snippets;
    // Collected by name, so the test does not depend on which of the two pages ranks first.
    for (const TSearchHit &hit : search.Search(QStringLiteral("еж"), 20))
        snippets.insert(hit.Name, hit.Snippet);
    QCOMPARE(snippets.value(QStringLiteral("pages\\forest.htm")), QStringLiteral("В лесу живёт <mark>ёж</mark>, а рядом белка."));
    QCOMPARE(snippets.value(QStringLiteral("pages\\field.htm")), QStringLiteral("Поле По полю бежал <mark>еж</mark>."));
}

void TestSearch::snippetsKeepThePagesLetters_data()
{
    // The text is the page's own, the snippet comes with ё folded to е, and shown is the snippet
    // with the page's letters put back.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("shown");
    // The letters are restored outside the marks too, not only in the word found.
    QTest::newRow("marked word and plain text") << QStringLiteral("Ёлка и ёж.") << QStringLiteral("Елка и <mark>еж</mark>.")
                                                << QStringLiteral("Ёлка и <mark>ёж</mark>.");
    // "&lt;" is four characters in the snippet and one in the text. Counted wrongly, the places
    // would shift and the ё would be put into another letter.
    QTest::newRow("entities count as one letter") << QStringLiteral("a < b & всё") << QStringLiteral("a &lt; b &amp; <mark>все</mark>")
                                                  << QStringLiteral("a &lt; b &amp; <mark>всё</mark>");
    // These dots stand for text left out and do not occur in the page, so they must be set aside
    // before the snippet is looked up in it.
    QTest::newRow("cut at both ends") << QStringLiteral("раз два её три четыре") << QStringLiteral("…два <mark>ее</mark> три…")
                                      << QStringLiteral("…два <mark>её</mark> три…");
    // Here the dots are the page's own and have to match like any other character.
    QTest::newRow("an ellipsis of the page's own") << QStringLiteral("итак… ёж") << QStringLiteral("итак… <mark>еж</mark>")
                                                   << QStringLiteral("итак… <mark>ёж</mark>");
    // Folded, both words are the same, so each must be restored from its own place in the text.
    QTest::newRow("the same words twice") << QStringLiteral("еж и ёж") << QStringLiteral("<mark>еж</mark> и <mark>еж</mark>")
                                          << QStringLiteral("<mark>еж</mark> и <mark>ёж</mark>");
    QTest::newRow("no ё in the page") << QStringLiteral("еж") << QStringLiteral("<mark>еж</mark>") << QStringLiteral("<mark>еж</mark>");
    // If the snippet cannot be found in the text, there is nothing to restore from and it is
    // returned unchanged.
    QTest::newRow("not from this text stays as it came") << QStringLiteral("ёж") << QStringLiteral("<mark>белка</mark>")
                                                         << QStringLiteral("<mark>белка</mark>");
    // An entity that is not understood cannot be lined up with the text, so the whole snippet
    // stays, "еж" included.
    QTest::newRow("unknown entity stays as it came") << QStringLiteral("ёж") << QStringLiteral("&nbsp;еж") << QStringLiteral("&nbsp;еж");
}

void TestSearch::snippetsKeepThePagesLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, snippet);
    QFETCH(QString, shown);
    QCOMPARE(RestoreSnippetLetters(snippet, text), shown);
}

void TestSearch::pagesOfTheCourse()
{
    // The archive's pages and the loose ones together; the loose copy of an archive page is the same page.
    const QString archive = m_course.filePath(QStringLiteral("interface.dat"));
    // equation.htm is put into the archive although a loose file of that name exists; it must be
    // listed once.
    WriteTestArchive(archive, {{QStringLiteral("pages\\packed.htm"), page1251(QStringLiteral("В архиве"), QStringLiteral("x"))},
                               {QStringLiteral("pages\\equation.htm"), page1251(QStringLiteral("Задачи"), QStringLiteral("y"))}});
    QVERIFY(OpenCourseArchive(content, archive));
    // The names come sorted and with backslashes, whether packed or loose. The journal, the test
    // question and the nested copy are missing from the list.
    QCOMPARE(SearchablePages(content, QStringLiteral("test\\")),
             QStringList({QStringLiteral("pages\\equation.htm"), QStringLiteral("pages\\field.htm"), QStringLiteral("pages\\forest.htm"),
                          QStringLiteral("pages\\fractions.htm"), QStringLiteral("pages\\packed.htm"), QStringLiteral("pages\\review.htm")}));
    // The shared course folder must lose its archive again, otherwise init() would open it for the
    // tests that follow. It is closed before the file is deleted.
    content.close();
    QFile::remove(archive);
}

void TestSearch::builtOnceThenReused()
{
    QList<int> progress;
    TCourseSearch first(content, QStringLiteral("test\\"));
    QVERIFY(first.Open([&progress](int percent) { progress << percent; }));
    // init() has emptied the cache, so the first search has no choice but to build.
    QCOMPARE(first.From(), TCourseSearch::Source::Built);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), 100);
    // The percentages may repeat but not go back, and the last one is 100.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QVERIFY(QFileInfo(TCourseSearch::CacheFolder(content)).isDir());
    QVERIFY(TCourseSearch::CacheFolder(content).startsWith(m_cache.path()));

    progress.clear();
    // Opened while the first search is still there, so the two have to be able to use the same
    // index at once.
    TCourseSearch second(content, QStringLiteral("test\\"));
    QVERIFY(second.Open([&progress](int percent) { progress << percent; }));
    QCOMPARE(second.From(), TCourseSearch::Source::Cache);
    // Progress belongs to building; reusing the cache reports none.
    QVERIFY(progress.isEmpty());
    QCOMPARE(names(second.Search(QStringLiteral("уравнение"), 5)), QStringList{QStringLiteral("pages\\equation.htm")});
}

void TestSearch::rebuiltWhenAPageChanges()
{
    // This test changes a page, so it works on a course of its own and leaves the shared one as it
    // was.
    QTemporaryDir course;
    writeCourse(course.path());
    startOn(course.path());
    {
        // The inner block closes this search before the page changes and the index is built again.
        TCourseSearch search(content, QStringLiteral("test\\"));
        QVERIFY(search.Open({}));
        QCOMPARE(search.From(), TCourseSearch::Source::Built);
    }
    const QString page = course.filePath(QStringLiteral("pages/fractions.htm"));
    WriteTestFile(page, page1251(QStringLiteral("Дроби"), QStringLiteral("Теперь и о процентах.")));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moved a minute ahead, the file's time differs from the indexed one even if both writes fall
    // within the same tick of the file system's clock.
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();

    TCourseSearch again(content, QStringLiteral("test\\"));
    QVERIFY(again.Open({}));
    QCOMPARE(again.From(), TCourseSearch::Source::Built);
    QCOMPARE(names(again.Search(QStringLiteral("процентах"), 5)), QStringList{QStringLiteral("pages\\fractions.htm")});
    // The cache holds one index per course, however often it was built.
    QCOMPARE(QDir(QFileInfo(TCourseSearch::CacheFolder(content)).absolutePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestSearch::builtInTheBackground()
{
    // Built on its own thread, the index is the one a search in front of the pupil would build,
    // and the next run of the program finds it in the cache.
    {
        TCourseSearch search(content, QStringLiteral("test\\"));
        search.StartInBackground();
        // Waits for the build for at most 60 seconds, given in milliseconds.
        QVERIFY2(search.WaitReady(60000), qPrintable(search.ErrorString()));
        QVERIFY(!search.Building());
        QCOMPARE(search.From(), TCourseSearch::Source::Built);
        QCOMPARE(names(search.Search(QStringLiteral("уравнение"), 5)), QStringList{QStringLiteral("pages\\equation.htm")});
        // Once the index is complete, the search over what is ready so far has to agree with the
        // full one.
        QCOMPARE(names(search.SearchSoFar(QStringLiteral("уравнение"), 5)), QStringList{QStringLiteral("pages\\equation.htm")});
        QVERIFY(!QFileInfo::exists(TCourseSearch::CacheFolder(content) + QStringLiteral(".new")));
    }
    // The first search is gone by now, so this one can only find the index on disk.
    TCourseSearch again(content, QStringLiteral("test\\"));
    again.StartInBackground();
    QVERIFY(again.WaitReady(60000));
    QCOMPARE(again.From(), TCourseSearch::Source::Cache);

    // A program closed in the middle of a build stops it and leaves no half-built index behind.
    QTemporaryDir big;
    // So many pages that the build should still be going on when the search is destroyed a moment
    // later.
    for (int i = 0; i < 3000; ++i)
        WriteTestFile(big.filePath(QStringLiteral("pages/p%1.htm").arg(i)), page1251(QStringLiteral("Урок %1").arg(i), QStringLiteral("дроби")));
    startOn(big.path());
    {
        // Destroyed at the end of the block without any wait, so its destructor has to stop the
        // background work before the check that follows.
        TCourseSearch stopped(content, QStringLiteral("test\\"));
        stopped.StartInBackground();
    }
    QVERIFY(!QFileInfo::exists(TCourseSearch::CacheFolder(content) + QStringLiteral(".new")));
}

void TestSearch::pagesSoFarFoundDuringABuild()
{
    // A reader opened on the folder while the build goes on finds the pages committed so far, and
    // more of them after a refresh: what a search before the index is ready shows.
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("index"));
    QStringList pages;
    for (int i = 0; i < 1200; ++i)
        pages << QStringLiteral("p%1.htm").arg(i);
    std::unique_ptr<TSearchIndex> reader;
    QList<int> seen;
    // The builder calls this for the pages it reads, which lets the test look at the index from
    // within the build, without threads or waiting.
    const auto read = [&](const QString &name) {
        // Cuts the leading "p" and the ".htm" away: "p700.htm" has 8 characters, and 3 of them
        // from the second on are "700".
        const int index = name.mid(1, name.size() - 5).toInt();
        if (index == 700 || index == 1100) {
            QString error;
            // The first time the reader is opened, later the same one is refreshed, which tests
            // that an open reader gets to see newer pages.
            if (!reader)
                reader = TSearchIndex::Open(folder, &error);
            else
                reader->Refresh(&error);
            // The limit of 2000 lies above the 1200 pages, so the number of hits is the number of
            // pages visible; -1 stands for a reader that did not open.
            seen << (reader ? int(reader->Search(QStringLiteral("урок"), 2000).size()) : -1);
        }
        return page1251(QStringLiteral("Урок %1").arg(index), QStringLiteral("текст"));
    };
    QString error;
    QVERIFY2(BuildSearchIndex(folder, pages, read, "stamp", {}, &error), qPrintable(error));
    // Pages become visible in blocks of 500: while page 700 is read the first 500 are there, at
    // page 1100 the first 1000. Another block size would change these numbers.
    QCOMPARE(seen, QList<int>({500, 1000}));
}

void TestSearch::archiveIndexReadInPlace_data()
{
    QTest::addColumn<bool>("scrambled");
    QTest::addColumn<QString>("indexOption");
    // The packer indexes unless told not to; --index stays accepted for older scripts.
    QTest::newRow("plain") << false << QString();
    QTest::newRow("scrambled") << true << QString();
    QTest::newRow("plain, --index") << false << QStringLiteral("--index");
    QTest::newRow("--no-index") << false << QStringLiteral("--no-index");
}

void TestSearch::archiveIndexReadInPlace()
{
    QFETCH(bool, scrambled);
    QFETCH(QString, indexOption);
    QTemporaryDir packed;
    const QString archive = packed.filePath(QStringLiteral("interface.dat"));
    // Packs the shared course without its nested copy, so the archive's index covers the same
    // pages as the loose course.
    QStringList args{QStringLiteral("create"), archive, m_course.path(), QStringLiteral("--exclude"), QStringLiteral("copy")};
    if (!indexOption.isEmpty())
        args << indexOption;
    if (scrambled)
        args << QStringLiteral("--scramble");
    QCOMPARE(runPacker(args), 0);

    // The new folder holds nothing but the archive, so no loose page can stand in for a packed
    // one.
    SetProgramFolder(packed.path());
    QVERIFY(OpenCourseArchive(content, archive));
    const bool indexed = indexOption != QLatin1String("--no-index");
    QCOMPARE(content.find(QString::fromLatin1(kSearchIndexEntry)) >= 0, indexed);
    TCourseSearch search(content, QStringLiteral("test\\"));
    bool built = false;
    // The callback is called only while an index is being built, so the flag tells whether the
    // packed one was used.
    QVERIFY2(search.Open([&built](int) { built = true; }), qPrintable(search.ErrorString()));
    QCOMPARE(built, !indexed);
    if (!indexed) {
        // An archive without an index is no error: the search builds one from the packed pages and
        // finds the same.
        QCOMPARE(search.From(), TCourseSearch::Source::Built);
        QCOMPARE(names(search.Search(QStringLiteral("уравнения"), 5)), QStringList{QStringLiteral("pages\\equation.htm")});
        return;
    }
    QCOMPARE(search.From(), scrambled ? TCourseSearch::Source::ArchiveCopy : TCourseSearch::Source::Archive);
    QCOMPARE(names(search.Search(QStringLiteral("уравнения"), 5)), QStringList{QStringLiteral("pages\\equation.htm")});
    QStringList hedgehog = names(search.Search(QStringLiteral("еж"), 5));
    hedgehog.sort();
    QCOMPARE(hedgehog, QStringList({QStringLiteral("pages\\field.htm"), QStringLiteral("pages\\forest.htm")}));
    // Read in place: nothing was built; only a scrambled index needs its plain copy in the cache.
    QCOMPARE(QFileInfo(TCourseSearch::CacheFolder(content)).exists(), false);
    const QDir cacheRoot(QFileInfo(TCourseSearch::CacheFolder(content)).absolutePath());
    // The plain copy is a single file beside the place where a built index would have its folder;
    // an archive that is not scrambled leaves no file there.
    QCOMPARE(cacheRoot.entryList(QDir::Files).size(), scrambled ? 1 : 0);
}

void TestSearch::resultsPage()
{
    // The second hit has the awkward cases together: a blank, a '#' and Cyrillic letters in the
    // name, markup in the title, and no snippet.
    const QList<TSearchHit> hits{
        {QStringLiteral("pages\\lesson2.htm"), QStringLiteral("Урок 2. Дроби"), QStringLiteral("одна <mark>дробь</mark>")},
        {QStringLiteral("pages\\урок #3.htm"), QStringLiteral("<b>Проценты</b> & доли"), QString()},
    };
    // Gives the page's path through the contents; an empty list means that the contents do not
    // mention it.
    const auto place = [](const QString &page) {
        return page == QLatin1String("pages\\lesson2.htm") ? QStringList{QStringLiteral("Уроки"), QStringLiteral("Урок 2. Дроби")}
                                                           : QStringList();
    };
    const QString page = SearchResultsPage(QStringLiteral("дробь <script>"), hits, place);
    QVERIFY(page.contains(QStringLiteral("<title>Поиск: дробь &lt;script&gt;</title>")));
    // The query is the pupil's text and is repeated on the page, so its markup must come out
    // escaped everywhere, not only in the title.
    QVERIFY(!page.contains(QStringLiteral("<script>")));
    QVERIFY(page.contains(QStringLiteral("Найдено страниц: 2")));
    // The link has '/' where the name has '\\', and the snippet goes in as it is, because it is
    // already HTML with its marks.
    QVERIFY(page.contains(QStringLiteral("<a href=\"pages/lesson2.htm\">Урок 2. Дроби</a><div class=\"snippet\">одна <mark>дробь</mark></div>"
                                         "<div class=\"place\">Содержание: Уроки › Урок 2. Дроби</div>")));
    // A name's '#' would cut the link short; a title's markup is shown, not obeyed.
    QVERIFY(page.contains(QStringLiteral("<a href=\"pages/%D1%83%D1%80%D0%BE%D0%BA%20%233.htm\">&lt;b&gt;Проценты&lt;/b&gt; &amp; доли</a></li>")));
    // The second hit has no place in the contents and gets no line for it, not an empty one.
    QCOMPARE(page.count(QStringLiteral("class=\"place\"")), 1);

    // The best of more pages than are listed: the count does not pass them for all.
    const QString best = SearchResultsPage(QStringLiteral("дробь"), hits, place, true);
    // With more pages than are shown, 2 is the length of the list and not the number found, so the
    // usual line would be untrue.
    QVERIFY(!best.contains(QStringLiteral("Найдено страниц: 2")));
    QVERIFY(best.contains(QStringLiteral("Найдено больше 2 страниц, показаны 2 лучших.")));

    const QString none = SearchResultsPage(QStringLiteral("логарифм"), {}, place);
    QVERIFY(none.contains(QStringLiteral("Ничего не найдено")));
    QVERIFY(!none.contains(QStringLiteral("<ol>")));
    // Called without a percentage, the page treats the index as complete and says nothing about
    // preparing.
    QVERIFY(!none.contains(QStringLiteral("готовится")));

    // Before the index is ready: what was found so far, and a word that it is not the whole course.
    const QString early = SearchResultsPage(QStringLiteral("дробь"), hits, place, false, 40);
    QVERIFY(early.contains(QStringLiteral("Поиск ещё готовится (просмотрено 40% курса)")));
    // The notice stands above the list, so it is read before the hits are taken for all there are.
    QVERIFY(early.indexOf(QStringLiteral("готовится")) < early.indexOf(QStringLiteral("<ol>")));
    QVERIFY(early.contains(QStringLiteral("Урок 2. Дроби")));
    // 0 percent is a real state, a build that has just begun, and must not be mistaken for no
    // build at all.
    const QString nothingYet = SearchResultsPage(QStringLiteral("логарифм"), {}, place, false, 0);
    QVERIFY(nothingYet.contains(QStringLiteral("Пока ничего не найдено")) && nothingYet.contains(QStringLiteral("готовится")));
    // The advice to check the spelling would mislead here, since the word may be on a page not yet
    // indexed.
    QVERIFY(!nothingYet.contains(QStringLiteral("Проверьте, как написаны слова")));
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
