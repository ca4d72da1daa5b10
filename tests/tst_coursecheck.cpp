// The course check: the demo course passes clean, loose and packed; every fault planted in the
// broken fixture course is found once at its line and nothing else is; and the check refuses a
// key's value exactly when the engine would.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "descriptionfixture.h"
#include "gPack.h"
#include "skForm.h"
#include "skHtmlGrid.h"
#include "skKeyTable.h"
#include "skObject.h"
#include "skStractPrivate.h"
#include "testsupport.h"
#include "uCourseCheck.h"
#include "uPaths.h"

namespace {
// The course these tests read.
TTestCourse course;
} // namespace

namespace {

QString describe(const QList<TCourseProblem> &problems)
{
    QStringList lines;
    for (const TCourseProblem &problem : problems)
        lines << QStringLiteral("%1:%2: %3").arg(problem.File).arg(problem.Line).arg(problem.Message);
    return lines.join(u'\n');
}

// Values at the edges of each kind: some its reader takes, some it refuses.
QStringList edgeValues(TKeyValue kind)
{
    switch (kind) {
    case TKeyValue::Integer: return {"0", "-3", " 12 ", "1000", "", "1a", "10%"};
    case TKeyValue::Boolean: return {"1", "false", "", "maybe"};
    case TKeyValue::Colour: return {"", "#102030", "FF0000", "$00FF00", "#12345G", "red"};
    case TKeyValue::Font: return {"", "Sans*10", "**#FF0000*biu", "Sans*0", "Sans*big", "Sans*10*#GG0000"};
    case TKeyValue::TextAlign: return {"left", "", "sideways"};
    case TKeyValue::Object:
    case TKeyValue::ObjectList: return {"", "no_such_object", "a;b;"};
    case TKeyValue::File:
    case TKeyValue::DiskFile: return {"", "no_such_file.txt", "..\\..\\outside.txt"};
    case TKeyValue::FieldList: return {"", "*", "no_such.gif*no_such_off.gif*extra"};
    case TKeyValue::Size: return {"10", "50%", "", "5o%", "x%", "-2"};
    case TKeyValue::Placement: return {"", "1 2 * *", "* * * *", "1 x * *", "1 2 3"};
    case TKeyValue::Cursor: return {"crHandPoint", "CRDEFAULT", "-11", "", "crBogus"};
    case TKeyValue::Align: return {"client", "Top", "", "sideways"};
    default: return {"", "x", "*;#//"};
    }
}

template <typename Run>
QString refusal(Run run)
{
    try {
        run();
        return {};
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

using TKeysRun = TProgramRun;

// "tutor --keys" as an author runs it on a machine without a display.
TKeysRun runKeys(const QStringList &arguments)
{
    return RunWindowlessTutor(QStringList{QStringLiteral("--keys")} + arguments);
}

// The printed reference as type -> key -> the rest of its line.
QHash<QString, QHash<QString, QString>> parseKeys(const QString &text)
{
    QHash<QString, QHash<QString, QString>> types;
    QString type;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            type = line.mid(1, line.size() - 2);
            types[type];
            continue;
        }
        const QString trimmed = line.trimmed();
        const qsizetype gap = trimmed.indexOf(u' ');
        if (!type.isEmpty() && gap > 0)
            types[type].insert(trimmed.left(gap), trimmed.mid(gap).trimmed());
    }
    return types;
}

} // namespace

class TestCourseCheck : public QObject {
    Q_OBJECT
private slots:
    void demoCourseIsClean_data();
    void demoCourseIsClean();
    void brokenCourseShowsEachFaultOnce();
    void reportFormatAndExitCode();
    void damagedArchiveIsAProblemNotADialog();
    void checkLeavesTheProgramsArchiveAlone();
    void engineRefusesExactlyWhatTheCheckRefuses();
    void checkReportsWhereTheEngineStops_data();
    void checkReportsWhereTheEngineStops();
    void keyReferenceListsTheEnginesTables();
    void keyReferenceOfOneTypeAndOfAnUnknownOne_data();
    void keyReferenceOfOneTypeAndOfAnUnknownOne();
};

