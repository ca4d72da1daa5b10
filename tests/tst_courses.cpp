// Two courses open side by side in one program: each content and each page scheme reads only its
// own course, and the pages built or files allowed for one are nothing to the other.
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "testsupport.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uIniFiles.h"
#include "uSchemeHandler.h"
#include "uWebEngine.h"

// Sets up two small courses in temporary folders once, then puts the same names and URLs to both
// and checks which of them answers. Qt Test runs initTestCase first, and every test uses the two
// contents it makes, so a test that changes one has to put it back. Page schemes are built inside
// each test that needs them, so a page registered or a file allowed there ends with that test.
class TestCourses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachContentReadsItsOwnCourse_data();
    void eachContentReadsItsOwnCourse();
    void eachSchemeServesItsOwnCourse();
    void builtPagesStayWithTheirScheme();
    void allowedFilesStayWithTheirScheme();
    void missingFilesAreReportedToTheirOwner();
    void windowsReadTheirOwnCourse();

private:
    QTemporaryDir m_loose;   // course A: loose files
    QTemporaryDir m_packed;  // course B: an archive and one loose file
    QTemporaryDir m_outside; // a file of neither course
    // Declared after the folders and so destroyed before them: the contents are gone when the
    // directories they read are removed.
    std::unique_ptr<TCourseContent> m_a;
    std::unique_ptr<TCourseContent> m_b;
};

void TestCourses::initTestCase()
{
    // A failure here stops the whole class, as Qt Test runs no test after a failed initTestCase.
    QVERIFY(m_loose.isValid() && m_packed.isValid() && m_outside.isValid());
    WriteTestFile(m_loose.filePath(QStringLiteral("pages/a.htm")), "<p>A</p>");
    WriteTestFile(m_loose.filePath(QStringLiteral("pages/same.htm")), "<p>same of A</p>");
    // same.htm is in both courses with different text, so a mix-up shows as wrong bytes and not
    // just as a missing file.
    WriteTestArchive(m_packed.filePath(QStringLiteral("interface.dat")),
                     {{QStringLiteral("pages\\b.htm"), "<p>B</p>"}, {QStringLiteral("pages\\same.htm"), "<p>same of B</p>"}},
                     true);
    WriteTestFile(m_packed.filePath(QStringLiteral("loose.txt")), "loose of B");
    WriteTestFile(m_outside.filePath(QStringLiteral("named.txt")), "named");
    m_a = std::make_unique<TCourseContent>(m_loose.path());
    m_b = std::make_unique<TCourseContent>(m_packed.path());
    QVERIFY(m_b->open(m_packed.filePath(QStringLiteral("interface.dat"))));
}

void TestCourses::eachContentReadsItsOwnCourse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("inA"); // empty: not there
    QTest::addColumn<QByteArray>("inB");
    QTest::newRow("A's loose page") << "pages\\a.htm" << QByteArray("<p>A</p>") << QByteArray();
    QTest::newRow("B's packed page") << "pages\\b.htm" << QByteArray() << QByteArray("<p>B</p>");
    // The case matches neither stored name, so the row also checks that lookup ignores case, both
    // on disk and in the archive.
    QTest::newRow("one name in both") << "PAGES\\Same.htm" << QByteArray("<p>same of A</p>") << QByteArray("<p>same of B</p>");
    QTest::newRow("B's loose file") << "loose.txt" << QByteArray() << QByteArray("loose of B");
}

void TestCourses::eachContentReadsItsOwnCourse()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, inA);
    QFETCH(QByteArray, inB);
    // For pages\b.htm the pass over A expects false, false and no bytes, and the pass over B true,
    // true and the page. The buffer is new in each pass, so a failed load has to leave it empty.
    for (const auto &[content, expected] : {std::pair{m_a.get(), inA}, std::pair{m_b.get(), inB}}) {
        QCOMPARE(content->exists(name), !expected.isEmpty());
        QByteArray bytes;
        QCOMPARE(content->load(bytes, name), !expected.isEmpty());
        QCOMPARE(bytes, expected);
    }
}

