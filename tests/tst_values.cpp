// Value syntaxes of description and option files, the text pieces every parser uses, the text
// codec, and the font and colour helpers of the engine.
#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

#include "skGlobal.h"
#include "uTextCodec.h"
#include "uValues.h"

Q_DECLARE_METATYPE(TAlign)
Q_DECLARE_METATYPE(TTextAlign)

namespace {
class RecordingBar : public TProgressSink {
public:
    void setPosition(int position) override { positions << position; }
    QList<int> positions;
};
} // namespace

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void strToInt_data();
    void strToInt();
    void parseBool_data();
    void parseBool();
    void parseColor_data();
    void parseColor();
    void parseColorRejects_data();
    void parseColorRejects();
    void alignments_data();
    void alignments();
    void textAlignments_data();
    void textAlignments();
    void starField_data();
    void starField();
    void splitFirstWalksAList();
    void shortenText_data();
    void shortenText();
    void countOf();
    void findInList();
    void codecRoundTrip();
    void splitLines_data();
    void splitLines();
    void applyFontSpec_data();
    void applyFontSpec();
    void applyFontSpecRejectsBadFields();
    void toQColor();
};

void TestValues::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "120" << true << 120;
    QTest::newRow("blanks around") << "  -7 " << true << -7;
    QTest::newRow("plus sign") << "+3" << true << 3;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("trailing letters") << "12px" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestValues::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid) {
        QCOMPARE(StrToInt(text), value);
        return;
    }
    try {
        StrToInt(text);
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' не является целым числом").arg(text));
    }
}

void TestValues::parseBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("TRUE with blanks") << "  TRUE " << false << true;
    QTest::newRow("one") << "1" << false << true;
    QTest::newRow("false") << "False" << true << false;
    QTest::newRow("zero") << " 0" << true << false;
    QTest::newRow("yes keeps default true") << "yes" << true << true;
    QTest::newRow("yes keeps default false") << "yes" << false << false;
    QTest::newRow("two keeps default") << "2" << false << false;
    QTest::newRow("empty keeps default") << "" << true << true;
}

void TestValues::parseBool()
{
    QFETCH(QString, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QCOMPARE(ParseBool(text, defaultValue), expected);
}

void TestValues::parseColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("#RRGGBB red") << "#FF0000" << 0x0000FFu;
    QTest::newRow("BBGGRR red") << "0000FF" << 0x0000FFu;
    QTest::newRow("$BBGGRR red") << "$0000FF" << 0x0000FFu;
    QTest::newRow("#RRGGBB green") << "#00FF00" << 0x00FF00u;
    QTest::newRow("BBGGRR green") << "00FF00" << 0x00FF00u;
    QTest::newRow("#RRGGBB mixed") << "#123456" << 0x563412u;
    QTest::newRow("lower-case digits") << "#abcdef" << 0xEFCDABu;
    QTest::newRow("beyond six dropped") << "#1234567890" << 0x563412u;
    QTest::newRow("short # not reordered") << "#F00" << 0xF00u;
    QTest::newRow("five digits not reordered") << "#12345" << 0x12345u;
    QTest::newRow("system colour") << "$80000005" << 0x80000005u;
    QTest::newRow("system colour without $") << "8000000F" << 0x8000000Fu;
    QTest::newRow("ends of the digit ranges") << "$09aAfF" << 0x09AAFFu;
}

void TestValues::parseColor()
{
    QFETCH(QString, text);
    QFETCH(quint32, expected);
    QCOMPARE(ParseColor(text), TColor(expected));
    QCOMPARE(IsSystemColor(ParseColor(text)), expected >= 0x80000000u);
}

void TestValues::parseColorRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::newRow("empty") << "" << "$";
    QTest::newRow("colour name") << "clRed" << "$clRed";
    QTest::newRow("non-hex after #") << "#GG0000" << "$0000GG";
    QTest::newRow("hash only") << "#" << "$";
    QTest::newRow("dollar only") << "$" << "$";
    QTest::newRow("nine digits") << "123456789" << "$123456789";
    QTest::newRow("leading blank") << " #FF0000" << "$ #FF0000";
    QTest::newRow("minus") << "-1" << "$-1";
    // The characters just outside the digit ranges.
    QTest::newRow("before 0") << "$0/" << "$0/";
    QTest::newRow("after 9") << "$9:" << "$9:";
    QTest::newRow("after f") << "$fg" << "$fg";
    QTest::newRow("beside A to F") << "$F@G" << "$F@G";
}