void TestCourseCheck::demoCourseIsClean_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("loose files") << DemoPath(QString());
    QTest::newRow("packed archive") << QDir(qEnvironmentVariable("TUTOR_BUILD")).filePath(QStringLiteral("interface.dat"));
}

void TestCourseCheck::demoCourseIsClean()
{
    QFETCH(QString, target);
    if (!QFileInfo::exists(target))
        QSKIP("the demo archive is not built");
    MessageCapture messages;
    const QList<TCourseProblem> problems = CheckCourse(target);
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
}

void TestCourseCheck::brokenCourseShowsEachFaultOnce()
{
    // file, line, a piece of the message: one row per planted fault.
    const QList<std::tuple<QString, int, QString>> expected = {
        {"struct_main.txt", 7, "файл 'skins\\missing.qss' не найден"},
        {"struct_main.txt", 8, "файл 'img\\splash_missing.jpg' не найден"},
        {"struct_main.txt", 24, "'wide' не целое число"},
        {"struct_main.txt", 26, "[1title] не идентификатор"},
        {"struct_main.txt", 31, "повторяет раздел строки 20"},
        {"struct_main.txt", 37, "master 'title' имеет тип label"},
        {"struct_main.txt", 42, "master 'late_panel' идёт после этого раздела"},
        {"struct_main.txt", 51, "неизвестный тип 'widget'"},
        {"struct_main.txt", 56, "'#12345G' не является цветом"},
        {"struct_main.txt", 61, "anchor=10 10 10: расположение - четыре поля"},
        {"struct_main.txt", 64, "'maybe' не true, false, 1 или 0; программа возьмёт false"},
        {"struct_main.txt", 65, "label_title называет 'no_such_label'"},
        {"struct_main.txt", 71, "файл 'img\\exit_missing.bmp' не найден"},
        {"struct_main.txt", 73, "у типа sp_button нет ключа 'flavour'"},
        {"struct_main.txt", 78, "файл 'lessons_missing.txt' не найден"},
        {"struct_sound.txt", 6, "form_close без кода закрывает всю программу"},
        {"options.txt", 1, "'test\\footer.htm' не найден"},
        {"options.txt", 3, "'img\\ok_missing.gif', но её нет"},
        {"options.txt", 6, "файл теста 'test\\missing.xml' не найден"},
        {"options.txt", 7, "в type_test частей 1, а тестов в count_test 4"},
        {"options.txt", 8, "from_test: часть 2 'x' не целое число"},
        {"test\\partA.xml", 8, "задание без QUESTBLOCK2"},
        {"test\\questA.htm", 3, "поле выбора без id=\"<idK>\" и need=\"<needK>\""},
        {"test\\repA.htm", 0, "нет ячейки <td tdparam2>"},
        {"test\\broken.xml", 3, "XML с ошибкой"},
        {"test\\nolist.xml", 0, "нет элемента LISTDATA"},
        {"pages\\index.htm", 5, "ссылка 'nowhere.htm' не ведёт ни к одному файлу"},
        {"pages\\index.htm", 6, "картинка '../img/owl_missing.png' не ведёт ни к одному файлу"},
        {"pages\\klingon.htm", 0, "поиск не прочтёт текст страницы: страница называет неизвестную кодировку 'klingon-8'"},
        {"pages\\notutf8.htm", 0, "поиск не прочтёт текст страницы: в странице есть байты, которые не являются текстом в её кодировке utf-8"},
    };
    MessageCapture messages;
    QList<TCourseProblem> problems = CheckCourse(FixturePath(QStringLiteral("badcourse")));
    const QString all = describe(problems);
    for (const auto &[file, line, piece] : expected) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < problems.size(); ++i) {
            const TCourseProblem &p = problems.at(i);
            if (p.File == file && p.Line == line && p.Message.contains(piece)) {
                found = i;
                break;
            }
        }
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("not reported: %1:%2: %3\nreported:\n%4").arg(file).arg(line).arg(piece, all)));
        problems.removeAt(found);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("reported beyond the planted faults:\n") + describe(problems)));
    QVERIFY(messages.texts.isEmpty());
}

