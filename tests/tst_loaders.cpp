// Files read through the archive: the INI rules of description files, text and list loaders,
// pictures (bitmaps and JPEG through libjpeg), and what each gives for a missing file.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>

#include "gPack.h"
#include "testsupport.h"
#include "uIniFiles.h"
#include "uPaths.h"
#include "uPicture.h"
#include "uTextCodec.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {
// The start of the message for a file that is not found. missingFiles appends the name and
// compares whole texts, so the blank and the line break belong to it.
const QString kNotFound = QStringLiteral("Не найден файл \r\n");

// One colour throughout, so that a pixel from the middle survives lossy JPEG nearly unchanged. The
// default 16 by 12 is not square, so exchanged sides would show in the size.
QImage solidImage(const QColor &color, int width = 16, int height = 12)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Distinct pixels, so that a bitmap read upside down or with swapped channels shows it.
QImage patternImage()
{
    // A row of 5 pixels takes 15 bytes at 24 bits and is padded to 16 in a bitmap, so a reader
    // that forgets the padding shifts the rows. The largest channel value is 200, so none
    // overflows.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200 - 30 * x));
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Compares channel by channel because JPEG changes colours slightly: with tolerance 8, (200, 30,
// 60) is near (195, 33, 60) but not near (190, 30, 60). Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// An Adobe-style CMYK JPEG (channels stored inverted), as print-oriented tools write them.
QByteArray cmykJpeg(int width, int height, const unsigned char inverted[4])
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it. The standard one ends the process on an error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself and may replace it as the
    // output grows. The caller has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // Needs in_color_space set beforehand, since the defaults follow from it. For CMYK input the
    // file stays CMYK and gets the Adobe marker.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    QByteArray row;
    // Every row of the picture is the same, so one row of width * 4 bytes is built and written
    // height times.
    for (int x = 0; x < width; ++x)
        row.append(reinterpret_cast<const char *>(inverted), 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Only finishing flushes the last bytes and sets buffer and size to their final values, so
    // both are read afterwards. The bytes are copied before the buffer is freed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

const char kDescription[] =
    "key = before any section\r\n"
    "[Btn]\r\n"
    "   Caption  =  Hello  \r\n"
    "; a comment line\r\n"
    "\r\n"
    "url = page.htm?a=b\r\n"
    "left=1\r\n"
    "LEFT=2\r\n"
    "just a line\r\n"
    "  ;indented comment\r\n"
    "= empty key\r\n"
    "[ Panel ]\r\n"
    "color=#FF0000\r\n"
    "[btn]\r\n"
    "caption=Second\r\n"
    "only_here=x\r\n"
    "[]\r\n"
    "k=v\r\n";
} // namespace

// initTestCase prepares one archive and a few loose files, and the other slots only read them. Qt
// Test runs the slots in the order of their declaration, each independent of the others.
class TestLoaders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void iniRules();
    void iniListings();
    void iniEncodings();
    void iniFromArchiveAndDisk();
    void textAndList();
    void missingFiles();
    void pictures();
    void pictureErrors();
    void jpegCodec();

private:
    // Serves as the program folder for the whole run; the files in it disappear with this object.
    QTemporaryDir m_dir;
    // The 16 by 12 JPEG, used as an archive entry, as a loose file, and for its first two bytes in
    // pictureErrors.
    QByteArray m_jpeg;
    QByteArray m_bitmap;
};

void TestLoaders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_jpeg = CompressJpeg(solidImage(QColor(200, 30, 60)), 95);
    // FF D8 is the marker every JPEG starts with, and "BM" below is the one for bitmaps. Checking
    // them here keeps a failed encoder from looking like a loader error later.
    QVERIFY(m_jpeg.startsWith("\xFF\xD8"));
    m_bitmap = encoded(patternImage(), "BMP");
    QVERIFY(m_bitmap.startsWith("BM"));

    SetProgramFolder(m_dir.path());
    const QString archive = m_dir.filePath(QStringLiteral("interface.dat"));
    // Several entries are wrong on purpose: fake.bmp is plain text, png.jpg holds a PNG and
    // empty.bmp has no bytes. two.txt has bare line feeds and no final line end, which textAndList
    // relies on.
    WriteTestArchive(archive, {
        {"struct_main.txt", kDescription},
        {"two.txt", "one\ntwo"},
        {"sub\\list.txt", EncodeText(QStringLiteral("a\r\nб\r\n\r\nc\r\n"))},
        {"photo.jpg", m_jpeg},
        {"scan.bmp", m_bitmap},
        {"fake.bmp", "not a bitmap at all"},
        {"png.jpg", encoded(solidImage(Qt::red), "PNG")},
        {"empty.bmp", QByteArray()},
    });
    // These three exist only on disk, in mixed case. The tests ask for them in another case, and
    // for the last one with a backslash, so the lookup has to bridge both.
    WriteTestFile(m_dir.filePath(QStringLiteral("Loose.txt")), EncodeText(QStringLiteral("[Окно]\r\nТекст = с диска")));
    WriteTestFile(m_dir.filePath(QStringLiteral("Disk.JPG")), m_jpeg);
    WriteTestFile(m_dir.filePath(QStringLiteral("Pictures/Scan2.BMP")), m_bitmap);
    QVERIFY(OpenCourseArchive(course, archive));
}

