#include "fuzzsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include "uMessages.h"

namespace {
int argc = 1;
char name[] = "fuzz";
char *argv[] = {name, nullptr};

// Messages say nothing; questions are answered as without anyone to ask.
class TQuietMessages final : public TMessages {
public:
    void Show(const QString &, MessageKind) override {}
    bool Ask(const QString &text) override { return TMessages::StandardError().Ask(text); }
};

void quietMessages()
{
    static TQuietMessages quiet;
    static const TMessagesInUse inUse(quiet);
    // Qt's own warnings about hostile names ("Broken filename ...") would flood the fuzzer's log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
} // namespace

void initFuzzing()
{
    static QCoreApplication app(argc, argv);
    quietMessages();
}

void initWidgetFuzzing()
{
    // Never destroyed: the browser engine's exit routines outlive a static application object
    // and crash in its destructor.
    qputenv("QT_NO_GLIB", "1");
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    quietMessages();
}

void writeFuzzFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QByteArray demoFile(const QString &relativeName)
{
    QFile file(QStringLiteral(TUTOR_DEMO_DIR "/") + relativeName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leak reports of the system's own libraries, which keep what they allocate once per process (the
// font cache, the sound server's connection of the media objects, GLib's own tables) until exit.
// A report matches when any frame of the allocation lies in the library, so the program's event
// loop must not run inside GLib's: Qt uses its own (QT_NO_GLIB), or every leak made while an event
// is handled would go unseen.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpulse.so\n"
           "leak:libglib-2.0.so\n";
}
