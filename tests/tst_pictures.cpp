// Pictures: fitting into the parent and refitting on resize, the commands of images, saving and
// printing, the picture window's caption and saving, and the image strip's page, selection,
// hints and thumbnails served from the archive.
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "skButton.h"
#include "skForm.h"
#include "skHTML.h"
#include "skImage.h"
#include "skListImg.h"
#include "skUseStract.h"
#include "servedcourse.h"
#include "testsupport.h"
#include "StretchPicture.h"
#include "appwindowsrecorder.h"
#include "gPack.h"
#include "uContentOf.h"
#include "uHtmlViewer.h"
#include "uPaths.h"
#include "uSettings.h"
#include "uPicture.h"
#include "uSchemeHandler.h"
#include "uTextCodec.h"
#include "uViewPic.h"

namespace {
// The course these tests read, and the pages of it the views are served.
TTestCourse course;
// Takes the course declared above it. Objects of one file are built in order of declaration, so
// the course must stay first.
TServedCourse served(course);
} // namespace

namespace {

// The fill is needed because a new QImage has undefined content. One plain colour also lets a test
// recognise the picture after a save.
QByteArray jpegOf(QSize size, QColor color = Qt::blue)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return CompressJpeg(image, 90);
}

// The first value of the JPEG's first quantisation table (the luminance one); -1 without one.
int firstLuminanceStep(const QByteArray &jpeg)
{
    // FF DB is the marker that opens a quantisation table in a JPEG file.
    const qsizetype table = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (table < 0 || table + 5 >= jpeg.size())
        return -1;
    // The cast keeps values above 127 from turning negative where char is signed.
    return quint8(jpeg.at(table + 5)); // marker, two length bytes, precision and table number
}

// A page that the image's parent stands in for, in a program folder of its own.
class Fixture {
public:
    // The folder member is ready before this body runs, though it is declared below. With the
    // program folder set to it, "pics\big.jpg" means a real picture of 400 x 300.
    Fixture()
    {
        SetProgramFolder(dir.path());
        WriteTestFile(dir.filePath(QStringLiteral("pics/big.jpg")), jpegOf(QSize(400, 300)));
    }
    // Deleted with its content when the fixture goes out of scope at the end of a test.
    QTemporaryDir dir;
};

// The items of the strip in program-folder form: "/folder/pics/x.jpg", lower case.
QString full(const QString &name)
{
    // The strip stores names in this form, so the expected values have to be lowered as well,
    // folder included.
    return (ProgramFolder() + name).toLower();
}

} // namespace

