// Asking the pupil's name and class where the lab's computers share a login: in the course's
// message window when it has one, else in a plain dialog; no name, no test.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "skButton.h"
#include "testsupport.h"
#include "uPaths.h"
#include "uPupilForm.h"
#include "uScript.h"
#include "uScriptControls.h"
#include "uTextCodec.h"

namespace {
// The form has a label and an OK button but no edit fields, so the edit_name and edit_class that
// the tests look up must come from AskPupil. The label ends at 16 + 60 = 76 and the button starts
// at 110, which leaves 34 pixels between them.
const QString messageDescription = QStringLiteral(
    "[frmMessage]\ntype=form\ncaption=Сообщение\nwidth=360\nheight=160\ndialog=1\n"
    "[label_messge]\ntype=label\nleft=16\ntop=16\nwidth=320\nheight=60\nword_wrap=1\n"
    "[but_ok]\ntype=button\ncaption=OK\nleft=140\ntop=110\nwidth=80\nheight=28\naction=form_close*1\n");

// Each step acts on the modal window of its turn; the window shown again after a step is the
// next step's.
void whenModal(QList<std::function<void(QWidget *)>> steps)
{
    // An empty list ends the chain, because the function queues itself again with one step fewer.
    if (steps.isEmpty())
        return;
    // The timer fires once an event loop runs, and the modal window opened by AskPupil supplies
    // it. The steps must therefore be queued before AskPupil is called. The lambda is mutable
    // because takeFirst shortens its own copy of the list.
    QTimer::singleShot(0, [steps]() mutable {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *window = QApplication::activeModalWidget();
        const auto step = steps.takeFirst();
        // The remaining steps are queued before the current one runs, since that step may end the
        // window and its event loop.
        whenModal(steps);
        step(window);
    });
}

void type(QWidget *window, const char *name, const QString &text)
{
    // QVERIFY leaves just this helper when the field is missing; the calling step goes on, and the
    // test is marked as failed.
    auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY(edit);
    edit->setText(text);
}
} // namespace

class TestPupilForm : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test function, so the description removed by the plain dialog tests is
        // back for the next one.
        SetProgramFolder(m_dir.path());
        WriteTestFile(m_dir.filePath("struct_message.txt"), EncodeText(messageDescription));
    }

    void messageWindowTakesNameAndClass()
    {
        // Set inside the step and checked after AskPupil returns, while the window can be measured
        // just during the step.
        bool grew = false;
        whenModal({[&](QWidget *window) {
            // The two fields fit into the course's window, under its text.
            auto *ok = window->findChild<TSkButton *>("but_ok");
            auto *grade = window->findChild<QLineEdit *>("edit_class");
            QVERIFY(ok && grade);
            grew = window->height() >= grade->geometry().bottom();
            // The name has outer blanks and three inner ones; the result expected below is
            // trimmed, with the inner run reduced to one blank.
            type(window, "edit_name", QStringLiteral("  Иванов   Пётр "));
            type(window, "edit_class", QStringLiteral("7Б"));
            QTest::mouseClick(ok, Qt::LeftButton);
        }});
        TPupil pupil;
        QVERIFY(AskPupil(nullptr, pupil));
        QVERIFY(grew);
        QCOMPARE(pupil.Name, QStringLiteral("Иванов Пётр"));
        QCOMPARE(pupil.ClassName, QStringLiteral("7Б"));
    }

    void emptyNameAsksAgainAndEnterMovesOn()
    {
        // Three blanks count as no name, so the window must come up twice: one step per showing,
        // and a count of 2 at the end.
        int shown = 0;
        whenModal({[&](QWidget *window) {
                       ++shown;
                       type(window, "edit_name", QStringLiteral("   "));
                       QTest::mouseClick(window->findChild<TSkButton *>("but_ok"), Qt::LeftButton);
                   },
                   [&](QWidget *window) {
                       ++shown;
                       type(window, "edit_name", QStringLiteral("Петрова Анна"));
                       auto *grade = window->findChild<QLineEdit *>("edit_class");
                       grade->setText(QStringLiteral("8А"));
                       // Return goes to the class field instead of a click on the button, and it
                       // must accept the form too.
                       QTest::keyClick(grade, Qt::Key_Return);
                   }});
        // The old values show that both members are overwritten.
        TPupil pupil{QStringLiteral("old"), QStringLiteral("old")};
        QVERIFY(AskPupil(nullptr, pupil));
        QCOMPARE(shown, 2);
        QCOMPARE(pupil.Name, QStringLiteral("Петрова Анна"));
        QCOMPARE(pupil.ClassName, QStringLiteral("8А"));
    }

    void closedWindowStartsNoTest()
    {
        // A name is typed before closing so that the test can tell a discarded entry from one that
        // was not made.
        whenModal({[](QWidget *window) {
            type(window, "edit_name", QStringLiteral("Сидоров"));
            window->close();
        }});
        TPupil pupil;
        QVERIFY(!AskPupil(nullptr, pupil));
        QVERIFY(pupil.Name.isEmpty());
    }

    void plainDialogWithoutMessageWindow()
    {
        QFile::remove(m_dir.filePath("struct_message.txt"));
        whenModal({[](QWidget *window) {
            type(window, "edit_name", QStringLiteral("Кузнецова Мария"));
            type(window, "edit_class", QStringLiteral("5В"));
            window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        TPupil pupil;
        QVERIFY(AskPupil(nullptr, pupil));
        QCOMPARE(pupil.Name, QStringLiteral("Кузнецова Мария"));
        QCOMPARE(pupil.ClassName, QStringLiteral("5В"));
    }

    // A script sees the plain dialog's fields and button as it sees the message window's, by the
    // same names.
    void plainDialogIsScriptable()
    {
        QFile::remove(m_dir.filePath("struct_message.txt"));
        QString dumped;
        whenModal({[&](QWidget *window) {
            // Dumped while the window exists and before the fields are filled; the text is checked
            // after the dialog has gone.
            dumped = TScriptRunner::DumpWindow(window).join(u'\n');
            // Edit_Name differs in case from the edit_name in the dump, so the lookup has to
            // ignore case. An empty string from FillControl is taken as success.
            QVERIFY(FillControl(ScriptControl(window, QStringLiteral("Edit_Name")), QStringLiteral("Орлов Иван")).isEmpty());
            QVERIFY(FillControl(ScriptControl(window, QStringLiteral("edit_class")), QStringLiteral("6А")).isEmpty());
            QWidget *ok = ScriptControl(window, QStringLiteral("but_ok"));
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        }});
        TPupil pupil;
        QVERIFY(AskPupil(nullptr, pupil));
        QCOMPARE(pupil.Name, QStringLiteral("Орлов Иван"));
        QCOMPARE(pupil.ClassName, QStringLiteral("6А"));
        // The entries are searched for separately in the joined dump, which is printed whole if
        // one is missing.
        for (const char *entry : {R"("name":"edit_name","parent":"page")", R"("name":"edit_class")", R"("name":"but_ok")",
                                  R"("type":"button")"})
            QVERIFY2(dumped.contains(QLatin1String(entry)), qPrintable(dumped));
    }

private:
    // One folder serves the whole run and is removed with the test object.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPupilForm)

#include "tst_pupilform.moc"