void TestValues::parseColorRejects()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    try {
        ParseColor(text);
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' не является целым числом").arg(converted));
    }
}

void TestValues::alignments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TAlign>("expected");
    QTest::newRow("Client") << "Client" << TAlign::Client;
    QTest::newRow("top") << "top" << TAlign::Top;
    QTest::newRow("BOTTOM") << "BOTTOM" << TAlign::Bottom;
    QTest::newRow("left") << "left" << TAlign::Left;
    QTest::newRow("Right") << "Right" << TAlign::Right;
    QTest::newRow("custom") << "custom" << TAlign::Custom;
    QTest::newRow("none") << "none" << TAlign::None;
    QTest::newRow("unknown") << "middle" << TAlign::None;
    QTest::newRow("empty") << "" << TAlign::None;
}

void TestValues::alignments()
{
    QFETCH(QString, name);
    QFETCH(TAlign, expected);
    QCOMPARE(ParseAlign(name), expected);
}

void TestValues::textAlignments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TTextAlign>("expected");
    QTest::newRow("Left") << "Left" << TTextAlign::Left;
    QTest::newRow("RIGHT") << "RIGHT" << TTextAlign::Right;
    QTest::newRow("center") << "center" << TTextAlign::Center;
    QTest::newRow("anything else") << "justify" << TTextAlign::Center;
}

void TestValues::textAlignments()
{
    QFETCH(QString, name);
    QFETCH(TTextAlign, expected);
    QCOMPARE(ParseTextAlign(name), expected);
}

void TestValues::starField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << "a*b" << 1 << "a";
    QTest::newRow("second") << "a*b" << 2 << "b";
    QTest::newRow("beyond") << "a*b" << 3 << "";
    QTest::newRow("empty middle") << "a**c" << 2 << "";
    QTest::newRow("after empty middle") << "a**c" << 3 << "c";
    QTest::newRow("no star") << "skin.txt" << 1 << "skin.txt";
    QTest::newRow("zero") << "a*b" << 0 << "";
}

void TestValues::starField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(StarField(text, n), expected);
}

void TestValues::splitFirstWalksAList()
{
    QString text = QStringLiteral("a;;bc;");
    QStringList heads;
    while (!text.isEmpty())
        heads << SplitFirst(text, QStringLiteral(";"));
    QCOMPARE(heads, QStringList({"a", "", "bc"}));

    text = QStringLiteral("no separator");
    QCOMPARE(SplitFirst(text, QStringLiteral("*")), QStringLiteral("no separator"));
    QVERIFY(text.isEmpty());

    text = QStringLiteral("x//y//z");
    QCOMPARE(SplitFirst(text, QStringLiteral("//")), QStringLiteral("x"));
    QCOMPARE(text, QStringLiteral("y//z"));
}

void TestValues::shortenText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cut at blank") << "abc def ghi" << 8 << "abc...";
    QTest::newRow("no limit") << "abc def ghi" << 0 << "abc def ghi";
    QTest::newRow("shorter") << "abc" << 8 << "abc";
    QTest::newRow("exact length is cut") << "abc defg" << 8 << "abc...";
    QTest::newRow("no blank, no dots") << "abcdefghij" << 8 << "abcdefg";
    QTest::newRow("Cyrillic") << "Тест по физике" << 10 << "Тест по...";
}

void TestValues::shortenText()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(ShortenText(text, n), expected);
}

void TestValues::countOf()
{
    // The noun takes the form of the last digits: 1 and 21 but not 11; 2-4 and 22 but not 12-14.
    const QList<QPair<qint64, QString>> cases{
        {0, "0 файлов"},    {1, "1 файл"},     {2, "2 файла"},     {4, "4 файла"},       {5, "5 файлов"},
        {11, "11 файлов"},  {12, "12 файлов"}, {14, "14 файлов"},  {21, "21 файл"},      {22, "22 файла"},
        {111, "111 файлов"}, {112, "112 файлов"}, {1001, "1001 файл"}, {3000000003, "3000000003 файла"},
    };
    for (const auto &[n, text] : cases)
        QCOMPARE(CountOf(n, "файл", "файла", "файлов"), text);
}