void TestCourseCheck::reportFormatAndExitCode()
{
    const QString before = ProgramFolder();
    QString text;
    QTextStream out(&text);
    QCOMPARE(RunCourseCheck(FixturePath(QStringLiteral("badcourse")), out), 1);
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.contains(QStringLiteral("struct_main.txt:51: у раздела [gadget] неизвестный тип 'widget'")));
    QVERIFY(lines.contains(QStringLiteral("test\\nolist.xml: нет элемента LISTDATA: тест не даст ни одного задания")));
    QVERIFY2(lines.last().endsWith(QStringLiteral(": 30 ошибок в 11 файлах")), qPrintable(lines.last()));
    // The check leaves the program where it was.
    QCOMPARE(ProgramFolder(), before);

    text.clear();
    QCOMPARE(RunCourseCheck(DemoPath(QString()), out), 0);
    QVERIFY2(text.trimmed().endsWith(QStringLiteral(": ошибок не найдено")), qPrintable(text));

    text.clear();
    QCOMPARE(RunCourseCheck(QStringLiteral("/no/such/course"), out), 1);
    QVERIFY(text.startsWith(QStringLiteral("/no/such/course: нет такого файла или папки\n")));
}

void TestCourseCheck::damagedArchiveIsAProblemNotADialog()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("interface.dat"));
    WriteTestFile(archive, QByteArray("this is no archive at all, only text"));
    MessageCapture messages;
    const QList<TCourseProblem> problems = CheckCourse(archive);
    QVERIFY2(!problems.isEmpty(), "a damaged archive passed");
    QCOMPARE(problems.first().File, QStringLiteral("interface.dat"));
    QVERIFY(messages.texts.isEmpty());
}

