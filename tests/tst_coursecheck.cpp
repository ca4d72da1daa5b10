// The course check: the demo course passes clean, loose and packed; every fault planted in the
// broken fixture course is found once at its line and nothing else is; and the key table the check
// reads cannot drift from what the engine's controls take.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "skForm.h"
#include "skKeyTable.h"
#include "skObject.h"
#include "skStractPrivate.h"
#include "testsupport.h"
#include "uCourseCheck.h"
#include "uPaths.h"

namespace {

QString describe(const QList<TCourseProblem> &problems)
{
    QStringList lines;
    for (const TCourseProblem &problem : problems)
        lines << QStringLiteral("%1:%2: %3").arg(problem.File).arg(problem.Line).arg(problem.Message);
    return lines.join(u'\n');
}

// A value of the kind the key wants, good enough for the control to take the key.
QString sampleValue(const TKeyRule &rule)
{
    switch (rule.value) {
    case TKeyValue::Integer:
    case TKeyValue::Size: return QStringLiteral("10");
    case TKeyValue::Boolean: return QStringLiteral("0");
    case TKeyValue::Colour: return QStringLiteral("#102030");
    case TKeyValue::Font: return QStringLiteral("Sans*10");
    case TKeyValue::TextAlign: return QStringLiteral("left");
    case TKeyValue::Align: return QStringLiteral("none");
    case TKeyValue::Placement: return QStringLiteral("1 2 * *");
    case TKeyValue::Cursor: return QStringLiteral("crDefault");
    case TKeyValue::File:
    case TKeyValue::DiskFile: return QStringLiteral("no_such_file.txt");
    default: return QStringLiteral("x");
    }
}

// The key names a function of the engine compares against, read from its source.
QSet<QString> keysCompared(const QString &sourceFile, const QString &functionStart)
{
    QFile file(QDir(qEnvironmentVariable("TUTOR_DEMO")).filePath(QStringLiteral("../../Source/SkinControl/") + sourceFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(functionStart);
    const qsizetype end = text.indexOf(QLatin1String("\n}\n"), start);
    static const QRegularExpression compared(QStringLiteral("key == QLatin1String\\(\"([a-z_0-9]+)\"\\)"));
    QSet<QString> keys;
    for (auto it = compared.globalMatch(text.mid(start, end - start)); it.hasNext();)
        keys.insert(it.next().captured(1));
    return keys;
}

QSet<QString> ownKeyNames(const QString &type)
{
    QSet<QString> names;
    for (const TKeyRule &rule : OwnKeyRules(type))
        names.insert(rule.key);
    return names;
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
    void keyTableMatchesControls();
    void keyTableMatchesFormAndMenuKeys();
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
    QVERIFY2(lines.last().endsWith(QStringLiteral(": 28 ошибок в 9 файлах")), qPrintable(lines.last()));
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

// Every key the table gives a control's type is one the real control takes: its own SetKey says
// so, or the factory row gives the type that shared key. And every key a control's SetKey compares
// against is in the table of some type, so a new key cannot be reported as unknown.
void TestCourseCheck::keyTableMatchesControls()
{
    MessageCapture messages; // missing files and objects of the sample values are reported
    TSkForm form;
    TSkStract engine(&form, QStringLiteral("none.txt"));
    QSet<QString> tableKeys;
    for (const QString &type : KnownTypes()) {
        const TTypeRow *row = FindTypeRow(type);
        QVERIFY(row);
        for (const TKeyRule &rule : OwnKeyRules(type) + SharedKeyRules(type))
            tableKeys.insert(rule.key);
        if ((row->flags & TTypeRow::Special) || type == QLatin1String("pop_menu"))
            continue;
        for (const TKeyRule &rule : OwnKeyRules(type)) {
            std::unique_ptr<QObject> object(row->create(engine, &form));
            TSkObject *described = SkObject(object.get());
            QVERIFY2(described, qPrintable(type));
            bool taken = false;
            try {
                taken = described->SetKey(engine, rule.key, sampleValue(rule));
            } catch (const std::exception &) {
                taken = true; // it read the value, so it knows the key
            }
            QVERIFY2(taken, qPrintable(QStringLiteral("%1 does not take %2").arg(type, rule.key)));
        }
    }
    // The panel kinds share their size limits through a base class of their own.
    const QStringList controlSources = QDir(DemoPath(QStringLiteral("../../Source/SkinControl")))
                                           .entryList({QStringLiteral("sk*.cpp")}, QDir::Files);
    QVERIFY(!controlSources.isEmpty());
    for (const QString &source : controlSources) {
        for (const QString &key : keysCompared(source, QStringLiteral("::SetKey(")))
            QVERIFY2(tableKeys.contains(key), qPrintable(QStringLiteral("%1 takes '%2', the key table does not").arg(source, key)));
    }
}

// The window's keys and the menus' keys are applied by the engine itself; the table follows them.
void TestCourseCheck::keyTableMatchesFormAndMenuKeys()
{
    const QSet<QString> formSource = keysCompared(QStringLiteral("skProperty.cpp"), QStringLiteral("void TSkStract::ApplyFormKey("));
    QSet<QString> formTable = ownKeyNames(QStringLiteral("form"));
    for (const TKeyRule &rule : CommonKeyRules(QStringLiteral("form")))
        formTable.insert(rule.key);
    QVERIFY(!formSource.isEmpty());
    formTable.remove(QStringLiteral("color")); // read by the loader, not by the form's keys
    formTable.remove(QStringLiteral("enabled"));
    formTable.remove(QStringLiteral("cursor"));
    QCOMPARE(formSource - formTable, QSet<QString>());
    QCOMPARE(formTable - formSource, QSet<QString>());

    const QSet<QString> menuSource = keysCompared(QStringLiteral("skMenuBuild.cpp"), QStringLiteral("void TSkStract::BuildMenu("));
    QVERIFY(!menuSource.isEmpty());
    QCOMPARE(menuSource - ownKeyNames(QStringLiteral("pop_menu")), QSet<QString>());
}

QTEST_MAIN(TestCourseCheck)
#include "tst_coursecheck.moc"
