// The command language: parsing of chained commands, rebuilding, parameters and value templates.
#include <QtTest>

#include "skCommandString.h"
#include "skForm.h"

namespace {

// The window's services with a file dialog that answers what the test says.
class TFakeDialog final : public TFormServices {
public:
    // Gets one entry per dialog request, so an empty list proves that no dialog was asked for.
    QStringList filters;
    QString answer;
    QString OpenFileDialog(const QString &filter) override
    {
        filters.append(filter);
        return answer;
    }
};

// One object serves the whole file; init() empties it, so what one row leaves behind does not
// reach the next.
TFakeDialog dialog;

// One parsed command written as "name|paramText|p1,p2|rest" so a table row reads at a glance.
QString describe(const RCommand &c)
{
    return c.Name + QLatin1Char('|') + c.ParamText + QLatin1Char('|') + c.Params.join(QLatin1Char(',')) +
           QLatin1Char('|') + c.Rest;
}

} // namespace

// Checks the command parser, GetParam and InsertValue by tables of text and expected result. The
// parser tests flatten their commands to strings, so a failing row prints a readable difference.
class TestCommand : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and again before each data row, so the filters
    // counted in a row come from that row alone.
    void init()
    {
        dialog.filters.clear();
        dialog.answer.clear();
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("commands");

        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("only separator") << "//" << QStringList();
        QTest::newRow("only separators") << "////" << QStringList();
        QTest::newRow("word only") << "form_mini" << QStringList{"form_mini|||"};
        // Rest is the unparsed text behind the command's own "//". The first command therefore
        // carries "html_load*view*page.htm" as its rest, and the last one carries an empty rest.
        QTest::newRow("chain and rest")
            << "click_but*b1//html_load*view*page.htm"
            << QStringList{"click_but|b1|b1|html_load*view*page.htm", "html_load|view*page.htm|view,page.htm|"};
        QTest::newRow("rest is the whole remainder")
            << "html_load*view*a.htm//unknown*x//form_mini"
            << QStringList{"html_load|view*a.htm|view,a.htm|unknown*x//form_mini", "unknown|x|x|form_mini",
                           "form_mini|||"};
        // The rest keeps its slashes as written: after "a" and its separator, "//b//" is left. The
        // empty pieces around the names make no commands, so two come out.
        QTest::newRow("empty commands skipped")
            << "//a////b//" << QStringList{"a|||//b//", "b|||"};
        // Text that starts with a star has an empty word, and the command is dropped together with
        // its parameters x and y.
        QTest::newRow("leading star skips the command")
            << "*x*y//form_mini" << QStringList{"form_mini|||"};
        // ParamText keeps the raw "lab**Hello", while Params loses the empty piece between the
        // stars. Positions in Params can thus differ from those in the written text.
        QTest::newRow("empty parameters dropped")
            << "label*lab**Hello" << QStringList{"label|lab**Hello|lab,Hello|"};
        QTest::newRow("trailing star") << "test*" << QStringList{"test|||"};
        QTest::newRow("nothing trimmed")
            << " click_but * x " << QStringList{" click_but | x | x |"};
        QTest::newRow("word lower-cased, parameters keep case")
            << "CLICK_But*B1*Äpfel" << QStringList{"click_but|B1*Äpfel|B1,Äpfel|"};
        QTest::newRow("Cyrillic word lower-cased") << "ПУСК*Да" << QStringList{"пуск|Да|Да|"};
        QTest::newRow("single slash is text") << "a/b*c/d" << QStringList{"a/b|c/d|c/d|"};
        // The first two slashes separate and the third belongs to what follows, so the second
        // command is named "/b".
        QTest::newRow("three slashes") << "a///b" << QStringList{"a|||/b", "/b|||"};
        // The rest of "x" still shows the skipped "*y", because it is cut from the text before the
        // next command is judged.
        QTest::newRow("skipped command keeps rest of the next")
            << "x//*y//z" << QStringList{"x|||*y//z", "z|||"};
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, commands);
        const TSkCommand parsed(text);
        QStringList got;
        for (const RCommand &c : parsed.Items)
            got.append(describe(c));
        QCOMPARE(got, commands);
        QCOMPARE(parsed.Count(), commands.size());
    }

    void commandText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rebuilt");
        // The text is rebuilt from the lower-cased name and the kept parameters, so
        // "LABEL*lab**Hello*" comes back as "label*lab*Hello", without the doubled and the
        // trailing star.
        QTest::newRow("dropped parameters stay dropped")
            << "LABEL*lab**Hello*//Go_Examen*1" << QStringList{"label*lab*Hello", "go_examen*1"};
        QTest::newRow("no parameters, no star") << "test*//nil" << QStringList{"test", "nil"};
    }
    void commandText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rebuilt);
        const TSkCommand parsed(text);
        QStringList got;
        for (int i = 0; i < parsed.Count(); ++i)
            got.append(parsed.GetCommandText(i));
        QCOMPARE(got, rebuilt);
        // Count() is the first index past the end; it and -1 both give an empty string instead of
        // failing.
        QCOMPARE(parsed.GetCommandText(parsed.Count()), QString());
        QCOMPARE(parsed.GetCommandText(-1), QString());
    }

    void plainParameters()
    {
        const QStringList params{"view", "Pages\\A.htm"};
        QCOMPARE(GetParam(params, 0, dialog), QString("view"));
        QCOMPARE(GetParam(params, 1, dialog), QString("Pages\\A.htm"));
        // An index past the end, a negative one and an empty list all read as an empty parameter,
        // so callers need not check the count first.
        QCOMPARE(GetParam(params, 2, dialog), QString());
        QCOMPARE(GetParam(params, -1, dialog), QString());
        QCOMPARE(GetParam({}, 0, dialog), QString());
        QVERIFY(dialog.filters.isEmpty());
    }

    void openFileParameter_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("filter");
        QTest::newRow("chosen") << "open_file(.htm)" << "/tmp/a.htm" << "*.htm";
        // A cancelled dialog answers with an empty string, which becomes the parameter's value;
        // the dialog was still asked once.
        QTest::newRow("cancelled") << "open_file(.htm)" << "" << "*.htm";
        QTest::newRow("any case, pattern lowered") << "Open_File(.HTM)" << "/tmp/B.HTM" << "*.htm";
        // The pattern ends at the first closing bracket: "open_file(.txt)junk)" gives ".txt".
        QTest::newRow("text after the bracket ignored") << "open_file(.txt)junk)" << "/x" << "*.txt";
        // A star is put before the pattern, so an empty pattern turns into "*", which fits all
        // files.
        QTest::newRow("empty pattern") << "open_file()" << "/x" << "*";
        QTest::newRow("no closing bracket") << "open_file(.bmp" << "/x" << "*.bmp";
    }
    void openFileParameter()
    {
        QFETCH(QString, param);
        QFETCH(QString, answer);
        QFETCH(QString, filter);
        dialog.answer = answer;
        QCOMPARE(GetParam({"img", param}, 1, dialog), answer);
        // Comparing the whole list also proves that the dialog was opened exactly once for one
        // parameter.
        QCOMPARE(dialog.filters, QStringList{filter});
    }

    void openFileOnlyAsPrefix()
    {
        // The word counts as a dialog request when it starts the parameter and a bracket follows.
        // With text before it, or without the bracket, the parameter is returned as it stands.
        QCOMPARE(GetParam({"x open_file(.htm)"}, 0, dialog), QString("x open_file(.htm)"));
        QCOMPARE(GetParam({"open_file"}, 0, dialog), QString("open_file"));
        QVERIFY(dialog.filters.isEmpty());
    }

    void insertValue_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("result");
        QTest::newRow("placeholder") << "show*insert" << "1" << true << "show*1";
        QTest::newRow("appended") << "show" << "1" << true << "show*1";
        QTest::newRow("no doubled star") << "show*" << "1" << true << "show*1";
        QTest::newRow("every occurrence") << "a*insert//b*insert*x" << "v" << true << "a*v//b*v*x";
        // The placeholder is matched in lower case, so "INSERT" stays as text, and the value is
        // appended because no placeholder was found.
        QTest::newRow("case-sensitive") << "show*INSERT" << "1" << true << "show*INSERT*1";
        // No word boundary is needed: "reinserted" is "re", "insert" and "ed", which gives
        // "re1ed".
        QTest::newRow("inside a word") << "reinserted" << "1" << false << "re1ed";
        // The inserted value is not searched again, and the template counts as having had its
        // placeholder, so nothing is appended after it.
        QTest::newRow("value holding the word") << "s*insert" << "insert" << true << "s*insert";
        // An empty template means no command, so even with append set it stays empty and does not
        // become "*1".
        QTest::newRow("empty template") << "" << "1" << true << "";
        QTest::newRow("not appended") << "set_class" << "5" << false << "set_class";
        QTest::newRow("replaced without append") << "go*insert" << "5" << false << "go*5";
        // With append set, an empty value still adds its star, giving "tree*"; compare the empty
        // template above, which stays empty.
        QTest::newRow("empty value appended") << "tree" << "" << true << "tree*";
    }
    void insertValue()
    {
        QFETCH(QString, templ);
        QFETCH(QString, value);
        QFETCH(bool, append);
        QFETCH(QString, result);
        QCOMPARE(InsertValue(templ, value, append), result);
    }
};

QTEST_MAIN(TestCommand)
#include "tst_command.moc"