void TestCourses::eachSchemeServesItsOwnCourse()
{
    TPageScheme a(*m_a);
    TPageScheme b(*m_b);
    const QUrl pageOfA = a.ContentUrl(QStringLiteral("pages\\a.htm"));
    const QUrl pageOfB = b.ContentUrl(QStringLiteral("pages\\b.htm"));
    QVERIFY(a.Serve(pageOfA).found);
    QVERIFY(!b.Serve(pageOfA).found);
    QVERIFY(b.Serve(pageOfB).found);
    QVERIFY(!a.Serve(pageOfB).found);
    // A course's folder is its own: B's folder named in full is no part of A.
    QVERIFY(!a.Serve(a.ContentUrl(m_packed.filePath(QStringLiteral("loose.txt")))).found);
    // The same full path is served by its owner without Allow, which shows that A refuses it for
    // its place and not for being absolute.
    QVERIFY(b.Serve(b.ContentUrl(m_packed.filePath(QStringLiteral("loose.txt")))).found);
}

void TestCourses::builtPagesStayWithTheirScheme()
{
    TPageScheme a(*m_a);
    TPageScheme b(*m_b);
    const QUrl built = a.RegisterGeneratedPage("<p>built for A</p>", "text/html;charset=utf-8", {});
    QVERIFY(a.Serve(built).found);
    QVERIFY(a.Serve(built).bytes.contains("built for A"));
    // Asked while the page is still registered with A; after the release this would prove nothing.
    QVERIFY(!b.Serve(built).found);
    a.ReleaseGeneratedPage(built);
    QVERIFY(!a.Serve(built).found);
}

void TestCourses::allowedFilesStayWithTheirScheme()
{
    TPageScheme a(*m_a);
    TPageScheme b(*m_b);
    const QString named = m_outside.filePath(QStringLiteral("named.txt"));
    // Making the URL allows nothing: the file is served only once the program names it.
    const QUrl url = a.ContentUrl(named);
    // Both schemes make the same URL, so B's refusal below cannot come from a differing address.
    QCOMPARE(b.ContentUrl(named), url);
    QVERIFY(!a.Serve(url).found);
    a.Allow(named);
    QCOMPARE(a.Serve(url).bytes, QByteArray("named"));
    QVERIFY(!b.Serve(url).found);
}

void TestCourses::missingFilesAreReportedToTheirOwner()
{
    QStringList reportsOfA, reportsOfB;
    m_a->setReporter([&](const QString &text) { reportsOfA << text; });
    m_b->setReporter([&](const QString &text) { reportsOfB << text; });
    QCOMPARE(LoadList(*m_a, QStringLiteral("pages\\b.htm")), QStringList());
    QCOMPARE(LoadList(*m_b, QStringLiteral("pages\\b.htm")), QStringList{QStringLiteral("<p>B</p>")});
    // The reporters refer to this function's local lists while the contents live on, so they are
    // emptied before the lists go.
    m_a->setReporter({});
    m_b->setReporter({});
    QCOMPARE(reportsOfA, QStringList{QStringLiteral("Не найден файл \r\npages\\b.htm")});
    QCOMPARE(reportsOfB, QStringList());
}

void TestCourses::windowsReadTheirOwnCourse()
{
    // Declared before the dialog, a child on the stack, which is therefore destroyed first and
    // leaves windowA nothing to delete.
    QWidget windowA, windowB;
    SetContentOf(&windowA, m_a.get());
    SetContentOf(&windowB, m_b.get());
    // This widget lies two levels down and inB one; neither is given a content, so the answer has
    // to come from the window above.
    auto *inA = new QWidget(new QWidget(&windowA));
    auto *inB = new QWidget(&windowB);
    QCOMPARE(&ContentOf(inA), m_a.get());
    QCOMPARE(&ContentOf(inB), m_b.get());
    QVERIFY(ContentOf(inB).exists(QStringLiteral("pages\\b.htm")));
    QVERIFY(!ContentOf(inA).exists(QStringLiteral("pages\\b.htm")));
    // A window of B opened from a window of A reads B, its own.
    QWidget dialog(&windowA, Qt::Dialog);
    SetContentOf(&dialog, m_b.get());
    QCOMPARE(&ContentOf(&dialog), m_b.get());
}

QTEST_MAIN(TestCourses)
#include "tst_courses.moc"
