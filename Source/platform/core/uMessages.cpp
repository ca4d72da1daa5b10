#include "uMessages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {
MessageSink &currentSink()
{
    static MessageSink sink;
    return sink;
}
} // namespace

void ShowMessage(const QString &text, MessageKind kind)
{
    if (const MessageSink &sink = currentSink()) {
        sink(text, kind);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

namespace {
QuestionSink &currentQuestionSink()
{
    static QuestionSink sink;
    return sink;
}
} // namespace

bool AskQuestion(const QString &text)
{
    if (const QuestionSink &sink = currentQuestionSink())
        return sink(text);
    // Nobody to answer: the default answer, which keeps the data.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return false;
}

QuestionSink SetQuestionSink(QuestionSink sink)
{
    QuestionSink previous = std::move(currentQuestionSink());
    currentQuestionSink() = std::move(sink);
    return previous;
}

bool InstallQtTranslations(const QLocale &locale)
{
    static QTranslator *installed = nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}
