// The program as a screen reader meets it: on an Xvfb display of the test's own, with a session
// bus and the accessibility bus of its own, a real AT-SPI client (atspi-tree.py, pyatspi) reads
// what the program offers, and the pupil's whole exam is done with key events alone.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "printqueue.h"
#include "uTextCodec.h"
#include "xdisplay.h"

using namespace xdisplay;

namespace {

struct TAccessible {
    QList<int> path; // child indexes from the application
    QString role;
    QString name;
    QString description;
    QString text; // what a field holds
    QStringList states;
    bool has(const QString &state) const { return states.contains(state); }
    QString said() const { return role + QStringLiteral(" «") + name + QStringLiteral("»"); }
};
using TTree = QList<TAccessible>;

// What a pupil works with; each must be named, and in Russian.
const QStringList kControlRoles{
    QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
    QStringLiteral("radio button"), QStringLiteral("text"), QStringLiteral("entry"),
    QStringLiteral("password text"), QStringLiteral("combo box"), QStringLiteral("list"),
    QStringLiteral("list box"), QStringLiteral("tree"), QStringLiteral("tree table"),
    QStringLiteral("page tab"), QStringLiteral("spin button"), QStringLiteral("slider"),
    QStringLiteral("document web")};

// Russian words, or figures alone (an answer such as «4,5»); never a section's Latin name.
bool russian(const QString &name)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression figure(QStringLiteral("\\d"));
    if (cyrillic.match(name).hasMatch() || name == QStringLiteral("OK")) // Russian windows' own OK
        return true;
    return figure.match(name).hasMatch() && !latin.match(name).hasMatch();
}

const TAccessible *parentOf(const TTree &tree, const TAccessible &item)
{
    if (item.path.isEmpty())
        return nullptr; // the application
    for (const TAccessible &other : tree) {
        if (other.path == item.path.mid(0, item.path.size() - 1))
            return &other;
    }
    return nullptr;
}

// The object a screen reader would speak as having the focus. Qt leaves the focused state on a
// tree's current item, and the engine on its document, after the focus has gone elsewhere:
// those count only while the control that holds them has the focus itself.
const TAccessible *focusOf(const TTree &tree)
{
    const TAccessible *found = nullptr;
    for (const TAccessible &item : tree) {
        if (!item.has(QStringLiteral("focused")))
            continue;
        bool held = true;
        for (const TAccessible *up = &item; up && held; up = parentOf(tree, *up)) {
            if (up->role == QStringLiteral("table cell") || up->role == QStringLiteral("document web")) {
                const TAccessible *holder = parentOf(tree, *up);
                held = holder && holder->has(QStringLiteral("focused"));
            }
        }
        if (held && (!found || item.path.size() > found->path.size()))
            found = &item;
    }
    // A tree's current item stands for the tree, which the Tab order reaches.
    if (found && found->role == QStringLiteral("table cell"))
        found = parentOf(tree, *found);
    // The engine's own widgets around a page are the page for a reader.
    if (found && found->role == QStringLiteral("filler")) {
        for (const TAccessible &item : tree) {
            if (item.role == QStringLiteral("document web") && item.path.mid(0, found->path.size()) == found->path)
                return &item;
        }
    }
    return found;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void examByKeyboardAsAScreenReaderHearsIt();

private:
    TTree read(qint64 pid, QString *error = nullptr);
    // Waits until the tree holds an object of that role whose name matches.
    TTree waitFor(qint64 pid, const QString &role, const QRegularExpression &name, int timeoutMs = 60000);
    // Presses Tab until the focus is on the object with that name; false after `limit` presses.
    bool tabTo(qint64 pid, const QString &name, int limit = 40);
    QString focusNow(qint64 pid);
    // Presses Tab until the focus is on an object of that role.
    bool tabToRole(qint64 pid, const QString &role, int limit = 30);
    // Gives the keyboard to the program's window of that title, as a pupil's first look does.
    bool activate(qint64 pid, const QString &title);
    // Every control of the tree that a pupil can reach is named in Russian; what is not, as the
    // reader says it.
    static QStringList unnamed(const TTree &tree);
    void key(const QString &keys) { m_display.key(keys); QTest::qWait(150); }

    TDisplay m_display;
    QProcess m_bus;
    QTemporaryDir m_work;
    QString m_busAddress;
    QString m_python;
    QString m_reader;
};

