// The program window and what descriptions switch on in it: caption buttons, dialog style, the
// buttons of the maximised and normal states, the window's own keys, dragging, the help button,
// the show effect, resizing with proportions, the splash window and skins.
#include <algorithm>

#include <QAccessible>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "gPack.h"
#include "skButton.h"
#include "skForm.h"
#include "skImage.h"
#include "skLabel.h"
#include "skLayout.h"
#include "skPanel.h"
#include "skParentPanel.h"
#include "skSkin.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "descriptionfixture.h"
#include "testsupport.h"
#include "uContentOf.h"
#include "uPaths.h"
#include "uPicture.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {

// Adds picture files to what the description fixture can write. They go under the fixture's own
// directory, so a description names them by a relative path such as pics\p.png.
class Fixture : public TDescriptionFixture {
public:
    void writePicture(const QString &name, const QSize &size, const char *format)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        // The format argument picks the encoder, not the file's extension, so shot.JPG can carry a
        // capital extension and still be written as a JPEG. Other formats go through QImage's own
        // writer.
        if (QByteArray(format) == "JPEG")
            WriteTestFile(dir.filePath(name), CompressJpeg(picture, 90));
        else {
            // QImage::save makes no directories, so pics/ has to exist before pics/p.png can be
            // saved. A failing QVERIFY here marks the test as failed but leaves just this helper;
            // the calling test runs on.
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath()));
            QVERIFY(picture.save(dir.filePath(name), format));
        }
    }
};

// Records what the window's own keys ask of the system, in place of the system's services.
class ServiceRecorder : public TFormServices {
public:
    // The drive kind is set once for the recorder's life, so a test can play a fixed disk or a
    // CD-ROM without having either.
    explicit ServiceRecorder(TDriveKind drive) : m_drive(drive) {}
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        // The space before the arguments is written even when there are none, so a start without
        // arguments is recorded with a trailing space. Expected strings must be built the same
        // way.
        calls << "start " + program + " " + arguments.join(' ');
        return true;
    }
    bool ShellOpen(const QString &file, const QString &verb) override
    {
        calls << verb + " " + file;
        return true;
    }
    // The exit is only noted and control returns to the caller, so the test process lives on to
    // compare the calls. Because calls go into one list, their order can be checked too.
    void Exit(int code) override { calls << "exit " + QString::number(code); }
    TDriveKind ProgramDriveKind() override { return m_drive; }
    QStringList calls;

private:
    TDriveKind m_drive;
};

// Renders the widget, children included, into an image and reads one pixel. The point is in the
// widget's own coordinates, which match image pixels at a device pixel ratio of 1.
QColor pixelOf(QWidget *widget, const QPoint &point)
{
    return widget->grab().toImage().pixelColor(point);
}

// The smallest description that gives a window. It ends in a newline, so tests can append further
// sections directly.
const QString formSection = QStringLiteral("[frm]\ntype=form\n");

} // namespace