void TestLoaders::cleanupTestCase()
{
    // The course object outlives this class, so it is closed here, before the temporary folder
    // with its archive is removed.
    course.close();
    SetProgramFolder(QString());
}

void TestLoaders::iniRules()
{
    TPakIniFile ini;
    ini.LoadFromPack(kDescription);
    QCOMPARE(ini.ReadString("btn", "caption"), QStringLiteral("Hello"));
    // Only the first equals sign separates key and value; the second stays in the value.
    QCOMPARE(ini.ReadString("BTN", "URL"), QStringLiteral("page.htm?a=b"));
    // Keys are compared without case, so left and LEFT are one key here and the first line wins.
    QCOMPARE(ini.ReadString("Btn", "left"), QStringLiteral("1"));
    QCOMPARE(ini.ReadString("btn", ""), QStringLiteral("empty key"));
    QCOMPARE(ini.ReadString("panel", "color"), QStringLiteral("#FF0000"));
    QCOMPARE(ini.ReadString("", "k"), QStringLiteral("v"));
    // Reads find the first of two equal section names only.
    QCOMPARE(ini.ReadString("btn", "only_here", "default"), QStringLiteral("default"));
    // This key stands before the first section header and therefore belongs to no named section.
    QCOMPARE(ini.ReadString("btn", "key", "default"), QStringLiteral("default"));
    QCOMPARE(ini.ReadString("btn", "just a line", "default"), QStringLiteral("default"));
    QCOMPARE(ini.ReadString("nowhere", "caption", "default"), QStringLiteral("default"));
    QCOMPARE(ini.ReadString("btn", "missing"), QString());

    QVERIFY(ini.SectionExists("PANEL"));
    QVERIFY(!ini.SectionExists("key"));
    QVERIFY(ini.ValueExists("btn", "Caption"));
    QVERIFY(!ini.ValueExists("btn", "only_here"));
    QVERIFY(!ini.ValueExists("btn", "just a line"));

    // Lines are counted from 1, and 0 means that the section is absent. Of two sections with equal
    // names the first is reported, so btn gives 2 and not 14.
    QCOMPARE(ini.SectionLine("btn"), 2);
    QCOMPARE(ini.SectionLine("panel"), 12);
    QCOMPARE(ini.SectionLine("absent"), 0);
}

void TestLoaders::iniListings()
{
    TPakIniFile ini;
    ini.LoadFromPack(kDescription);
    QCOMPARE(ini.ReadSections(), QStringList({"Btn", "Panel", "btn", ""}));
    // One entry for each line that is neither blank nor a comment. The two empty names at the end
    // come from "just a line", which has no equals sign, and from "= empty key".
    QCOMPARE(ini.ReadSection("btn"), QStringList({"Caption", "url", "left", "LEFT", "", ""}));
    QCOMPARE(ini.ReadSectionValues("btn"),
             QStringList({"Caption=Hello", "url=page.htm?a=b", "left=1", "LEFT=2", "just a line", "=empty key"}));
    QCOMPARE(ini.ReadSection("absent"), QStringList());

    // SetLines replaces the whole content, so the sections read before can no longer be found.
    ini.SetLines({"[Only]", "a=1"});
    QCOMPARE(ini.ReadSections(), QStringList({"Only"}));
    QCOMPARE(ini.ReadString("only", "a"), QStringLiteral("1"));
    QCOMPARE(ini.ReadString("btn", "caption"), QString());
}

