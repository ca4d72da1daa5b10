#pragma once
// A real X display for the tests that must see what a pupil sees: an Xvfb server of the test's own
// on a free display number, with a window manager (openbox) or none, the program started on it
// through the xcb platform, real clicks and keys from xdotool and pictures of the whole screen.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace xdisplay {

inline QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// The X tools these tests drive; empty when all are installed.
inline QString missingTools()
{
    QStringList missing;
    for (const char *name : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import", "setxkbmap"}) {
        if (tool(QString::fromLatin1(name)).isEmpty())
            missing << QString::fromLatin1(name);
    }
    return missing.join(QStringLiteral(", "));
}

inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

class TDisplay {
public:
    ~TDisplay()
    {
        stopProcess(m_wm);
        stopProcess(m_server);
    }

    // Starts the server on the first free display number from 140 on, and openbox on it when asked.
    bool start(bool windowManager, const QSize &screen = QSize(1280, 1024))
    {
        if (!m_home.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        for (int number = 140; number < 400; ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start(tool(QStringLiteral("Xvfb")),
                           {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
            QDeadlineTimer deadline(10000);
            while (m_server.state() != QProcess::NotRunning && !QFile::exists(socket) && !deadline.hasExpired())
                QTest::qWait(50);
            if (m_server.state() == QProcess::NotRunning)
                continue; // another server took the number meanwhile
            if (!QFile::exists(socket)) {
                stopProcess(m_server);
                error = QStringLiteral("Xvfb did not open its socket");
                return false;
            }
            name = QStringLiteral(":%1").arg(number);
            break;
        }
        if (name.isEmpty()) {
            error = QStringLiteral("no free display number");
            return false;
        }
        if (!windowManager)
            return true;
        m_wm.setProcessEnvironment(environment());
        m_wm.setProcessChannelMode(QProcess::MergedChannels);
        m_wm.start(tool(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
        // A window manager announces itself on the root window once it manages the screen.
        QDeadlineTimer deadline(15000);
        while (!run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"))) {
            if (m_wm.state() == QProcess::NotRunning || deadline.hasExpired()) {
                error = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_wm.readAll());
                return false;
            }
            QTest::qWait(100);
        }
        return true;
    }

    // What a program on this display runs with: the display, a home of its own and no settings
    // from the machine's user.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.remove(QStringLiteral("XAUTHORITY"));
        return env;
    }

    QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const
    {
        return QString::fromLocal8Bit(runBytes(program, arguments, exitCode));
    }

    QByteArray runBytes(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(tool(program), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
        }
        if (exitCode)
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return process.readAllStandardOutput();
    }

    // A real click of the left button at a point of the screen.
    void click(const QPoint &at) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    void key(const QString &keys) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    }

    // Typed into the window with the keyboard focus, one key at a time. A letter the keyboard
    // lacks is put on a spare key for the moment it is typed, which a program may read after the
    // key was given back: set the layout that has the letters first.
    void type(const QString &text) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
    }

    // The whole screen as a person sees it.
    QImage grab() const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(tool(QStringLiteral("import")),
                      {QStringLiteral("-display"), name, QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return QImage::fromData(process.readAllStandardOutput(), "PNG");
    }

    // The place on screen (inside any frame) of a shown window of the process whose title matches
    // the pattern; null when there is none.
    QRect window(qint64 pid, const QString &titlePattern) const
    {
        // Titles are matched here: xdotool's own pattern match does not follow Cyrillic letters.
        const QStringList ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                QStringLiteral("--pid"), QString::number(pid)})
                                    .split(u'\n', Qt::SkipEmptyParts);
        const QRegularExpression title(titlePattern);
        for (const QString &id : ids) {
            if (!title.match(QString::fromUtf8(runBytes(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})).trimmed()).hasMatch())
                continue;
            // xwininfo gives the client's place on screen; xdotool counts a frame's offset twice.
            QHash<QString, int> values;
            const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            for (const QString &line : info.split(u'\n', Qt::SkipEmptyParts)) {
                const qsizetype colon = line.indexOf(u':');
                if (colon > 0)
                    values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
            }
            const QRect rect(values.value(QStringLiteral("Absolute upper-left X")), values.value(QStringLiteral("Absolute upper-left Y")),
                             values.value(QStringLiteral("Width")), values.value(QStringLiteral("Height")));
            // Qt keeps small helper windows of its own; a described window is never that small.
            if (rect.width() > 50 && rect.height() > 50)
                return rect;
        }
        return {};
    }

    QRect waitForWindow(qint64 pid, const QString &titlePattern, int timeoutMs) const
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QRect found = window(pid, titlePattern);
            if (!found.isNull() || deadline.hasExpired())
                return found;
            QTest::qWait(50);
        }
    }

    QString name;
    QString error;

private:
    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_wm;
};

// Objects of a script's dump by name, each with its place in its window.
class TDump {
public:
    bool read(const QString &fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                const QJsonObject object = QJsonDocument::fromJson(line).object();
                m_objects.insert(object.value(QStringLiteral("name")).toString().toLower(), object);
            }
        }
        return !m_objects.isEmpty();
    }

    QJsonObject object(const QString &name) const { return m_objects.value(name.toLower()); }

    // Positions in the dump are in the parent object; this adds them up to the window.
    QRect inWindow(const QString &name) const
    {
        QJsonObject object = this->object(name);
        if (object.isEmpty())
            return {};
        QRect rect(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
                   object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
        for (int depth = 0; depth < 20; ++depth) {
            const QString parent = object.value(QStringLiteral("parent")).toString();
            if (parent == QLatin1String("page") || parent.isEmpty())
                break;
            object = this->object(parent);
            rect.translate(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt());
        }
        return rect;
    }

private:
    QHash<QString, QJsonObject> m_objects;
};

// Waits for a file that another process writes.
inline bool waitForFile(const QString &fileName, int timeoutMs, const QProcess *writer = nullptr)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(fileName)) {
        if (deadline.hasExpired() || (writer && writer->state() == QProcess::NotRunning))
            return false;
        QTest::qWait(50);
    }
    QTest::qWait(100); // the writer renames it into place whole; give it a moment to close
    return true;
}

// Pixels of the area that are clearly darker than a page's background: text, lines, pictures.
inline int inkPixels(const QImage &image, const QRect &area)
{
    int ink = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

} // namespace xdisplay