void TestAccessibility::initTestCase()
{
    const QString missing = missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    m_python = qEnvironmentVariable("TUTOR_ATSPI_PYTHON");
    m_reader = qEnvironmentVariable("TUTOR_ATSPI_TREE");
    QVERIFY(m_work.isValid());
    QProcess probe;
    probe.start(m_python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (m_python.isEmpty() || !probe.waitForFinished(30000) || probe.exitCode() != 0
        || tool(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("no AT-SPI client (python3-pyatspi) or no dbus-daemon");
    QVERIFY2(m_display.start(true), qPrintable(m_display.error));

    // A session bus of the test's own; it starts the accessibility bus when the program asks.
    m_bus.setProcessEnvironment(m_display.environment());
    m_bus.start(tool(QStringLiteral("dbus-daemon")),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForReadyRead(10000));
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    QVERIFY(m_busAddress.startsWith(QStringLiteral("unix:")));
}

void TestAccessibility::cleanupTestCase()
{
    stopProcess(m_bus);
}

TTree TestAccessibility::read(qint64 pid, QString *error)
{
    QProcess reader;
    QProcessEnvironment env = m_display.environment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    reader.setProcessEnvironment(env);
    reader.start(m_python, {m_reader, QString::number(pid), QStringLiteral("--all")});
    TTree tree;
    if (!reader.waitForFinished(60000)) {
        stopProcess(reader);
        if (error)
            *error = QStringLiteral("the reader did not end");
        return tree;
    }
    if (error)
        *error = QString::fromUtf8(reader.readAllStandardError());
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue;
        TAccessible item;
        for (const QJsonValue &index : o.value(QStringLiteral("path")).toArray())
            item.path << index.toInt();
        item.role = o.value(QStringLiteral("role")).toString();
        item.name = o.value(QStringLiteral("name")).toString().simplified();
        item.description = o.value(QStringLiteral("description")).toString();
        item.text = o.value(QStringLiteral("text")).toString();
        for (const QJsonValue &state : o.value(QStringLiteral("states")).toArray())
            item.states << state.toString();
        tree << item;
    }
    return tree;
}

TTree TestAccessibility::waitFor(qint64 pid, const QString &role, const QRegularExpression &name, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QString error;
        const TTree tree = read(pid, &error);
        for (const TAccessible &item : tree) {
            if (item.role == role && name.match(item.name).hasMatch())
                return tree;
        }
        if (deadline.hasExpired()) {
            qWarning("no %s «%s» among %lld objects; the reader said: %s", qPrintable(role), qPrintable(name.pattern()),
                     static_cast<long long>(tree.size()), qPrintable(error));
            return {};
        }
        QTest::qWait(300);
    }
}

bool TestAccessibility::activate(qint64 pid, const QString &title)
{
    const QStringList ids = m_display.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                      QStringLiteral("--pid"), QString::number(pid)})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QString name = QString::fromUtf8(m_display.runBytes(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}));
        if (!name.contains(title))
            continue;
        int code = -1;
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}, &code);
        return code == 0;
    }
    return false;
}

QString TestAccessibility::focusNow(qint64 pid)
{
    const TTree tree = read(pid);
    const TAccessible *focus = focusOf(tree);
    return focus ? focus->name : QString();
}

bool TestAccessibility::tabTo(qint64 pid, const QString &name, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (focusNow(pid) == name)
            return true;
        key(QStringLiteral("Tab"));
    }
    return focusNow(pid) == name;
}

bool TestAccessibility::tabToRole(qint64 pid, const QString &role, int limit)
{
    for (int i = 0; i < limit; ++i) {
        key(QStringLiteral("Tab"));
        const TTree tree = read(pid);
        const TAccessible *focus = focusOf(tree);
        if (focus && focus->role == role)
            return true;
    }
    return false;
}

