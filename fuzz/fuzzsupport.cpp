#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include "uMessages.h"

void initFuzzing()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    SetMessageSink([](const QString &, MessageKind) {});
    // Qt's own warnings about hostile names ("Broken filename ...") would flood the fuzzer's log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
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