// There is no cleanup slot, so a test that needs a program folder sets its own, mostly through a
// Fixture that must come first. Controls are created as children of a page on the stack and are
// deleted with it. Tests that touch process-wide state, such as environment variables or the
// shared course, put it back themselves, before their checks where a failure would otherwise skip
// it.
class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void samePictureNameIsNotReadAgain()
    {
        Fixture f;
        MessageCapture messages;
        QWidget page;
        // The picture may use the parent's width less 2. Here that is 200, so 400 x 300 shrinks to
        // 200 x 150.
        page.resize(202, 1000);
        TSkForm form;
        TSkStract engine(&form, QStringLiteral("x.txt"));
        auto *image = new TSkImage(&page);
        // Scaling is switched on before the load, so the picture is fitted as it is read.
        image->SetKey(engine, QStringLiteral("scale"), QStringLiteral("1"));
        image->SetKey(engine, QStringLiteral("load"), QStringLiteral("pics\\big.jpg"));
        // The Orig fields keep the size from the file, not the fitted one.
        QCOMPARE(image->OrigWidth, 400);
        QCOMPARE(image->OrigHeight, 300);

        // How a picture fits is the controls' table; here, the same name again does not read the
        // file: with the file gone nothing is reported and the fitted picture stays.
        QFile::remove(f.dir.filePath(QStringLiteral("pics/big.jpg")));
        image->SetPicture(QStringLiteral("pics\\big.jpg"));
        // A second read would have failed on the missing file and left a message here.
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(image->Picture().size(), QSize(200, 150));
    }

    void resizeRefitsOnlyWhenNeeded()
    {
        Fixture f;
        QWidget page;
        // Leaves 200 for the picture, which gives the 200 x 150 checked below.
        page.resize(202, 1000);
        auto *image = new TSkImage(&page);
        page.show(); // hidden widgets get their resize events only when shown
        image->Scale = true;
        image->SetPicture(QStringLiteral("pics/big.jpg"));
        QCOMPARE(image->size(), QSize(200, 150));

        // Unscaled the picture fits a parent of 402: no refit is needed.
        page.resize(402, 1000);
        QVERIFY(!image->NeedsRescale());
        // 302 leaves 300 for a picture 400 wide, so it has to be fitted again.
        page.resize(302, 1000);
        QVERIFY(image->NeedsRescale());
        image->resize(image->width() + 1, image->height()); // the control's own resize refits and centres
        QCOMPARE(image->Picture().size(), QSize(300, 225));
        QCOMPARE(image->size(), QSize(300, 225));
        // Centred in the parent: (302 - 300) / 2 = 1 across, and (1000 - 225) / 2 = 387 down in
        // whole numbers.
        QCOMPARE(image->pos(), QPoint(1, (1000 - 225) / 2));
        QVERIFY(!image->NeedsRescale());
        // A hidden image asks for no refit, although 150 would be far too narrow for it.
        image->hide();
        page.resize(152, 1000);
        QVERIFY(!image->NeedsRescale());
    }

    void suspendAndResumeScale()
    {
        Fixture f;
        QWidget page;
        page.resize(202, 1000);
        auto *image = new TSkImage(&page);
        image->Scale = true;
        // Suspending turns Scale off and notes that it was on; resuming goes by that note.
        image->SuspendScale();
        QVERIFY(!image->Scale);
        QVERIFY(image->ScaleSuspended);
        image->ResumeScale();
        QVERIFY(image->Scale);
        QVERIFY(!image->ScaleSuspended);
        // Resuming twice changes nothing.
        image->Scale = false;
        // The note is already used up, so a scale switched off by hand stays off.
        image->ResumeScale();
        QVERIFY(!image->Scale);
    }

    void stretchKeepsTheTargetSize()
    {
        // One palette colour fills the source, so its pixels hold an index and not red itself. The
        // result shows that the palette was applied.
        QImage source(4, 4, QImage::Format_Indexed8);
        source.setColorCount(1);
        source.setColor(0, qRgb(255, 0, 0));
        source.fill(0);
        // The target has other proportions than the source: the picture must be stretched into 9 x
        // 3 and must not change that size.
        QImage target(9, 3, QImage::Format_RGB32);
        StretchBitmap(source, target, 1);
        QCOMPARE(target.size(), QSize(9, 3));
        QCOMPARE(QColor(target.pixel(4, 1)), QColor(Qt::red));
    }

    void imageCommandsThroughTheEngine()
    {
        Fixture f;
        MessageCapture messages;
        // The engine builds its controls from this description, and the section name, here pic, is
        // the name under which commands and Get find the control.
        WriteTestFile(f.dir.filePath(QStringLiteral("struct_main.txt")),
                      EncodeText(QStringLiteral("[frm]\ntype=form\nwidth=600\nheight=400\n"
                                                "[pic]\ntype=image\nwidth=10\nheight=10\n")));
        TfrmFORM form;
        TSkStract engine(&form, QStringLiteral("struct_main.txt"));
        engine.LoadDescription();
        TSkImage *image = engine.Get<TSkImage>(QStringLiteral("pic"));
        QVERIFY(image);
        // Parts of a command are separated by '*': the command, the control, then the argument.
        engine.ExecuteCommandString(QStringLiteral("img_load*pic*pics\\big.jpg"));
        QCOMPARE(image->FileName, QStringLiteral("pics\\big.jpg"));
        // Without a scale key the loaded picture keeps its own size, whatever width and height the
        // description gave.
        QCOMPARE(image->Picture().size(), QSize(400, 300));
        engine.ExecuteCommandString(QStringLiteral("img_visible*pic*0"));
        QVERIFY(image->isHidden());
        // A missing third part means visible.
        engine.ExecuteCommandString(QStringLiteral("img_visible*pic"));
        QVERIFY(!image->isHidden());

        // Takes the place of the application's windows and notes what would have been opened or
        // printed.
        AppWindowsRecorder windows;
        engine.SetAppWindows(&windows);
        engine.ExecuteCommandString(QStringLiteral("img_print*pic"));
        // The recorder is declared after the engine and so destroyed before it; the engine must
        // not keep pointing at it.
        engine.SetAppWindows(nullptr);
        // value(0) gives an empty list when nothing was printed, so the comparison fails cleanly
        // instead of stopping the program.
        const QStringList printed = windows.pages.value(0);
        QCOMPARE(windows.sources, QList<QWidget *>{image});
        // The printed page is a single image tag, with the program folder put before the name as
        // it was loaded.
        QCOMPARE(printed, QStringList{QStringLiteral("<img src=\"") + ProgramFolder() + QStringLiteral("pics\\big.jpg\">")});
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
    }

    void saveAsJpegWritesQuality90()
    {
        Fixture f;
        QWidget page;
        auto *image = new TSkImage(&page);
        image->SetPicture(QStringLiteral("pics\\big.jpg"));
        const QString target = f.dir.filePath(QStringLiteral("out.jpg"));
        QVERIFY(image->SaveJpegTo(target));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // Quality 90 scales the standard luminance table by a fifth: its first step 16 becomes 3
        // (quality 75 would give 8, 100 would give 1).
        QCOMPARE(firstLuminanceStep(bytes), 3);
        // Decoded again to make sure the file is a whole picture and not just a good header.
        const QImage back = QImage::fromData(bytes, "JPEG");
        QCOMPARE(back.size(), QSize(400, 300));
        const QColor centre = back.pixelColor(200, 150);
        // JPEG loses a little, so nearly pure blue is enough.
        QVERIFY2(centre.blue() > 240 && centre.red() < 16 && centre.green() < 16, qPrintable(centre.name()));

        // Started after the good save, so that the one message counted belongs to the failed one.
        MessageCapture messages;
        QVERIFY(!image->SaveJpegTo(f.dir.filePath(QStringLiteral("no/such/folder/out.jpg"))));
        QCOMPARE(messages.texts.size(), 1);
    }

    void wallpaperSaysWhenTheDesktopCannotBeSet_data()
    {
        QTest::addColumn<QByteArray>("toolExit");
        QTest::addColumn<QByteArray>("desktop");
        QTest::newRow("the desktop refuses") << QByteArray("1") << QByteArray("GNOME");
        // The tool stores the key, but no desktop that draws it runs.
        QTest::newRow("bare window manager") << QByteArray("0") << QByteArray("openbox");
    }

    void wallpaperSaysWhenTheDesktopCannotBeSet()
    {
        QFETCH(QByteArray, toolExit);
        QFETCH(QByteArray, desktop);
        Fixture f;
        // The desktop's settings tool is one of the test's own.
        const QString tools = f.dir.filePath(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(tools));
        const QString tool = QDir(tools).filePath(QStringLiteral("gsettings"));
        WriteTestFile(tool, "#!/bin/sh\nexit " + toolExit + "\n");
        // A script without the execute permission could not be started at all.
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        const QByteArray oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // The search path holds just the test's folder, so the system's own gsettings cannot run
        // and change a real desktop. The script still works because it names /bin/sh in full.
        qputenv("PATH", QFile::encodeName(tools));
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        MessageCapture messages;
        const bool installed = InstallWallpaper(course, QStringLiteral("pics\\big.jpg"), QStringLiteral("wallp.bmp"));
        // Put back before the checks, since a failing one returns at once and later tests would
        // inherit the changed environment.
        qputenv("PATH", path);
        qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
        // In both rows the caller is told of the failure and the pupil gets exactly one message.
        QVERIFY(!installed);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains(QStringLiteral("фоном рабочего стола")));
        // Kept in the per-user data folder all the same.
        const QString kept = AddBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("wallp.bmp");
        QVERIFY2(QFile::exists(kept), qPrintable(messages.texts.first()));
        QVERIFY(messages.texts.first().contains(kept));
        // The copy lies outside the fixture's folder and is not removed with it.
        QFile::remove(kept);
    }

    // Saving a picture starts in the user's pictures folder, made when missing, then where the
    // pupil saved last; never in the program's folder.
    void pictureSaveFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Qt derives the pictures folder from HOME, which moves it into the temporary one.
        qputenv("HOME", QFile::encodeName(home.path()));
        // The user's folder settings are looked up under this variable; left set, it could lead
        // back to the real pictures folder.
        qunsetenv("XDG_CONFIG_HOME");
        // A settings file of its own starts without a remembered folder.
        SetSettingsFile(home.filePath(QStringLiteral("settings.ini")));
        const QString first = PictureSaveFolder();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString saved = home.filePath(QStringLiteral("work/mountain.jpg"));
        QDir().mkpath(home.filePath(QStringLiteral("work")));
        // Given the full name of the saved file; what is remembered is its folder, work.
        RememberPictureSaveFolder(saved);
        const QString next = PictureSaveFolder();
        // Removes the remembered folder to see that the next question falls back to the pictures
        // folder.
        QDir(home.filePath(QStringLiteral("work"))).removeRecursively();
        const QString gone = PictureSaveFolder(); // the folder saved into last is no more
        // All answers are collected by now, so the environment can be restored before the first
        // check.
        qputenv("HOME", oldHome);
        // If the variable was not set before, it stays unset.
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        SetSettingsFile(QString());
        // Confirms that the redirection worked; otherwise the checks below would speak about the
        // real home.
        QVERIFY(pictures.startsWith(home.path()));
        QCOMPARE(QDir(first).absolutePath(), QDir(pictures).absolutePath());
        // Asking for the folder has also created it.
        QVERIFY(QFileInfo(pictures).isDir());
        QCOMPARE(QDir(next).absolutePath(), QDir(home.filePath(QStringLiteral("work"))).absolutePath());
        QCOMPARE(QDir(gone).absolutePath(), QDir(pictures).absolutePath());
    }

    void pictureWindowCaptionAndSaving()
    {
        Fixture f;
        MessageCapture messages;
        // The caption lies beside the picture, under the same name with the ending .cap, and its
        // first line is the one used.
        WriteTestFile(f.dir.filePath(QStringLiteral("pics/big.cap")), EncodeText(QStringLiteral("Большая картина\r\nвторая строка")));
        QCOMPARE(TfrmViewPic::PictureCaption(course, ProgramFolder() + QStringLiteral("pics\\big.jpg")), QStringLiteral("Большая картина"));
        // A picture without a caption file gives an empty caption.
        QCOMPARE(TfrmViewPic::PictureCaption(course, ProgramFolder() + QStringLiteral("pics\\none.jpg")), QString());

        // Without its description the window still knows its picture and its caption.
        TfrmViewPic window;
        // The title before a picture is shown.
        QCOMPARE(window.windowTitle(), QStringLiteral("Увеличенное изображение"));
        // The picture name is relative to the page: one step up from pages, then into pics. The
        // page itself need not exist.
        window.ShowImage(ProgramFolder() + QStringLiteral("pages\\a.htm"), QStringLiteral("..\\pics\\big.jpg"));
        QCOMPARE(window.PicFile, QStringLiteral("..\\pics\\big.jpg"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Большая картина"));

        const QString target = f.dir.filePath(QStringLiteral("copy.jpg"));
        QVERIFY(window.SaveTo(target));
        QFile copy(target), original(f.dir.filePath(QStringLiteral("pics/big.jpg")));
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        // The copy is equal byte for byte, so the picture is not compressed a second time.
        QCOMPARE(copy.readAll(), original.readAll());

        TActionRequest other;
        other.Action = QStringLiteral("hello*world");
        window.ViewPicCommand(other);
        // An unknown action is reported by the part before '*'. As this is the sole message, the
        // missing description and caption passed without one.
        QCOMPARE(messages.texts, QStringList{QStringLiteral("hello")});
    }

    void pictureWindowSizesToThePicture()
    {
        Fixture f;
        MessageCapture messages;
        // The view named html comes from this description, so ShowImage has a page to fill.
        QFile::copy(DemoPath(QStringLiteral("struct_viewpic.txt")), f.dir.filePath(QStringLiteral("struct_viewpic.txt")));
        WriteTestFile(f.dir.filePath(QStringLiteral("pics/huge.jpg")), jpegOf(QSize(3000, 2000)));
        const QString base = ProgramFolder() + QStringLiteral("pages\\a.htm");
        {
            TfrmViewPic window;
            // On failure the collected messages tell why the description made no view.
            QVERIFY2(window.html, qPrintable(messages.texts.join(u'\n')));
            window.ShowImage(base, QStringLiteral("../pics/big.jpg"));
            // Both sides go through DiskName because the resolved name may mix separators.
            QCOMPARE(DiskName(window.ResolvedPicture), DiskName(f.dir.filePath(QStringLiteral("pics/big.jpg"))));
            // Sized from the picture before it is shown: the page holds the picture and the body's
            // margins of 8, the window adds its buttons.
            const QSize sized = window.size();
            // The size noted above is compared with the one after showing, so a window that jumps
            // on opening fails.
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QSize chrome = window.size() - window.html->size();
            // The description's min_width keeps its row of buttons whole.
            QCOMPARE(window.minimumSize(), (QSize(400 + 16 + 1, 300 + 16 + 1) + chrome).expandedTo(QSize(520, 0)));
            // The picture's part is 400 + 16 + 1 by 300 + 16 + 1, that is 417 x 317 plus the
            // buttons; a total width under 520 is raised to 520.
            QCOMPARE(sized, window.minimumSize());
            QVERIFY(!(window.windowState() & Qt::WindowMaximized));
            QVERIFY(!window.Scaled);
        }
        {
            // Larger than the screen: scaled down into its free area, the aspect kept, in a window
            // with its frame and buttons; the zoom shows it at its own size and back.
            TfrmViewPic window;
            window.ShowImage(base, QStringLiteral("../pics/huge.jpg"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The free area leaves out panels and docks, and the frame counts as part of the
            // window.
            const QRect free = window.screen()->availableGeometry();
            QVERIFY2(free.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
            QVERIFY(!(window.windowState() & Qt::WindowMaximized));
            QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
            QVERIFY(window.Scaled);
            // 3000 x 2000 in the view less its margins: one side fills it, the other follows.
            const QSize page = window.html->size() - QSize(16, 16);
            // Asks the page itself for the size as drawn. While there is no proper answer it
            // returns an invalid size of -1 x -1, which fitted() refuses, so the check is tried
            // again.
            const auto shown = [&] {
                const QVariantList size = window.html->Viewer()
                                              ->RunScriptNow(QStringLiteral("[document.images[0].width, document.images[0].height]"))
                                              .toList();
                return size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
            };
            // Neither side may exceed the page and one must come within 2 pixels of it. The last
            // term tests 3:2 with room for rounding: 900 x 600 gives 1800 - 1800 = 0.
            const auto fitted = [&] {
                const QSize s = shown();
                return s.width() <= page.width() && s.height() <= page.height()
                       && (s.width() >= page.width() - 2 || s.height() >= page.height() - 2) && qAbs(s.width() * 2 - s.height() * 3) <= 3;
            };
            // The page is laid out some time after the window appears, so the check repeats until
            // it holds or time runs out.
            QTRY_VERIFY2(fitted(), qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(shown().width()).arg(shown().height())
                                                  .arg(page.width()).arg(page.height())));
            TActionRequest zoom;
            zoom.Action = QStringLiteral("zoom");
            // The same action switches both ways, first to the picture's own size and then back to
            // the fitted one.
            window.ViewPicCommand(zoom);
            QVERIFY(window.FullSize);
            QTRY_COMPARE(shown(), QSize(3000, 2000));
            window.ViewPicCommand(zoom);
            QTRY_VERIFY(fitted());
        }
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
    }

    // A view the engine makes opens picture links in the picture window of the application the
    // engine was given; without one it opens none.
    void pictureLinksOpenThePictureWindow()
    {
        Fixture f;
        WriteTestFile(f.dir.filePath(QStringLiteral("struct_main.txt")),
                      EncodeText(QStringLiteral("[frm]\ntype=form\nwidth=600\nheight=400\n[html]\ntype=html\n")));
        TfrmFORM form;
        TSkStract engine(&form, QStringLiteral("struct_main.txt"));
        engine.LoadDescription();
        TSkHtml *view = engine.Get<TSkHtml>(QStringLiteral("html"));
        QVERIFY(view);
        // Sent while the engine has no windows: this one must open nothing, and may not be
        // delivered later either.
        emit view->pictureRequested(QStringLiteral("pages\\a.htm"), QStringLiteral("pics/big.jpg"));
        AppWindowsRecorder windows;
        engine.SetAppWindows(&windows);
        emit view->pictureRequested(QStringLiteral("pages\\a.htm"), QStringLiteral("pics/big.jpg"));
        // One pair of page and picture, so just the second signal arrived.
        QCOMPARE(windows.pictures, (QStringList{QStringLiteral("pages\\a.htm"), QStringLiteral("pics/big.jpg")}));
    }

    void stripPageOfThreeItems()
    {
        Fixture f;
        // A line reads thumbnail=picture;hint. T2 is in upper case to show that names are lowered.
        WriteTestFile(f.dir.filePath(QStringLiteral("strip.txt")),
                      EncodeText(QStringLiteral("pics\\t1.jpg=pics\\p1.jpg;Первая\r\npics\\T2.jpg=pics\\p2.jpg;Вторая\r\n"
                                                "pics\\t3.jpg=pics\\p3.jpg;Третья")));
        QWidget page;
        auto *strip = new TSkListImg(&page);
        auto *prev = new TSkButton(&page);
        auto *next = new TSkButton(&page);
        // The buttons are linked before loading, so that the strip can enable and disable them as
        // the selection moves.
        strip->PrevButton = prev;
        strip->NextButton = next;
        strip->LoadFile(QStringLiteral("strip.txt"));
        QCOMPARE(strip->ItemCount(), 3);
        // Stored the other way round than in the file, with the picture as the key and the
        // thumbnail as its value.
        QCOMPARE(strip->Thumbs.at(1), full(QStringLiteral("pics\\p2.jpg")) + u'=' + full(QStringLiteral("pics\\t2.jpg")));
        QCOMPARE(strip->Hints.at(2), full(QStringLiteral("pics\\p3.jpg")) + QStringLiteral("=Третья"));

        strip->SelectIndex(1);
        // The middle item has neighbours on both sides.
        QVERIFY(prev->isEnabled());
        QVERIFY(next->isEnabled());
        const QString folder = ProgramFolder();
        // The cell of an item that is not selected: a white frame and a link to the picture. The
        // program folder stands before a thumbnail name that already contains it;
        // archivedThumbnailsShow checks that such a source still loads.
        const auto white = [&](int i) {
            return QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
                                  "bordercolor=\"#FFFFFF\"><tr><td><a href=\"%1\"><img src=\"%2\"></a></td></tr></table>")
                .arg(full(QStringLiteral("pics\\p%1.jpg").arg(i)), folder + full(QStringLiteral("pics\\t%1.jpg").arg(i)));
        };
        // The selected item, here the second, gets a red frame and no link.
        const QStringList expected = {
            QStringLiteral("<html>"), QStringLiteral("<head></head>"),
            QStringLiteral("<body Link=FFFFFF leftMargin=0 topMargin=1 rigthMargin=0>"),
            QStringLiteral("<table border=\"0\"><tr>"),
            QStringLiteral("<td>"), white(1), QStringLiteral("</td>"),
            QStringLiteral("<td>"),
            QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
                           "bordercolor=\"#FF0000\"><tr><td><img src=\"")
                + folder + full(QStringLiteral("pics\\t2.jpg")) + QStringLiteral("\"></td></tr></table>"),
            QStringLiteral("</td>"),
            QStringLiteral("<td>"), white(3), QStringLiteral("</td>"),
            QStringLiteral("</tr></table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
        // Compared line by line, so even the two blanks before bordercolor in the white cells
        // count.
        QCOMPARE(strip->PageLines(), expected);

        strip->SelectIndex(0);
        QVERIFY(!prev->isEnabled());
        QVERIFY(next->isEnabled());
        strip->SelectIndex(7); // outside the strip: nothing
        // An index outside the strip leaves the last good selection in place.
        QCOMPARE(strip->CurIndex, 0);
    }

    void stripArrowsAndCommands()
    {
        Fixture f;
        WriteTestFile(f.dir.filePath(QStringLiteral("strip.txt")),
                      EncodeText(QStringLiteral("t1.jpg=p1.jpg;a\r\nt2.jpg=p2.jpg;b\r\nt3.jpg=p3.jpg;c")));
        QWidget page;
        auto *strip = new TSkListImg(&page);
        // The selected picture's name is added to this action after another '*'.
        strip->Action = QStringLiteral("img_load*big");
        // With these names set the arrows are drawn in the page itself, each as a link or, at its
        // end of the strip, as a dead picture.
        strip->PrevGif = QStringLiteral("prev.gif");
        strip->PrevGifOff = QStringLiteral("prev_off.gif");
        strip->NextGif = QStringLiteral("next.gif");
        strip->NextGifOff = QStringLiteral("next_off.gif");
        QStringList sent;
        // Gathers the commands in the order the strip sends them.
        QObject::connect(strip, &TSkListImg::commandRequested, [&sent](const TActionRequest &action) { sent << action.Action; });
        strip->LoadFile(QStringLiteral("strip.txt"));

        // Right after loading nothing carries the red frame.
        QVERIFY(!strip->PageLines().join(u'\n').contains(QStringLiteral("#FF0000")));

        // A click on a thumbnail arrives as the full name of its picture.
        strip->CommandFromView(full(QStringLiteral("p1.jpg")));
        QCOMPARE(sent, QStringList{QStringLiteral("img_load*big*") + full(QStringLiteral("p1.jpg"))});
        // The first item is selected, so the left arrow is off and carries no link.
        QVERIFY(strip->PageLines().contains(QStringLiteral("<td><img src=\"prev_off.gif\"></td>")));
        QVERIFY(strip->PageLines().contains(QStringLiteral("<td><a href=\"$next\"><img src=\"next.gif\" Active></a></td>")));

        sent.clear();
        // From p1 this goes to p2, and the first Right to p3. The second Right has nowhere to go
        // but still sends p3 again.
        strip->CommandFromView(QStringLiteral("next"));
        strip->StripKeyDown(Qt::Key_Right);
        strip->StripKeyDown(Qt::Key_Right); // at the end: the last item once more
        QCOMPARE(sent, QStringList({QStringLiteral("img_load*big*") + full(QStringLiteral("p2.jpg")),
                                    QStringLiteral("img_load*big*") + full(QStringLiteral("p3.jpg")),
                                    QStringLiteral("img_load*big*") + full(QStringLiteral("p3.jpg"))}));
        QVERIFY(strip->PageLines().contains(QStringLiteral("<td><img src=\"next_off.gif\"></td>")));
        QVERIFY(strip->PageLines().contains(QStringLiteral("<td><a href=\"$prev\"><img src=\"prev.gif\" Active></a></td>")));

        sent.clear();
        strip->StripKeyDown(Qt::Key_Left);
        QCOMPARE(sent, QStringList{QStringLiteral("img_load*big*") + full(QStringLiteral("p2.jpg"))});

        // A name not in the list: index 0, and no item framed.
        strip->SelectByName(QStringLiteral("nothing"));
        QCOMPARE(strip->CurIndex, 0);
        QVERIFY(!strip->PageLines().join(u'\n').contains(QStringLiteral("#FF0000")));

        strip->HoverLink(full(QStringLiteral("p2.jpg")));
        QCOMPARE(strip->HoverHint(), QStringLiteral("b"));
        // An override cursor applies to the whole application, which is why leaving the link must
        // take it away again.
        QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::BitmapCursor);
        strip->HoverLink(QString());
        QCOMPARE(strip->HoverHint(), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    void stripButtonsStepTheSelection()
    {
        Fixture f;
        WriteTestFile(f.dir.filePath(QStringLiteral("strip.txt")), EncodeText(QStringLiteral("t1.jpg=p1.jpg;a\r\nt2.jpg=p2.jpg;b")));
        QWidget page;
        auto *strip = new TSkListImg(&page);
        auto *next = new TSkButton(&page);
        strip->NextButton = next;
        QStringList sent;
        QObject::connect(strip, &TSkListImg::commandRequested, [&sent](const TActionRequest &action) { sent << action.Action; });
        strip->LoadFile(QStringLiteral("strip.txt"));
        // The strip has two items, so one step reaches the end and switches the button off.
        strip->ButtonClick(next);
        QCOMPARE(strip->CurIndex, 1);
        // With no Action set, the command is the bare picture name.
        QCOMPARE(sent, QStringList{full(QStringLiteral("p2.jpg"))});
        QVERIFY(!next->isEnabled());
        strip->ButtonClick(&page); // not a linked button
        QCOMPARE(sent.size(), 1);
    }

    void archivedThumbnailsShow()
    {
        // The strip writes the program folder before names that already hold it; the pictures
        // must still come out of the archive.
        QTemporaryDir dir;
        SetProgramFolder(dir.path());
        QImage thumb(40, 30, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        // Neither file lies loose in the folder and the big picture is not there at all, so a
        // thumbnail that shows must have come from the archive.
        WriteTestArchive(dir.filePath(QStringLiteral("interface.dat")),
                         {{QStringLiteral("strip.txt"), QByteArrayLiteral("pics\\t1.jpg=pics\\p1.jpg;a")},
                          {QStringLiteral("pics\\t1.jpg"), CompressJpeg(thumb, 90)}});
        QVERIFY(OpenCourseArchive(course, dir.filePath(QStringLiteral("interface.dat"))));
        QWidget page;
        // The strip is a child of this page and finds its course through it, so the link is made
        // before the strip loads.
        SetContentOf(&page, &course);
        page.resize(300, 80);
        auto *strip = new TSkListImg(&page);
        strip->resize(300, 80);
        strip->LoadFile(QStringLiteral("strip.txt"));
        page.show();
        // The long limit allows for the first start of the web view.
        QTRY_VERIFY_WITH_TIMEOUT(!strip->View->IsLoading(), 20000);
        // A picture that failed to load would have a natural width of 0; 40 is the width of the
        // thumbnail made above.
        QTRY_COMPARE_WITH_TIMEOUT(strip->View->RunScriptNow(QStringLiteral("document.images[0].naturalWidth")).toInt(), 40, 20000);
        // The shared course would otherwise keep an archive open whose folder is about to be
        // deleted.
        course.close();
    }
};

int main(int argc, char *argv[])
{
    // The page scheme must be known before the application object exists.
    RegisterTutorScheme();
    // QTEST_MAIN is of no use here because it would create the application with no place for the
    // step before it.
    QApplication app(argc, argv);
    TestPictures test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pictures.moc"