void TestValues::findInList()
{
    const QStringList list = {"Physics", "Математика", "Geometry", "Math"};
    QCOMPARE(FindInList({}, "x", 0, nullptr, false), -1);
    QCOMPARE(FindInList(list, "МАТ", 0, nullptr, false), 1);
    QCOMPARE(FindInList(list, "ET", 0, nullptr, false), 2);
    QCOMPARE(FindInList(list, "ath", 0, nullptr, true), -1);
    QCOMPARE(FindInList(list, "ma", 2, nullptr, true), 3);
    QCOMPARE(FindInList(list, "math", 4, nullptr, false), -1);

    RecordingBar bar;
    QCOMPARE(FindInList(list, "geo", 1, &bar, false), 2);
    QCOMPARE(bar.positions, QList<int>({2, 3}));
    bar.positions.clear();
    QCOMPARE(FindInList(list, "none", 0, &bar, false), -1);
    QCOMPARE(bar.positions, QList<int>({1, 2, 3, 4}));
}

void TestValues::codecRoundTrip()
{
    const QString russian = QStringLiteral("Тест «ё» №1");
    const QByteArray bytes = EncodeText(russian);
    QCOMPARE(bytes, QByteArray("\xD2\xE5\xF1\xF2 \xAB\xB8\xBB \xB9" "1"));
    QCOMPARE(DecodeText(bytes), russian);
    QCOMPARE(DecodeText("\xEF\xBB\xBF" + russian.toUtf8()), russian);
    // Without the mark the same UTF-8 bytes are Windows-1251 text.
    QVERIFY(DecodeText(russian.toUtf8()) != russian);
    QCOMPARE(EncodeText(QStringLiteral("a漢😀b")), QByteArray("a??b"));
    QCOMPARE(EncodeText(QStringLiteral("\x1A漢")), QByteArray("\x1A?"));
}

void TestValues::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("CR and LF") << "a\rb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("final break") << "a\r\n" << QStringList{"a"};
    QTest::newRow("empty last line") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestValues::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
    QCOMPARE(SplitLines(JoinLines(lines)), lines);
    QCOMPARE(JoinLines(lines).size(), lines.join(QString()).size() + 2 * lines.size());
}

void TestValues::applyFontSpec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("style"); // letters of the resulting style: b, i, u, s
    // Every case starts from "Courier", 10 points, blue, underlined and struck out.
    QTest::newRow("face and size only") << "Arial*12" << "Arial" << 12 << QColor(Qt::blue) << "us";
    QTest::newRow("style only") << "***BI" << "Courier" << 10 << QColor(Qt::blue) << "bi";
    QTest::newRow("colour only") << "**#FF0000" << "Courier" << 10 << QColor(Qt::red) << "us";
    QTest::newRow("all four") << "Verdana*14*00FF00*u" << "Verdana" << 14 << QColor(Qt::green) << "u";
    QTest::newRow("unknown letters clear") << "***x" << "Courier" << 10 << QColor(Qt::blue) << "";
    QTest::newRow("letters anywhere") << "***xUzB" << "Courier" << 10 << QColor(Qt::blue) << "bu";
    QTest::newRow("face only") << "Times New Roman" << "Times New Roman" << 10 << QColor(Qt::blue) << "us";
    QTest::newRow("empty") << "" << "Courier" << 10 << QColor(Qt::blue) << "us";
}

void TestValues::applyFontSpec()
{
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(QColor, color);
    QFETCH(QString, style);
    QFont font(QStringLiteral("Courier"), 10);
    font.setUnderline(true);
    font.setStrikeOut(true);
    QColor fontColor(Qt::blue);
    ApplyFontSpec(font, fontColor, text);
    QCOMPARE(font.family(), face);
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(fontColor, color);
    QString letters;
    if (font.bold())
        letters += u'b';
    if (font.italic())
        letters += u'i';
    if (font.underline())
        letters += u'u';
    if (font.strikeOut())
        letters += u's';
    QCOMPARE(letters, style);
}

void TestValues::applyFontSpecRejectsBadFields()
{
    QFont font;
    QColor color;
    QVERIFY_THROWS_EXCEPTION(EConvertError, ApplyFontSpec(font, color, QStringLiteral("Arial*big")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, ApplyFontSpec(font, color, QStringLiteral("Arial*12*clRed")));
}

void TestValues::toQColor()
{
    QCOMPARE(ToQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ToQColor(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(ToQColor(0x336699), QColor(0x99, 0x66, 0x33));
    const QPalette palette = QGuiApplication::palette();
    QCOMPARE(ToQColor(0x8000000F), palette.color(QPalette::Button));
    QCOMPARE(ToQColor(0x80000005), palette.color(QPalette::Base));
    QCOMPARE(ToQColor(0x80000011), palette.color(QPalette::Disabled, QPalette::Text));
    QCOMPARE(ToQColor(0x800000FF), QColor(Qt::black));
}

QTEST_MAIN(TestValues)
#include "tst_values.moc"