// The check reads its course through an archive of its own: the program's archive stays open with
// its entries, the program folder and the message sink stay as they are, and nothing of the
// program's course leaks into the check (its archive holds files the broken course lacks).
void TestCourseCheck::checkLeavesTheProgramsArchiveAlone()
{
    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("program/"));
    const QString programArchive = programFolder + QStringLiteral("interface.dat");
    QVERIFY(QDir().mkpath(programFolder) && QDir().mkpath(dir.filePath(QStringLiteral("packed"))));
    WriteTestArchive(programArchive, {{QStringLiteral("struct_main.txt"), "[f]\r\ntype=form\r\n"},
                                      {QStringLiteral("test\\missing.xml"), "<LIST/>"},
                                      {QStringLiteral("img\\exit_missing.bmp"), "BM"}});
    WriteTestFile(programFolder + QStringLiteral("pages/nowhere.htm"), "<p>loose</p>");
    const QString previousFolder = ProgramFolder();
    SetProgramFolder(programFolder);
    QVERIFY(OpenCourseArchive(course, programArchive));

    QString text;
    QTextStream out(&text);
    MessageCapture messages;
    // The broken course, loose and packed; the packed copy is made with the program's own writer.
    const QString packed = dir.filePath(QStringLiteral("packed/course.dat"));
    QList<QPair<QString, QByteArray>> files;
    const QDir bad(QFileInfo(FixturePath(QStringLiteral("badcourse"))).absoluteFilePath());
    QDirIterator it(bad.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        files.append({bad.relativeFilePath(path).replace(u'/', u'\\').toLower(), file.readAll()});
    }
    WriteTestArchive(packed, files);
    for (const QString &target : {bad.path(), packed}) {
        text.clear();
        QCOMPARE(RunCourseCheck(target, out), 1);
        QVERIFY2(text.contains(QStringLiteral("options.txt:6: файл теста 'test\\missing.xml' не найден")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("struct_main.txt:71: bmp: файл 'img\\exit_missing.bmp' не найден")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ссылка 'nowhere.htm' не ведёт ни к одному файлу")), qPrintable(text));
        QVERIFY2(text.trimmed().endsWith(QStringLiteral(": 30 ошибок в 11 файлах")), qPrintable(text));

        // The program's course is as it was, and its messages still reach the program's sink.
        QCOMPARE(course.archiveName(), programArchive);
        QCOMPARE(ProgramFolder(), programFolder);
        QCOMPARE(course.archive().count(), 3);
        QCOMPARE(TPack(course, QStringLiteral("test\\missing.xml")).bytes(), QByteArray("<LIST/>"));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
        ShowMessage(QStringLiteral("after the check"));
        QCOMPARE(messages.texts, QStringList{QStringLiteral("after the check")});
        messages.clear();
    }
    // The demo course checks clean against the same program course.
    text.clear();
    QCOMPARE(RunCourseCheck(DemoPath(QString()), out), 0);
    QCOMPARE(course.archiveName(), programArchive);
    course.close();
    SetProgramFolder(previousFolder);
}

// The check reads each key through the parser the engine applies it with, so for every key of
// every type a value stops the engine's loading exactly when the check refuses it: a key whose
// setter read more than its kind says would show here.
void TestCourseCheck::engineRefusesExactlyWhatTheCheckRefuses()
{
    MessageCapture messages; // missing files and objects of the edge values are reported
    TSkForm form;
    TSkStract engine(&form, QStringLiteral("none.txt"));
    int compared = 0;
    for (const QString &type : KnownTypes()) {
        const TTypeRow *row = FindTypeRow(type);
        QVERIFY(row);
        std::unique_ptr<QObject> made(row->create ? row->create(engine, &form) : nullptr);
        QObject &object = made ? *made : *static_cast<QObject *>(&form);
        // A placed object applies its keys through the very table the check reads.
        if (TSkObject *described = SkObject(made.get()); described && type != QLatin1String("pop_menu") && row->keys)
            QVERIFY2(&described->OwnKeys() == &row->keys(), qPrintable(type));
        // Its own keys, the shared keys of its kind and the keys of the first pass.
        QList<const TKeyTable *> tables{&SharedKeyTable(type), &CommonKeyTable(type)};
        if (row->keys)
            tables.prepend(&row->keys());
        for (const TKeyTable *table : std::as_const(tables)) {
            for (const TKeyWriter &writer : *table) {
                const TKeyRule &rule = writer.rule;
                if (!writer.set)
                    continue;
                for (const QString &value : edgeValues(rule.value)) {
                    const QString checkSays = refusal([&] { ParseKeyArg(rule, value); });
                    const QString engineSays = refusal([&] { ApplyKey(*table, object, engine, rule.key, value); });
                    // None of the edge files exists, so the check reports every one a needed file names.
                    const bool checkRefuses = !checkSays.isEmpty() || rule.required;
                    QVERIFY2(checkRefuses == !engineSays.isEmpty(),
                             qPrintable(QStringLiteral("%1 %2=%3: the check says '%4', the engine '%5'")
                                            .arg(type, rule.key, value, checkSays, engineSays)));
                    ++compared;
                }
            }
        }
    }
    QVERIFY(compared > 0);
}

// The same broken descriptions go to the engine, in a window, and to the check: every line the
// engine stops at or leaves objects over at is a line the check reports, and a description the
// engine builds without a word the check passes.
void TestCourseCheck::checkReportsWhereTheEngineStops_data()
{
    QTest::addColumn<QString>("text");      // the whole description
    QTest::addColumn<QList<int>>("lines");  // where both must report; none when both accept
    QTest::addColumn<QString>("engineSays");
    QTest::addColumn<QString>("checkSays");
    // A form on lines 1 and 2, then the rows' own sections from line 3.
    const auto page = [](const char *body) { return QStringLiteral("[frm]\ntype=form\n") + QString::fromUtf8(body); };
    QTest::newRow("bad integer") << page("[b]\ntype=button\nleft=1a\n") << QList<int>{5}
                                 << "'1a' не является целым числом" << "'1a' не целое число";
    QTest::newRow("unknown master") << page("[b]\ntype=button\nmaster=ghost\n") << QList<int>{5}
                                    << "b (master=ghost)" << "master 'ghost' не называет";
    QTest::newRow("masters in a cycle")
        << page("[a]\ntype=panel\nmaster=b\n[b]\ntype=panel\nmaster=a\n[c]\ntype=label\nmaster=b\n")
        << QList<int>{5, 8, 11} << "a (master=b)" << "сам не создаётся";
    QTest::newRow("child of a leftover") << page("[p]\ntype=panel\nmaster=ghost\n[c]\ntype=button\nmaster=p\n")
                                         << QList<int>{5, 8} << "c (master=p)" << "master 'p' сам не создаётся";
    QTest::newRow("bad colour") << page("[p]\ntype=parent_panel\ncolor=#12345G\n") << QList<int>{5}
                                << "ключ color=#12345G" << "не является цветом";
    QTest::newRow("bad form colour") << QStringLiteral("[frm]\ntype=form\ncolor=#GG0000\n[b]\ntype=button\n")
                                     << QList<int>{3} << "ключ color=#GG0000" << "не является цветом";
    QTest::newRow("bad font size") << page("[l]\ntype=label\nfont=Sans*big\n") << QList<int>{5}
                                   << "ключ font=Sans*big" << "размер шрифта 'big'";
    QTest::newRow("bad font colour") << page("[l]\ntype=label\nfont=Sans*10*#GG0000\n") << QList<int>{5}
                                     << "ключ font=Sans*10*#GG0000" << "цвет шрифта '#GG0000'";
    QTest::newRow("html_grid counts after the data")
        << page("[g]\ntype=html_grid\nload=cells.txt\nrow=2\nline=3\n") << QList<int>{} << "" << "";
    QTest::newRow("empty hint colour") << QStringLiteral("[frm]\ntype=form\nhint_color=\n[b]\ntype=button\n")
                                       << QList<int>{} << "" << "";
    QTest::newRow("html_grid of 100000 lines") << page("[g]\ntype=html_grid\nrow=2\nline=100000\n") << QList<int>{6}
                                               << "100000 больше наибольшего допустимого значения 500"
                                               << "line=100000: 100000 больше наибольшего допустимого значения 500";
    QTest::newRow("html_grid of 100000 columns") << page("[g]\ntype=html_grid\nrow=100000\nline=1\n") << QList<int>{5}
                                                 << "ключ row=100000" << "больше наибольшего допустимого значения 500";
    QTest::newRow("diagram without its file") << page("[d]\ntype=diagram\nload=no_such.txt\n") << QList<int>{5}
                                              << "ключ load=no_such.txt" << "загрузка окна на этом остановится";
}

void TestCourseCheck::checkReportsWhereTheEngineStops()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QFETCH(QString, engineSays);
    QFETCH(QString, checkSays);
    TDescriptionFixture f;
    const QString file = QStringLiteral("struct_main.txt");
    f.write(QStringLiteral("cells.txt"), QStringLiteral("3#2\na\nb\nc\nd\ne\nf\n"));
    f.write(file, text);

    // The engine: what it says, and the lines its messages name.
    QList<int> engineLines;
    QStringList engineMessages;
    {
        MessageCapture messages;
        TSkStract *engine = f.loadExisting(file);
        engineMessages = messages.texts;
        static const QRegularExpression place(QStringLiteral("struct_main\\.txt:(\\d+)"));
        for (const QString &message : std::as_const(engineMessages)) {
            for (const QRegularExpressionMatch &match : place.globalMatch(message))
                engineLines << match.captured(1).toInt();
        }
        if (auto *grid = engine->Find<TSkHtmlGrid>(QStringLiteral("g")); grid && lines.isEmpty())
            QCOMPARE(grid->GridHtml.Cells.size(), 3);
    }
    std::sort(engineLines.begin(), engineLines.end());
    const QString engineAll = engineMessages.join(u'\n');
    QVERIFY2(engineLines == lines && engineMessages.isEmpty() == lines.isEmpty() && engineAll.contains(engineSays),
             qPrintable(engineAll));

    // The check of the same folder, on the description alone.
    QList<int> checkLines;
    QString checkAll;
    for (const TCourseProblem &problem : CheckCourse(f.dir.path())) {
        if (problem.File != file)
            continue;
        checkLines << problem.Line;
        checkAll += QStringLiteral("%1: %2\n").arg(problem.Line).arg(problem.Message);
    }
    std::sort(checkLines.begin(), checkLines.end());
    QVERIFY2(checkLines == lines, qPrintable(QStringLiteral("the engine stops at %1, the check says:\n%2\nthe engine says:\n%3")
                                                 .arg(QString::number(lines.value(0)), checkAll, engineAll)));
    QVERIFY2(checkAll.contains(checkSays), qPrintable(checkAll));
}