// Each test builds its own fixture and loads its own description, so no window carries over to the
// next. Qt Test runs a slot with a matching _data function once for each row of that function.
class TestForm : public QObject {
    Q_OBJECT
private slots:
    // The keys column is pasted into the form's section, so a non-empty value must end in a
    // newline. A dialog loses both size buttons and closes on Escape; size=0 alone takes just the
    // maximise button away and leaves Escape without effect.
    void captionButtons_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("escCloses");
        QTest::newRow("plain") << "" << true << true << true << false;
        QTest::newRow("dialog=1") << "dialog=1\n" << false << false << false << true;
        QTest::newRow("dialog=0") << "dialog=0\n" << true << true << true << false;
        QTest::newRow("size=0") << "size=0\n" << false << true << false << false;
        QTest::newRow("size=0 esc_close=1") << "size=0\nesc_close=1\n" << false << true << false << true;
    }
    void captionButtons()
    {
        QFETCH(QString, keys);
        QFETCH(bool, maximise);
        QFETCH(bool, minimise);
        QFETCH(bool, resizable);
        QFETCH(bool, escCloses);
        Fixture f;
        // The keys go in before the [ed] header, otherwise they would belong to the edit box and
        // not to the window.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=0\nwidth=400\nheight=300\n" + keys
                                                     + "[ed]\ntype=edit_box\n");
        const Qt::WindowFlags flags = f.form->windowFlags();
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximise);
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimise);
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // A window that cannot be resized has equal minimum and maximum sizes, so a difference
        // between them stands for resizable.
        QCOMPARE(f.form->minimumSize() != f.form->maximumSize(), resizable);
        QCOMPARE(f.form->size(), QSize(400, 300));

        f.show();
        // The key goes to the edit box and not to the window: Escape has to work while a control
        // inside holds the keyboard.
        QTest::keyClick(qobject_cast<QWidget *>(e->GetControl("ed")), Qt::Key_Escape);
        QCOMPARE(f.form->isVisible(), !escCloses);
    }

    // Turning the dialog style off has to undo all that it set: the fixed size, the missing
    // buttons and closing on Escape. min_width=200 is there so that a real earlier limit must come
    // back, not merely Qt's default of 0.
    void dialogThenNotDialog()
    {
        Fixture f;
        f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=0\nwidth=400\nheight=300\nmin_width=200\ndialog=1\n");
        TSkForm *w = f.form.get();
        QVERIFY(w->IsDialog && w->EscClose && !w->Sizeable);
        w->SetDialog(false);
        QVERIFY(!w->IsDialog && !w->EscClose && w->Sizeable);
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The window may be resized again, down to the minimum it had before.
        QCOMPARE(w->minimumSize(), QSize(200, 0));
        // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the fixed size of the dialog has
        // left nothing behind.
        QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        f.show();
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
    }

    void hiddenCaption()
    {
        Fixture f;
        f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=1\nwidth=400\nheight=300\n");
        QVERIFY(f.form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(f.form->HideCaption());
        f.show();
        // Without a border to pull at, a sizeable window gets a grip in its corner.
        auto *grip = f.form->findChild<QWidget *>("formSizeGrip");
        QVERIFY(grip && grip->isVisible());
        // Both corners are inclusive coordinates: in a window of 400 by 300 the grip must end at
        // (399, 299).
        QCOMPARE(grip->geometry().bottomRight(), f.form->rect().bottomRight());
        // The grip depends on two settings, a hidden caption and a sizeable window. Here the
        // second is taken away while the caption is still hidden.
        f.form->SetSizeable(false);
        QVERIFY(!grip->isVisible());
        f.form->SetHideCaption(false);
        QVERIFY(!f.form->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Qt hides a widget when its window flags are set anew, so a window that was on screen has
        // to be shown again after its caption changes.
        QVERIFY(f.form->isVisible());
    }

    void centredWhenShown()
    {
        Fixture f;
        f.load("struct_main.txt", "[frm]\ntype=form\nwidth=300\nheight=200\n");
        f.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame is centred, not just the client area. manhattanLength adds the horizontal and
        // vertical distances, and 2 pixels leave room for the rounding of integer centres.
        QVERIFY((f.form->frameGeometry().center() - screen.center()).manhattanLength() <= 2);

        // With left and top given, the description's place must win over centring.
        Fixture placed;
        placed.load("struct_main.txt", "[frm]\ntype=form\nleft=10\ntop=20\nwidth=300\nheight=200\n");
        placed.show();
        // Where the description put it, give or take the frame the platform draws around it.
        QVERIFY((placed.form->pos() - QPoint(10, 20)).manhattanLength() <= 4);
    }

    // but_max names two buttons around an asterisk: the left one is for the maximised state, the
    // right one for the normal state. With either side empty neither button is switched.
    void maxButtonsBothWays_data()
    {
        QTest::addColumn<QString>("butMax");
        QTest::addColumn<bool>("switches");
        QTest::newRow("both") << "b_restore*b_max" << true;
        QTest::newRow("only the maximised one") << "b_restore" << false;
        QTest::newRow("only the normal one") << "*b_max" << false;
    }
    void maxButtonsBothWays()
    {
        QFETCH(QString, butMax);
        QFETCH(bool, switches);
        Fixture f;
        // Both buttons exist in all rows, including those that name just one, so it can be seen
        // that a lone name changes neither of them.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=0\nbut_max=" + butMax
                                                     + "\n[b_restore]\ntype=sp_button\n[b_max]\ntype=sp_button\n");
        f.show();
        e->ActivateForm();
        TSkSpeedButton *restore = e->Get<TSkSpeedButton>("b_restore");
        TSkSpeedButton *maximise = e->Get<TSkSpeedButton>("b_max");
        // Taken after ActivateForm, so that any change made on activation is already in. The rows
        // that do not switch are compared with these values.
        const bool restoreBefore = restore->isHidden(), maximiseBefore = maximise->isHidden();

        // Through the command, then through the window system's own caption buttons.
        e->ExecuteCommandString("form_maxi");
        // The window system may report the new state later, so the check is retried instead of
        // made once.
        QTRY_VERIFY(f.form->isMaximized());
        if (switches) {
            QVERIFY(!restore->isHidden());
            QVERIFY(maximise->isHidden());
        } else {
            QCOMPARE(restore->isHidden(), restoreBefore);
            QCOMPARE(maximise->isHidden(), maximiseBefore);
        }
        // No command is involved this time, so the buttons pass only if they follow the window's
        // state and not the command that changed it.
        f.form->showNormal();
        QTRY_VERIFY(!f.form->isMaximized());
        if (switches) {
            QVERIFY(restore->isHidden());
            QVERIFY(!maximise->isHidden());
        }
        f.form->showMaximized();
        QTRY_VERIFY(f.form->isMaximized());
        // One comparison covers both cases. When the buttons switch, restore must be shown;
        // otherwise the right side is !restoreBefore, meaning it is still as it was before the
        // first maximising.
        QCOMPARE(!restore->isHidden(), switches || !restoreBefore);
    }

    // One picture has scaling on and the other off. Both must be suspended during the change, and
    // each must then get its own setting back, so that the second does not end up scaled.
    void picturesHeldStillWhileTheWindowChanges()
    {
        Fixture f;
        f.writePicture("pics/p.png", QSize(300, 200), "PNG");
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=0\n"
                                                 "[img]\ntype=image\nwidth=100\nheight=100\nscale=1\nload=pics\\p.png\n"
                                                 "[plain]\ntype=image\nwidth=50\nheight=50\n");
        f.show();
        TSkImage *scaled = e->Get<TSkImage>("img");
        TSkImage *plain = e->Get<TSkImage>("plain");
        QVERIFY(scaled && plain);
        // While the window maximises no picture is in its display mode; afterwards each has its own back.
        bool stillDuring = false;
        // Qt calls directly connected slots in the order of connection, so this one sees the state
        // left by any slot connected during loading. The flag starts as false, so a signal that is
        // not emitted fails the test as well.
        connect(f.form.get(), &TSkForm::maximizeRequested, this,
                [&] { stillDuring = !scaled->Scale && scaled->ScaleSuspended && plain->ScaleSuspended; });
        e->ExecuteCommandString("form_maxi");
        // Checked without waiting: the signal has to be emitted, and the pictures restored, before
        // ExecuteCommandString returns.
        QVERIFY(stillDuring);
        QVERIFY(scaled->Scale && !scaled->ScaleSuspended);
        QVERIFY(!plain->Scale && !plain->ScaleSuspended);

        // The number after the asterisk ends up in the form's Tag. Unlike after maximising, the
        // pictures stay suspended once the window has been told to close.
        e->ExecuteCommandString("form_close*3");
        QCOMPARE(f.form->Tag, 3);
        QVERIFY(!scaled->Scale && scaled->ScaleSuspended);
        QVERIFY(plain->ScaleSuspended);
    }

    void restartAndEditKeys_data()
    {
        QTest::addColumn<int>("drive");
        QTest::addColumn<bool>("edits");
        // The drive kind travels as an int, which Qt Test can store in a column without
        // registering the enum; the test casts it back.
        QTest::newRow("fixed drive") << int(TDriveKind::Fixed) << true;
        QTest::newRow("CD-ROM") << int(TDriveKind::CdRom) << false;
    }
    void restartAndEditKeys()
    {
        QFETCH(int, drive);
        QFETCH(bool, edits);
        Fixture f;
        f.load("struct_main.txt", formSection + "[ed]\ntype=edit_box\n");
        ServiceRecorder services{TDriveKind(drive)};
        f.form->SetServices(&services);
        f.show();
        QWidget *edit = qobject_cast<QWidget *>(f.engines.front()->GetControl("ed"));

        QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        // Without Alt the combination must add no entry. The comparison below is with the whole
        // list, so a second edit call would show up.
        QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier); // not the editor's key
        // From a CD-ROM the key is ignored and the list stays empty. From a fixed drive the
        // description's file is opened with the verb edit, under its full program path.
        const QStringList editCalls = edits ? QStringList{"edit " + ProgramPath("struct_main.txt")} : QStringList{};
        QCOMPARE(services.calls, editCalls);

        services.calls.clear();
        QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        // The first argument is the program itself and is dropped; the rest must be handed on to
        // the new instance. With no arguments this is empty and leaves the trailing space that the
        // recorder writes too.
        const QString arguments = QCoreApplication::arguments().mid(1).join(' ');
        // The list fixes the order as well: the new instance is started before this one exits.
        // Both drive rows expect it, so restarting does not depend on the drive as editing does.
        QCOMPARE(services.calls,
                 QStringList({"start " + QCoreApplication::applicationFilePath() + " " + arguments, "exit 0"}));
    }

    void helpButtonRunsItsAction()
    {
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=400\nheight=300\nbut_help=show_help*intro\n");
        QList<TActionRequest> host;
        // Collects what the engine passes to its host, so the test can see that a click arrives
        // once and with the action text whole, parameter included.
        e->OnCommand = [&](const TActionRequest &action) { host << action; };
        QVERIFY(f.form->HelpButton);
        QCOMPARE(f.form->HelpAction, QString("show_help*intro"));
        f.show();
        QToolButton *button = f.form->HelpToolButton();
        // What is checked above holds on all platforms; what follows needs a button drawn inside
        // the window, so it is skipped where the caption has one.
        if (QGuiApplication::platformName() == "windows")
            QSKIP("the caption carries the help button here");
        QVERIFY(button && button->isVisible());
        // right() is the last column the button covers. In a window 400 wide that is 395, which
        // leaves columns 396 to 399 free at the edge.
        QCOMPARE(button->geometry().right(), f.form->width() - 5);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(host.size(), 1);
        QCOMPARE(host.at(0).Action, QString("show_help*intro"));
        // The request carries the cursor's position on the screen, not a point inside the button,
        // and a height of 0.
        QCOMPARE(QPoint(host.at(0).X, host.at(0).Y), QCursor::pos());
        QCOMPARE(host.at(0).Height, 0);
    }

    void showEffectFadesIn()
    {
        Fixture f;
        f.load("struct_main.txt", "[frm]\ntype=form\neffect=fade\n");
        f.show();
        // From clear to whole, never back: how long it takes is the animation's business.
        QList<qreal> seen{f.form->windowOpacity()};
        // The first sample is taken straight after showing and must be fully clear, or the window
        // would flash before the fade.
        QCOMPARE(seen.first(), 0.0);
        // The limit only keeps a stuck animation from hanging the run. If it expires, the last
        // sample is below 1.0 and the comparison after the loop fails.
        QDeadlineTimer deadline(30000);
        while (seen.last() < 1.0 && !deadline.hasExpired()) {
            QTest::qWait(10);
            seen << f.form->windowOpacity();
        }
        QCOMPARE(seen.last(), 1.0);
        // is_sorted allows equal neighbours, which is needed because two samples can fall within
        // the same animation step. On failure the number of samples is printed.
        QVERIFY2(std::is_sorted(seen.begin(), seen.end()), qPrintable(QString::number(seen.size())));

        Fixture plain;
        plain.load("struct_main.txt", formSection);
        plain.show();
        QCOMPARE(plain.form->windowOpacity(), 1.0);
    }

    void movingDragsTheWindow_data()
    {
        QTest::addColumn<QString>("moving");
        QTest::addColumn<QPoint>("shift");
        // The shift follows from the mouse path in the test: pressed at (10, 10) and moved to (60,
        // 40) gives (50, 30).
        QTest::newRow("moving=1") << "1" << QPoint(50, 30);
        QTest::newRow("moving=0") << "0" << QPoint(0, 0);
    }
    void movingDragsTheWindow()
    {
        QFETCH(QString, moving);
        QFETCH(QPoint, shift);
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=400\nheight=300\nmoving=" + moving
                                                     + "\n[p]\ntype=panel\nleft=20\ntop=20\nwidth=200\nheight=100\n");
        f.show();
        QWidget *panel = e->Get<TSkPanel>("p");
        const QPoint before = f.form->pos();
        // The mouse acts on a panel and not on the bare window, so dragging has to work through a
        // control that covers it.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(panel, QPoint(60, 40));
        // In the moving=1 row the panel has travelled with the window by now, so the same local
        // point lies further on across the screen. The shift stays (50, 30) only if the release
        // itself does not drag.
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(f.form->pos() - before, shift);

        // A click without movement is no drag: a movement after the release, even one that
        // reports a button held (pressed elsewhere), leaves the window where it is.
        const QPoint placed = f.form->pos();
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand to have a movement that no button caused while the left button is reported
        // as held. Had the click left a drag open, the window would jump by (85, 65), from (10,
        // 10) to (95, 75).
        QMouseEvent held(QEvent::MouseMove, QPointF(95, 75), panel->mapToGlobal(QPointF(95, 75)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &held);
        QCOMPARE(f.form->pos(), placed);
    }

    void resizingKeepsProportionsTheUserSet()
    {
        Fixture f;
        // Small enough for the screen, which would shrink a larger window when it is shown.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nhide_caption=0\nwidth=500\nheight=400\n"
                                                 "[pp]\ntype=parent_panel\nalign=left\nwidth=30%\n");
        f.show();
        e->ActivateForm();
        TParentPanel *panel = e->Get<TParentPanel>("pp");
        // 30 % of 500 is 150, the starting point for the change below.
        QCOMPARE(panel->width(), 150);
        // The user widens the panel (a splitter, say): the window keeps it as 40 %.
        SkLayout::SetBounds(panel, QRect(panel->pos(), QSize(200, panel->height())));
        f.form->resize(1600, 600);
        // 200 of 500 is 40 %, and 40 % of 1600 is 640. Keeping the described 30 % would give 480,
        // and keeping the pixels would give 200, so the three outcomes cannot be confused.
        QTRY_COMPARE(panel->width(), 640);
        QCOMPARE(panel->WidthPercent, 40);
    }

    // After the picture come the step, left, top, width and height of the bar, separated by
    // asterisks. Reading ends at the first field that is no number, and what follows keeps its
    // default: step 1 and a bar of 150 by 16 at (0, 0). In logo.bmp*7*20*y*5 the step 7 and left
    // 20 count, while the 5 is not read.
    void splashBarSteps_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<int>("step");
        QTest::newRow("all fields") << "logo.bmp*10*5*200*300*12" << QRect(5, 200, 300, 12) << 10;
        QTest::newRow("not a number") << "logo.bmp*x" << QRect(0, 0, 150, 16) << 1;
        QTest::newRow("stops at the first") << "logo.bmp*7*20*y*5" << QRect(20, 0, 150, 16) << 7;
        QTest::newRow("empty field") << "logo.bmp**5" << QRect(0, 0, 150, 16) << 1;
    }
    void splashBarSteps()
    {
        QFETCH(QString, spec);
        QFETCH(QRect, bar);
        QFETCH(int, step);
        Fixture f;
        f.writePicture("logo.bmp", QSize(320, 240), "BMP");
        // The description has no splash key, so loading does not touch the bar and the calls below
        // are the only ones that step it.
        TSkStract *e = f.load("struct_main.txt", formSection);
        e->ShowSplash(spec);
        QWidget *splash = e->SplashForm();
        QVERIFY(splash && splash->isVisible());
        // The splash window takes its size from the picture.
        QCOMPARE(splash->size(), QSize(320, 240));
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QPoint offCentre = splash->geometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY(offCentre.manhattanLength() <= 2);
        QProgressBar *progress = e->SplashBar();
        QVERIFY(progress);
        QCOMPARE(progress->geometry(), bar);
        QCOMPARE(progress->value(), 0);

        // Up by the step per object; past 100 it starts again at the step.
        int expected = 0;
        // Enough rounds to pass 100 for each step in the table: 13 for step 10, 18 for step 7 and
        // 121 for step 1.
        for (int i = 0; i < 120 / step + 1; ++i) {
            e->StepSplash();
            // With step 7 the bar reaches 98 after 14 objects; the next would make 105, so it
            // shows 7. The overshoot is not carried over.
            expected = expected + step > 100 ? step : expected + step;
            QCOMPARE(progress->value(), expected);
        }
        e->CloseSplash();
        QVERIFY(!e->SplashForm());
    }

    // The boundary written out in plain numbers: exactly 100 is still shown as a full bar, and
    // only the eleventh object starts it again at 10.
    void splashTenthObjectFillsTheBar()
    {
        Fixture f;
        f.writePicture("logo.bmp", QSize(100, 50), "BMP");
        TSkStract *e = f.load("struct_main.txt", formSection);
        e->ShowSplash("logo.bmp*10*5*200*300*12");
        for (int i = 0; i < 10; ++i)
            e->StepSplash();
        QCOMPARE(e->SplashBar()->value(), 100);
        e->StepSplash();
        QCOMPARE(e->SplashBar()->value(), 10);
    }

    void splashDuringLoading_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<int>("bar"); // the bar's value once loaded; -1: no bar
        QTest::newRow("closed when loaded") << "splash=logo.bmp*10\n" << false << -1;
        // The form, the button and the label would bring the bar to 30 at most with a step of 10,
        // so 100 can only come from the filling at the end of loading.
        QTest::newRow("splash_close_auto=0") << "splash=logo.bmp*10\nsplash_close_auto=0\n" << true << 100;
        // Without a step after the file name there is a splash window but no bar in it.
        QTest::newRow("picture only") << "splash=logo.bmp\nsplash_close_auto=0\n" << true << -1;
        QTest::newRow("JPEG, upper-case extension") << "splash=shot.JPG*10\nsplash_close_auto=0\n" << true << 100;
    }
    void splashDuringLoading()
    {
        QFETCH(QString, keys);
        QFETCH(bool, stays);
        QFETCH(int, bar);
        Fixture f;
        f.writePicture("logo.bmp", QSize(100, 50), "BMP");
        f.writePicture("shot.JPG", QSize(64, 48), "JPEG");
        // Set up before loading, since messages shown while the description is read are what it
        // has to catch.
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\n" + keys + "[a]\ntype=button\n[b]\ntype=label\n");
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(e->SplashForm() != nullptr, stays);
        // The end of loading fills the bar; the host closes the window later.
        QCOMPARE(e->SplashBar() ? e->SplashBar()->value() : -1, bar);
    }

    void splashWithoutPictureIsReported()
    {
        Fixture f;
        MessageCapture messages;
        // splash_close_auto=0 rules out automatic closing as the reason for a missing splash
        // window: with no picture to show, none is left standing.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nsplash=none.bmp*10\nsplash_close_auto=0\n[a]\ntype=button\n");
        QVERIFY(!e->SplashForm());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.at(0).contains("none.bmp"));
        QVERIFY(e->Get<TSkButton>("a")); // loading goes on
    }

    // A skin is known by its file name alone: the folder, the kind of slash and the case of
    // letters do not count. An empty name is refused.
    void addSkinOncePerFileName_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("added");
        QTest::newRow("same name") << "/course/skins/blue.qss" << false;
        QTest::newRow("other folder, other case") << "C:\\OTHER\\BLUE.QSS" << false;
        QTest::newRow("bare name") << "Blue.qss" << false;
        QTest::newRow("other file") << "/course/skins/red.qss" << true;
        QTest::newRow("empty") << "" << false;
    }
    void addSkinOncePerFileName()
    {
        QFETCH(QString, second);
        QFETCH(bool, added);
        TSkSkin skins;
        QVERIFY(skins.AddSkin("/course/skins/blue.qss"));
        QCOMPARE(skins.AddSkin(second), added);
        QCOMPARE(skins.Count(), added ? 2 : 1);
        // A search returns the path as it was first registered, even after a refused second
        // attempt, and an empty string for an unknown name.
        QCOMPARE(skins.FindSkin("BLUE.QSS"), QString("/course/skins/blue.qss"));
        QCOMPARE(skins.FindSkin("green.qss"), QString());
    }

    void skinFileRestylesTheWindow_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QColor>("toolbar");
        QTest::addColumn<QColor>("button");
        // This sheet reaches the button through the form's skin property, so the row passes only
        // if the part after the asterisk in skin=skins\Look.qss*main gets there. The border is
        // switched off because a native one could hide the background colour.
        QTest::newRow("light") << "TSkPanel[skin=\"toolbar\"] { background: #123456; }\n"
                                  "TSkForm[skin=\"main\"] QPushButton { background: #FF0000; border: none; }\n"
                               << QColor("#123456") << QColor("#FF0000");
        QTest::newRow("dark") << "TSkPanel[skin=\"toolbar\"] { background: #202020; }\n"
                                 "QPushButton { background: #00FF00; border: none; }\n"
                              << QColor("#202020") << QColor("#00FF00");
    }
    void skinFileRestylesTheWindow()
    {
        QFETCH(QString, sheet);
        QFETCH(QColor, toolbar);
        QFETCH(QColor, button);
        Fixture f;
        // Written as look.qss but named Look.qss in the description, so the file has to be found
        // whatever the case of its letters.
        f.write("skins/look.qss", sheet);
        MessageCapture messages;
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=400\nheight=300\nskin=skins\\Look.qss*main\n"
                                                 "[bar]\ntype=panel\nalign=top\nheight=40\nskin=toolbar\n"
                                                 "[plain]\ntype=panel\nalign=bottom\nheight=40\n"
                                                 "[b]\ntype=button\nmaster=bar\nleft=5\ntop=5\nwidth=60\nheight=24\n");
        QCOMPARE(messages.texts, QStringList());
        f.show();
        QCOMPARE(f.form->property("skin").toString(), QString("main"));
        QCOMPARE(e->Get<TSkPanel>("bar")->property("skin").toString(), QString("toolbar"));
        // A control without a skin key still gets a value, default, which the toolbar rule does
        // not match.
        QCOMPARE(e->Get<TSkPanel>("plain")->property("skin").toString(), QString("default"));
        // The button covers x from 5 to 64 and y from 5 to 28 in the bar, so the point (200, 30)
        // shows the bar itself.
        QCOMPARE(pixelOf(e->Get<TSkPanel>("bar"), QPoint(200, 30)), toolbar);
        QVERIFY(pixelOf(e->Get<TSkPanel>("plain"), QPoint(200, 20)) != toolbar);
        QCOMPARE(pixelOf(e->Get<TSkButton>("b"), QPoint(30, 12)), button);
    }

    // What a description says of one object outranks the window's skin for that object alone; the
    // disabled state keeps the skin's look, so a disabled control still looks disabled.
    void descriptionOutranksTheSkin()
    {
        Fixture f;
        f.write("skins/look.qss", "TSkLabel { color: #FFFFFF; }\n"
                                  "TSkLabel:disabled { color: #777777; }\n"
                                  "TParentPanel { background: #000080; }\n");
        MessageCapture messages;
        // Each pair has one object that states a colour and one that does not: timer against plain
        // for text, cream against navy for background. The font of plain names no colour, so the
        // skin's white must survive there.
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=400\nheight=300\nskin=skins\\look.qss*main\n"
                                                 "[timer]\ntype=label\nwidth=80\nheight=20\ncaption=09:59\n"
                                                 "font=DejaVu Sans Mono*13*#D64541*b\n"
                                                 "[plain]\ntype=label\ntop=30\nwidth=80\nheight=20\ncaption=x\nfont=DejaVu Sans*9\n"
                                                 "[cream]\ntype=parent_panel\ntop=60\nwidth=100\nheight=40\ncolor=#F3EFE6\n"
                                                 "[navy]\ntype=parent_panel\ntop=110\nwidth=100\nheight=40\n");
        QCOMPARE(messages.texts, QStringList());
        f.show();
        TSkLabel *timer = e->Get<TSkLabel>("timer");
        // Read after the window is shown, because Qt puts a style sheet's colours into the palette
        // when it polishes the widget.
        QCOMPARE(timer->palette().color(QPalette::WindowText), QColor("#D64541"));
        QCOMPARE(timer->font().bold(), true);
        QCOMPARE(e->Get<TSkLabel>("plain")->palette().color(QPalette::WindowText), QColor("#FFFFFF"));
        QCOMPARE(pixelOf(e->Get<TParentPanel>("cream"), QPoint(50, 20)), QColor("#F3EFE6"));
        QCOMPARE(pixelOf(e->Get<TParentPanel>("navy"), QPoint(50, 20)), QColor("#000080"));
        // The description's colour must not reach the disabled state: the label has to turn from
        // #D64541 to the skin's #777777.
        timer->setEnabled(false);
        QCOMPARE(timer->palette().color(QPalette::Disabled, QPalette::WindowText), QColor("#777777"));
    }

    // A window opened from a skinned one is its child; it must not wear its owner's skin.
    void windowWithoutSkinKeepsItsOwnLook()
    {
        Fixture f;
        f.write("skins/dark.qss", "TSkLabel { color: #E8ECF3; }\nTSkPanel { background: #13161C; }\n");
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=300\nheight=200\nskin=skins\\dark.qss*main\n"
                                                 "[l]\ntype=label\ncaption=main\n");
        f.show();
        QCOMPARE(e->Get<TSkLabel>("l")->palette().color(QPalette::WindowText), QColor("#E8ECF3"));

        // Declared after the fixture, so it is destroyed before the form that is its parent. The
        // other order would have the parent delete an object on the stack.
        TfrmFORM child(f.form.get());
        f.write("struct_gallery.txt", "[frmGallery]\ntype=form\nwidth=300\nheight=200\n"
                                      "[heading]\ntype=label\ncaption=Галерея\n"
                                      "[p]\ntype=parent_panel\ntop=40\nwidth=100\nheight=40\n");
        // The second window has an engine of its own, loaded by hand, since the fixture's load
        // works on the fixture's form.
        TSkStract gallery(&child, "struct_gallery.txt");
        gallery.LoadDescription();
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        // With no skin of its own the label must have the application's text colour, not the light
        // one made for the owner's dark background.
        QCOMPARE(gallery.Get<TSkLabel>("heading")->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::WindowText));
        QVERIFY(pixelOf(gallery.Get<TParentPanel>("p"), QPoint(50, 20)) != QColor("#13161C"));
        // The owner keeps its skin, on its pages.
        QVERIFY(!f.form->Pages->styleSheet().isEmpty());
    }

    // A screen reader names every control from its caption or hint; Tab goes in creation order.
    void screenReaderNamesAndTabOrder()
    {
        Fixture f;
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[print]\ntype=sp_button\ncaption=Печать\nhint=Напечатать страницу\nwidth=80\nheight=24\n"
                                                       "[min]\ntype=sp_button\nleft=90\nwidth=30\nheight=24\nhint=Свернуть\n"
                                                       "[ok]\ntype=button\nleft=130\nwidth=60\nheight=24\ncaption=OK\n"
                                                       "[toc]\ntype=tree_ex\ntop=40\nwidth=150\nheight=100\n"
                                                       "[list]\ntype=list_box\nleft=160\ntop=40\nwidth=150\nheight=100\n"
                                                       "[status]\ntype=label\ntop=150\nwidth=100\nheight=20\ncaption=Готово\n");
        f.show();
        // Each entry holds the object, its name and its description as read out. The name is the
        // caption, or else the hint, or else the object's own name, as with toc. The description
        // is the hint, which is why min has the same text twice.
        const QList<std::tuple<QString, QString, QString>> expected{
            {"print", "Печать", "Напечатать страницу"}, {"min", "Свернуть", "Свернуть"}, {"ok", "OK", ""},
            {"toc", "toc", ""}, {"list", "list", ""}, {"status", "Готово", ""}};
        for (const auto &[name, accessibleName, description] : expected) {
            auto *widget = qobject_cast<QWidget *>(e->GetControl(name));
            QVERIFY(widget);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), accessibleName);
            QCOMPARE(face->text(QAccessible::Description), description);
        }
        // A caption that changes is read as it is now.
        e->Get<TSkLabel>("status")->setText("Проверено");
        QCOMPARE(QAccessible::queryAccessibleInterface(e->Get<TSkLabel>("status"))->text(QAccessible::Name), QString("Проверено"));

        f.form->activateWindow();
        // Keyboard focus needs an active window; without it focusWidget() could be null when the
        // loop uses it.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        e->Get<TSkSpeedButton>("print")->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Four steps from print visit the remaining controls in the order of their sections. The
        // label takes no part, although it has a name for the reader.
        for (int i = 0; i < 4; ++i) {
            // Each key goes to whatever has the focus at that moment, so a wrong turn shows in all
            // later entries.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, QStringList({"print", "min", "ok", "toc", "list"}));
    }

    // A skin that styles the drop-down part away gets the box's own arrow, not an empty corner.
    void comboBoxArrowUnderASkin_data()
    {
        // The text is pasted into the combo box's rule. Both rows hide the native drop-down part,
        // and only the first asks for the box's own arrow.
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("arrow");
        QTest::newRow("own arrow") << "qproperty-ownArrow: 1;" << true;
        QTest::newRow("none") << "" << false;
    }
    void comboBoxArrowUnderASkin()
    {
        QFETCH(QString, own);
        QFETCH(bool, arrow);
        Fixture f;
        f.write("skins/p.qss", "TSkComboBox { " + own + " background: #FFFFFF; color: #2B3A55; border: 1px solid #C9BFAE; }\n"
                               "TSkComboBox::drop-down { border: none; background: transparent; width: 16px; }\n");
        f.write("zoom.txt", "100%\n75%\n");
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=300\nheight=100\nskin=skins\\p.qss*preview\n"
                                                 "[zoom]\ntype=combo_box\nleft=10\ntop=10\nwidth=110\nheight=26\nload=zoom.txt\n");
        f.show();
        QWidget *box = qobject_cast<QWidget *>(e->GetControl("zoom"));
        QVERIFY(box);
        const QImage shot = box->grab().toImage();
        int dark = 0;
        // Looks only at the 16 pixels of the drop-down part, less a margin for the border: for a
        // box of 110 by 26 that is columns 94 to 107 and rows 4 to 21. The item's text stands at
        // the left and stays out of the count.
        for (int x = shot.width() - 16; x < shot.width() - 2; ++x)
            for (int y = 4; y < shot.height() - 4; ++y)
                dark += qGray(shot.pixel(x, y)) < 140;
        // The text colour #2B3A55 has a grey value of 57, the border 191 and the background 255,
        // so the limit of 140 counts only strokes in the text colour. A few stray dark pixels are
        // not taken for an arrow.
        QCOMPARE(dark > 3, arrow);
    }

    void controlSkinFileIsItsOwn()
    {
        Fixture f;
        f.write("big.qss", "QPushButton { background: #0000FF; border: none; }\n");
        MessageCapture messages;
        // For a control the skin's name comes first and the file second, the reverse of the form's
        // key. The three buttons name a new file, the same file in other case, and a file that
        // does not exist.
        TSkStract *e = f.load("struct_main.txt", formSection
                                                     + "[b1]\ntype=button\nwidth=60\nheight=24\nskin=big*big.qss\n"
                                                       "[b2]\ntype=button\ntop=30\nwidth=60\nheight=24\nskin=big*BIG.QSS\n"
                                                       "[b3]\ntype=button\ntop=60\nwidth=60\nheight=24\nskin=big*none.qss\n");
        f.show();
        QCOMPARE(messages.texts, QStringList()); // a missing skin file is no error
        QCOMPARE(pixelOf(e->Get<TSkButton>("b1"), QPoint(30, 12)), QColor("#0000FF"));
        // The file is registered once: the second control naming it gets no sheet of its own.
        QVERIFY(e->Get<TSkButton>("b2")->styleSheet().isEmpty());
        QVERIFY(pixelOf(e->Get<TSkButton>("b2"), QPoint(30, 12)) != QColor("#0000FF"));
        QVERIFY(e->Get<TSkButton>("b3")->styleSheet().isEmpty());
        // A control's skin file must not spread to the window, where it would restyle the other
        // buttons too.
        QVERIFY(f.form->styleSheet().isEmpty());
    }

    void skinFromTheArchive()
    {
        Fixture f;
        const QString archive = f.dir.filePath("interface.dat");
        // The sheet exists only inside the archive and is stored under the same backslash path
        // that the description uses, so a plain file cannot satisfy the test.
        WriteTestArchive(archive, {{"skins\\packed.qss", "TSkPanel { background: #445566; }\n"}}, true);
        QVERIFY(OpenCourseArchive(course, archive));
        // The form must know its course before loading, because the skin is looked up while the
        // description is read.
        SetContentOf(f.form.get(), &course);
        TSkStract *e = f.load("struct_main.txt", "[frm]\ntype=form\nwidth=200\nheight=100\nskin=skins\\packed.qss\n"
                                                 "[p]\ntype=panel\nalign=client\n");
        f.show();
        QCOMPARE(pixelOf(e->Get<TSkPanel>("p"), QPoint(10, 10)), QColor("#445566"));
        // The course outlives this test, but its archive lies in the fixture's directory, so it is
        // closed before the fixture goes.
        course.close();
    }
};

// Supplies a main function with a QApplication, which widgets need. The generated file included
// below holds the meta-object code that Q_OBJECT requires for a class defined in a source file.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