void TestLoaders::iniEncodings()
{
    const QString text = QStringLiteral("[Кнопка]\nТекст = Привет\n");
    TPakIniFile windows;
    windows.LoadFromPack(EncodeText(text));
    QCOMPARE(windows.ReadString("КНОПКА", "текст"), QStringLiteral("Привет"));

    TPakIniFile utf8;
    // The mark must be dropped while decoding. Left in place it would stand before the bracket,
    // and the first section header would not be recognised.
    utf8.LoadFromPack("\xEF\xBB\xBF" + text.toUtf8());
    QCOMPARE(utf8.ReadSections(), QStringList({"Кнопка"}));
    QCOMPARE(utf8.ReadString("кнопка", "ТЕКСТ"), QStringLiteral("Привет"));

    // UTF-8 without its mark is not guessed: it reads as Windows-1251 and finds nothing.
    TPakIniFile unmarked;
    // Each Cyrillic letter takes two bytes in UTF-8, so the six letters of the section name are
    // read as twelve other characters.
    unmarked.LoadFromPack(text.toUtf8());
    QVERIFY(!unmarked.SectionExists("Кнопка"));
}

void TestLoaders::iniFromArchiveAndDisk()
{
    MessageCapture messages;
    const TPakIniFile fromArchive(course, QStringLiteral("Struct_Main.TXT"));
    QCOMPARE(fromArchive.ReadString("btn", "caption"), QStringLiteral("Hello"));
    QCOMPARE(fromArchive.SectionLine("panel"), 12);

    // The archive has no such entry, so the text comes from the loose file in the program folder.
    const TPakIniFile fromDisk(course, QStringLiteral("loose.txt"));
    QCOMPARE(fromDisk.ReadString("окно", "текст"), QStringLiteral("с диска"));
    QCOMPARE(messages.texts, QStringList());
}

void TestLoaders::textAndList()
{
    MessageCapture messages;
    // Line ends become CR LF and the last line is closed too: "one\ntwo" comes back as
    // "one\r\ntwo\r\n".
    QCOMPARE(LoadText(course, QStringLiteral("two.txt")), QStringLiteral("one\r\ntwo\r\n"));
    // A blank line in the middle stays as an empty item, while the final line end adds none: four
    // items from four lines.
    QCOMPARE(LoadList(course, QStringLiteral("sub\\list.txt")), QStringList({"a", "б", "", "c"}));
    QCOMPARE(LoadList(course, QStringLiteral("SUB\\List.txt")), QStringList({"a", "б", "", "c"}));
    QCOMPARE(LoadText(course, QStringLiteral("LOOSE.TXT")), QStringLiteral("[Окно]\r\nТекст = с диска\r\n"));
    QCOMPARE(LoadText(course, m_dir.filePath(QStringLiteral("Loose.txt"))), QStringLiteral("[Окно]\r\nТекст = с диска\r\n"));
    QCOMPARE(messages.texts, QStringList());
}

void TestLoaders::missingFiles()
{
    MessageCapture messages;
    const TPakIniFile ini(course, QStringLiteral("Missing.txt"));
    QVERIFY(ini.ReadSections().isEmpty());
    QVERIFY(LoadList(course, QStringLiteral("missing_list.txt")).isEmpty());
    QVERIFY(LoadText(course, QStringLiteral("missing_text.txt")).isEmpty());
    // A missing bitmap gives a null picture, but a missing JPEG throws. Both are reported by a
    // message first.
    QVERIFY(LoadPicture(course, QStringLiteral("missing.BMP")).isNull());
    QVERIFY_THROWS_EXCEPTION(EPictureError, LoadPicture(course, QStringLiteral("missing.jpg")));
    QCOMPARE(messages.texts, QStringList({kNotFound + "Missing.txt", kNotFound + "missing_list.txt",
                                          kNotFound + "missing_text.txt", kNotFound + "missing.BMP",
                                          kNotFound + "missing.jpg"}));
}