QStringList TestAccessibility::unnamed(const TTree &tree)
{
    // Inside a page only its form controls are the pupil's: its lists and tables are text.
    static const QStringList pageTextRoles{QStringLiteral("list"), QStringLiteral("tree"), QStringLiteral("tree table"),
                                           QStringLiteral("page tab"), QStringLiteral("document web")};
    QStringList found;
    for (const TAccessible &item : tree) {
        bool inPage = false;
        for (const TAccessible *up = parentOf(tree, item); up && !inPage; up = parentOf(tree, *up))
            inPage = up->role == QStringLiteral("document web");
        const bool window = item.path.size() == 1; // a window of the program
        const bool control = kControlRoles.contains(item.role) && !(inPage && pageTextRoles.contains(item.role));
        // A page's controls count below its fold too; of the windows' own, those that show.
        const bool shown = inPage || item.has(QStringLiteral("showing"));
        if ((window || control) && shown && !russian(item.name))
            found << item.said();
    }
    return found;
}

void TestAccessibility::examByKeyboardAsAScreenReaderHearsIt()
{
    // The print preview needs a default printer: a queue on a scheduler of the test's own.
    printqueue::UsePrivatePrintServer();
    printqueue::TPrintServer server;
    const QString lpadmin = printqueue::tool(QStringLiteral("lpadmin"));
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    bool printer = !lpadmin.isEmpty() && QFile::exists(ppd) && server.start();
    for (const QStringList &arguments : {QStringList{QStringLiteral("-p"), QStringLiteral("tutor-a11y"), QStringLiteral("-v"),
                                                     QStringLiteral("cups-pdf:/"), QStringLiteral("-E"), QStringLiteral("-P"), ppd},
                                         QStringList{QStringLiteral("-d"), QStringLiteral("tutor-a11y")}}) {
        int code = -1;
        if (printer)
            printqueue::run(lpadmin, arguments, &code);
        printer = printer && code == 0;
    }
    QVERIFY2(printer, qPrintable(QStringLiteral("no print queue: ") + server.error));

    const QString course = m_work.filePath(QStringLiteral("course"));
    QVERIFY(QDir().mkpath(course));
    QVERIFY(QFile::copy(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/interface.dat"),
                        course + QStringLiteral("/interface.dat")));
    QProcess tutor;
    QProcessEnvironment env = m_display.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    tutor.setProcessEnvironment(env);
    tutor.setProcessChannelMode(QProcess::MergedChannels);
    tutor.start(qEnvironmentVariable("TUTOR_BUILD") + QStringLiteral("/tutor"), {QStringLiteral("--root"), course});
    QVERIFY(tutor.waitForStarted(30000));
    const qint64 pid = tutor.processId();
    const auto stopTutor = qScopeGuard([&] { stopProcess(tutor); });

    // The main window, its start page read.
    TTree tree = waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("\\S")));
    QVERIFY2(!tree.isEmpty(), "the main window's page never reached the accessibility bus");
    QVERIFY2(unnamed(tree).isEmpty(), qPrintable(unnamed(tree).join(QStringLiteral(", "))));
    QVERIFY(m_display.waitForWindow(pid, QStringLiteral("Репетитор"), 10000).isValid());
    QVERIFY(activate(pid, QStringLiteral("Репетитор")));

    // Tab goes through the controls in the order the description creates them: the title bar's,
    // the toolbar's (the disabled ones skipped), the contents, the page, and round again.
    const QStringList order{QStringLiteral("Меню"), QStringLiteral("Свернуть"), QStringLiteral("Развернуть"),
                            QStringLiteral("Закрыть"), QStringLiteral("Галерея"), QStringLiteral("Медиа"),
                            QStringLiteral("Поиск по курсу"), QStringLiteral("Тестирование"), QStringLiteral("Печать"),
                            QStringLiteral("Назад"), QStringLiteral("Вперёд"), QStringLiteral("Закладки"),
                            QStringLiteral("Начать тест"), QStringLiteral("Содержание")};
    QVERIFY(tabTo(pid, order.first()));
    QStringList went;
    for (qsizetype i = 0; i <= order.size(); ++i) {
        went << focusNow(pid);
        key(QStringLiteral("Tab"));
    }
    went << focusNow(pid);
    QCOMPARE(went.mid(0, order.size()), order);
    QVERIFY2(went.at(order.size()) == QStringLiteral("Инструкция") || went.at(order.size()) == QStringLiteral("Начало"),
             qPrintable(went.at(order.size()))); // the start page, by its title
    QCOMPARE(went.last(), order.first());
    // What each stop is, as a reader announces it: the buttons are buttons (Qt would call a speed
    // button that can stay down a check box), the search a text field, the contents a tree.
    QStringList roles;
    for (const QString &name : order) {
        for (const TAccessible &item : std::as_const(tree)) {
            if (item.name == name && item.has(QStringLiteral("focusable"))) {
                roles << item.role;
                break;
            }
        }
    }
    QStringList expectedRoles(order.size(), QStringLiteral("push button"));
    expectedRoles[order.indexOf(QStringLiteral("Поиск по курсу"))] = QStringLiteral("text");
    expectedRoles.last() = QStringLiteral("tree");
    QCOMPARE(roles, expectedRoles);

    // Variant 1 by its key; every question's control is named by its answer or its caption.
    key(QStringLiteral("ctrl+1"));
    tree = waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("^Экзаменационный тест$")));
    QVERIFY2(!tree.isEmpty(), "no test page");
    int radios = 0, lists = 0, fields = 0;
    for (const TAccessible &item : tree) {
        radios += item.role == QStringLiteral("radio button");
        lists += item.role == QStringLiteral("combo box");
        fields += item.role == QStringLiteral("text") && item.name == QStringLiteral("Ответ:");
    }
    QVERIFY2(radios >= 4 && lists == 2 && fields == 4, qPrintable(QStringLiteral("%1 %2 %3").arg(radios).arg(lists).arg(fields)));
    QVERIFY2(unnamed(tree).isEmpty(), qPrintable(unnamed(tree).join(QStringLiteral(", "))));

    // The answers, by keys alone, in the page's Tab order (the page shuffles the answers of a
    // question, so they are chosen by their names): A1 «56» (right), A2 «6» (wrong), A3 «Осень»
    // (right), A4 none, the lists «прийти» (right) and «Казань» (wrong), B1 42 (right), B2 none,
    // B3 the even numbers in any order (right), B4 none: 5 right of 10.
    // Tab enters a group of answers at one of its buttons; the arrows move the choice in it.
    const auto answer = [&](const QString &choice) {
        if (!tabToRole(pid, QStringLiteral("radio button")))
            return false;
        for (int i = 0; i < 6 && focusNow(pid) != choice; ++i)
            key(QStringLiteral("Down"));
        key(QStringLiteral("space")); // the button with the focus is the choice, also where it came first
        return focusNow(pid) == choice;
    };
    QVERIFY(answer(QStringLiteral("56")));
    QVERIFY(answer(QStringLiteral("6")));
    QVERIFY(answer(QStringLiteral("Осень")));
    // A list with the focus takes the arrows without opening; a field takes the keys typed.
    const auto choose = [&](const QString &choice) {
        if (!tabToRole(pid, QStringLiteral("combo box")))
            return false;
        for (int i = 0; i < 6; ++i) {
            const TTree now = read(pid);
            const TAccessible *list = focusOf(now);
            for (const TAccessible &item : now) {
                if (list && item.path.mid(0, list->path.size()) == list->path && item.role == QStringLiteral("menu item")
                    && item.has(QStringLiteral("selected")) && item.name == choice)
                    return true;
            }
            key(QStringLiteral("Down"));
        }
        return false;
    };
    const auto type = [&](const QStringList &keys, const QString &typed) {
        if (!tabToRole(pid, QStringLiteral("text")))
            return false;
        for (const QString &k : keys)
            key(k);
        const TTree now = read(pid);
        const TAccessible *field = focusOf(now);
        return field && field->text == typed;
    };
    // A4 is passed by (Tab leaves a group without choosing); then the two lists and part B.
    QVERIFY(tabToRole(pid, QStringLiteral("radio button")));
    QVERIFY(choose(QStringLiteral("прийти")));
    QVERIFY(choose(QStringLiteral("Казань")));
    QVERIFY(type({QStringLiteral("4"), QStringLiteral("2")}, QStringLiteral("42")));
    QVERIFY(tabToRole(pid, QStringLiteral("text")));
    QVERIFY(type({QStringLiteral("6"), QStringLiteral("comma"), QStringLiteral("4"), QStringLiteral("comma"), QStringLiteral("space"),
                  QStringLiteral("2")},
                 QStringLiteral("6,4, 2")));
    const auto answersShown = [&] {
        QStringList shown;
        for (const TAccessible &item : read(pid)) {
            if ((item.role == QStringLiteral("radio button") && item.has(QStringLiteral("checked")))
                || (item.role == QStringLiteral("menu item") && item.has(QStringLiteral("selected")) && !item.name.isEmpty()))
                shown << item.name;
            else if (item.role == QStringLiteral("text") && !item.text.isEmpty())
                shown << item.text;
        }
        return shown;
    };
    const QStringList given{QStringLiteral("56"), QStringLiteral("6"), QStringLiteral("Осень"), QStringLiteral("прийти"),
                            QStringLiteral("Казань"), QStringLiteral("42"), QStringLiteral("6,4, 2")};
    QCOMPARE(answersShown(), given);
    // Leaving a test with answers asks in the message window; «Нет» keeps the test and its answers.
    QVERIFY(tabTo(pid, QStringLiteral("Прервать")));
    key(QStringLiteral("space"));
    tree = waitFor(pid, QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Нет$")));
    QVERIFY2(!tree.isEmpty(), "no question in the message window");
    QStringList labels;
    for (const TAccessible &item : tree) {
        if (item.role == QStringLiteral("label") && item.has(QStringLiteral("showing")))
            labels << item.name;
    }
    QVERIFY2(labels.filter(QRegularExpression(QStringLiteral("^Прервать тест\\?"))).size() == 1,
             qPrintable(labels.join(QStringLiteral(" | "))));
    QVERIFY2(unnamed(tree).isEmpty(), qPrintable(unnamed(tree).join(QStringLiteral(", "))));
    QVERIFY(tabTo(pid, QStringLiteral("Нет"), 4));
    key(QStringLiteral("Return"));
    tree = waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("^Экзаменационный тест$")));
    QVERIFY(!std::any_of(tree.cbegin(), tree.cend(), [](const TAccessible &a) { return a.name == QStringLiteral("Нет") && a.has(QStringLiteral("showing")); }));
    QCOMPARE(answersShown(), given);

    QVERIFY(tabTo(pid, QStringLiteral("Проверить")));
    key(QStringLiteral("space"));
    tree = waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("^Результаты теста$")));
    QVERIFY2(!tree.isEmpty(), "no report");
    QVERIFY2(unnamed(tree).isEmpty(), qPrintable(unnamed(tree).join(QStringLiteral(", "))));
    QFile journal(m_display.environment().value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Tutor Demo/Journal.htm"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QString rows = DecodeText(journal.readAll());
    const QRegularExpressionMatch row = QRegularExpression(QStringLiteral("<td>(\\d+/\\d+)</td>")).match(rows);
    QCOMPARE(row.captured(1), QStringLiteral("5/10"));

    // The journal's print preview, and back.
    QVERIFY(tabTo(pid, QStringLiteral("Журнал")));
    key(QStringLiteral("space"));
    QVERIFY(!waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("^Журнал результатов$"))).isEmpty());
    QVERIFY(tabTo(pid, QStringLiteral("Печать")));
    key(QStringLiteral("space"));
    tree = waitFor(pid, QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Следующая страница$")));
    QVERIFY2(!tree.isEmpty(), "no print preview");
    QVERIFY2(unnamed(tree).isEmpty(), qPrintable(unnamed(tree).join(QStringLiteral(", "))));
    QVERIFY(tabTo(pid, QStringLiteral("Закрыть просмотр")));
    key(QStringLiteral("space"));
    tree = waitFor(pid, QStringLiteral("document web"), QRegularExpression(QStringLiteral("^Журнал результатов$")));
    QVERIFY(!std::any_of(tree.cbegin(), tree.cend(), [](const TAccessible &a) {
        return a.name == QStringLiteral("Следующая страница") && a.has(QStringLiteral("showing"));
    }));
}

QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