// Every key the engine applies or reads for a type is in the reference under that type, with what
// its table says of it; and nothing is listed that the engine would not take.
void TestCourseCheck::keyReferenceListsTheEnginesTables()
{
    const TKeysRun run = runKeys({});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const auto types = parseKeys(run.out);
    QStringList listed = types.keys();
    listed.sort();
    QCOMPARE(listed, KnownTypes());
    for (const QString &type : KnownTypes()) {
        const QHash<QString, QString> &keys = types.value(type);
        QVERIFY2(keys.contains(QStringLiteral("type")), qPrintable(type));
        for (const QList<TKeyRule> &rules : {OwnKeyRules(type), SharedKeyRules(type), CommonKeyRules(type)}) {
            for (const TKeyRule &table : rules) {
                const QString where = type + u'.' + table.key;
                QVERIFY2(keys.contains(table.key), qPrintable(where + QStringLiteral(" is not listed")));
                // The rule the engine goes by where tables share a key.
                const TKeyRule rule = *FindKeyRule(type, table.key);
                const QString said = keys.value(table.key);
                if (rule.value == TKeyValue::Boolean)
                    QVERIFY2(said.endsWith(rule.defaultOn ? QStringLiteral("— да)") : QStringLiteral("— нет)")), qPrintable(where + u' ' + said));
                if (rule.maximum > 0)
                    QVERIFY2(said.contains(QString::number(rule.maximum)), qPrintable(where + u' ' + said));
                if (!rule.target.isEmpty())
                    QVERIFY2(said.endsWith(rule.target), qPrintable(where + u' ' + said));
                QCOMPARE(said.contains(QStringLiteral("обязателен")), rule.required);
            }
        }
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(TypeTakesKey(type, it.key()), qPrintable(type + u'.' + it.key()));
    }
}

void TestCourseCheck::keyReferenceOfOneTypeAndOfAnUnknownOne_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("listed"); // the one block printed, empty for none
    QTest::newRow("one type") << "edit_box" << 0 << "edit_box";
    QTest::newRow("letter case") << "HTML_Grid" << 0 << "html_grid";
    QTest::newRow("unknown") << "buton" << 2 << "";
}

void TestCourseCheck::keyReferenceOfOneTypeAndOfAnUnknownOne()
{
    QFETCH(QString, type);
    QFETCH(int, exitCode);
    QFETCH(QString, listed);
    const TKeysRun run = runKeys({type});
    QCOMPARE(run.exitCode, exitCode);
    const auto types = parseKeys(run.out);
    QCOMPARE(types.keys(), listed.isEmpty() ? QStringList() : QStringList{listed});
    if (listed.isEmpty()) {
        QVERIFY2(run.err.contains(QStringLiteral("неизвестный тип объекта «%1»").arg(type)), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("button")), qPrintable(run.err));
    } else {
        QCOMPARE(types.value(listed).size(), parseKeys(runKeys({}).out).value(listed).size());
    }
}

QTEST_MAIN(TestCourseCheck)
#include "tst_coursecheck.moc"