void TestLoaders::pictures()
{
    MessageCapture messages;
    const QImage photo = LoadPicture(course, QStringLiteral("photo.JPG"));
    QCOMPARE(photo.size(), QSize(16, 12));
    QVERIFY2(near(photo.pixelColor(8, 6), QColor(200, 30, 60)), qPrintable(photo.pixelColor(8, 6).name()));

    const QImage fromDisk = LoadPicture(course, QStringLiteral("disk.jpg"));
    QCOMPARE(fromDisk.size(), QSize(16, 12));

    const QImage scan = LoadPicture(course, QStringLiteral("scan.BMP"));
    // Bitmaps lose nothing, so every pixel is compared exactly. QImage counts pictures of
    // different formats as unequal, hence the conversion.
    QCOMPARE(scan.convertToFormat(QImage::Format_RGB32), patternImage());
    const QImage scanFromDisk = LoadPicture(course, QStringLiteral("pictures\\scan2.bmp"));
    QCOMPARE(scanFromDisk.convertToFormat(QImage::Format_RGB32), patternImage());

    // An entry without bytes gives a null picture with no message and no exception, unlike the
    // text in fake.bmp.
    QVERIFY(LoadPicture(course, QStringLiteral("empty.bmp")).isNull());
    QCOMPARE(messages.texts, QStringList());
}

void TestLoaders::pictureErrors()
{
    try {
        LoadPicture(course, QStringLiteral("fake.bmp"));
        QFAIL("no error for a file that is no bitmap");
    } catch (const EPictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Invalid bitmap"));
    }
    // "BM" alone does not make a bitmap.
    QVERIFY_THROWS_EXCEPTION(EPictureError, DecodeBitmap("BM and then garbage"));
    try {
        LoadPicture(course, QStringLiteral("png.jpg"));
        QFAIL("no error for a PNG named .jpg");
    } catch (const EPictureError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("JPEG error")), error.what());
    }
    QVERIFY_THROWS_EXCEPTION(EPictureError, DecodeJpeg(QByteArray()));
    // The right first two bytes followed by filler: this gets past a check of the signature and
    // must fail in the decoder itself.
    QVERIFY_THROWS_EXCEPTION(EPictureError, DecodeJpeg(m_jpeg.left(2) + QByteArray(200, '\x55')));
}

void TestLoaders::jpegCodec()
{
    QVERIFY(CompressJpeg(QImage(), 90).isEmpty());

    // A noisy picture, so that the quality shows in the size.
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * y * 13) % 256, (x * 7 + y * 3) % 256));
    }
    const QByteArray best = CompressJpeg(noisy, 100);
    QVERIFY(CompressJpeg(noisy, 10).size() < best.size());
    // The quality is held to the range 0 to 100, so 250 encodes as 100 and -5 as 0, down to the
    // same bytes.
    QCOMPARE(CompressJpeg(noisy, 250), best);
    QCOMPARE(CompressJpeg(noisy, -5), CompressJpeg(noisy, 0));
    QCOMPARE(DecodeJpeg(best).size(), noisy.size());

    QImage gray(8, 8, QImage::Format_Grayscale8);
    gray.fill(QColor(100, 100, 100));
    const QImage grayBack = DecodeJpeg(CompressJpeg(gray, 90));
    QCOMPARE(grayBack.format(), QImage::Format_Grayscale8);
    QVERIFY(near(grayBack.pixelColor(4, 4), QColor(100, 100, 100), 3));

    // Transparent parts carry no colour into the JPEG; the picture still encodes.
    QImage withAlpha(8, 8, QImage::Format_ARGB32);
    // Half-transparent blue must come back as full blue: alpha is dropped, not mixed in. Blended
    // onto black it would be about (0, 0, 128), far outside the tolerance.
    withAlpha.fill(QColor(0, 0, 255, 128));
    QVERIFY(near(DecodeJpeg(CompressJpeg(withAlpha, 90)).pixelColor(4, 4), QColor(0, 0, 255), 12));

    const unsigned char invertedRed[4] = {255, 0, 0, 255}; // C 0, M 100 %, Y 100 %, K 0, stored inverted
    const QImage cmyk = DecodeJpeg(cmykJpeg(8, 8, invertedRed));
    QCOMPARE(cmyk.size(), QSize(8, 8));
    // Read without undoing the inversion, the same bytes would mean full cyan and full black ink,
    // and the pixel would be black instead of red.
    QVERIFY2(near(cmyk.pixelColor(4, 4), QColor(255, 0, 0), 12), qPrintable(cmyk.pixelColor(4, 4).name()));
}

QTEST_MAIN(TestLoaders)
#include "tst_loaders.moc"
