// The course check linked alone, without any widget library and without a QApplication: it reports
// a course word for word as the program's own check does, and prints the same key reference.
#include <QTextStream>
#include <QtTest>

#include "testsupport.h"
#include "uCourseCheck.h"
#include "uKeyReference.h"

// Runs the course check and the key reference inside the test process, then starts the program
// with --check or --keys and requires the same exit code and the same text. The rows of the data
// function give a course path and the expected code, which both runs have to return. Text gathers
// in a string behind a QTextStream and is compared after a flush.
class TestCheckAlone : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsAsTheProgramDoes_data();
    void reportsAsTheProgramDoes();
    void keyReferenceAsTheProgramPrintsIt();
};

void TestCheckAlone::initTestCase()
{
    QVERIFY(QCoreApplication::instance());
    // QTEST_GUILESS_MAIN creates a plain QCoreApplication; this stops the run if a GUI application
    // object were made instead.
    QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
}

void TestCheckAlone::reportsAsTheProgramDoes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("broken course") << FixturePath(QStringLiteral("badcourse")) << 1;
    QTest::newRow("demo course") << DemoPath(QString()) << 0;
    QTest::newRow("no such course") << QStringLiteral("/no/such/course") << 1;
}

void TestCheckAlone::reportsAsTheProgramDoes()
{
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    MessageCapture messages;
    QString text;
    QTextStream out(&text);
    QCOMPARE(RunCourseCheck(target, out), exitCode);
    // QTextStream buffers its output, so without the flush the string could still be empty or cut
    // short when compared.
    out.flush();
    QVERIFY(!text.isEmpty());
    const TProgramRun program = RunWindowlessTutor({QStringLiteral("--check"), target});
    QCOMPARE(program.exitCode, exitCode);
    QCOMPARE(text, program.out);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
}

void TestCheckAlone::keyReferenceAsTheProgramPrintsIt()
{
    QString text, errors;
    QTextStream out(&text), err(&errors);
    QCOMPARE(RunKeyReference(QString(), out, err), 0);
    out.flush();
    // Looks for one known key first, so that two equally empty texts cannot pass as equal.
    QVERIFY(text.contains(QStringLiteral("html_grid")));
    const TProgramRun program = RunWindowlessTutor({QStringLiteral("--keys")});
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(text, program.out);
}

QTEST_GUILESS_MAIN(TestCheckAlone)
#include "tst_checkalone.moc"
