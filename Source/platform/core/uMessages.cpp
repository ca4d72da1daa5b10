/*
 * Sends what the program tells and asks to the TMessages object registered last. TMessagesInUse
 * puts a pointer into a shared list when built and takes it out when destroyed; the list owns none
 * of the objects. ShowMessage and AskQuestion look up the last entry at each call, so a change
 * takes effect at once. Qt's own translations are installed here too.
 */
#include "uMessages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

class TStandardErrorMessages final : public TMessages {
public:
    void Show(const QString &text, MessageKind) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    bool Ask(const QString &text) override
    {
        // Nobody to answer: the default answer, which keeps the data.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return false;
    }
};

// The messages made the program's by the TMessagesInUse alive now, oldest first.
QList<TMessages *> &messagesInUse()
{
    // Built on first use, so it exists whenever the first TMessagesInUse is made.
    static QList<TMessages *> list;
    return list;
}

} // namespace

TMessages &TMessages::StandardError()
{
    static TStandardErrorMessages messages;
    return messages;
}

TMessagesInUse::TMessagesInUse(TMessages &messages)
    : m_messages(messages)
{
    messagesInUse().append(&m_messages);
}

TMessagesInUse::~TMessagesInUse()
{
    // The same messages may be in use twice; this one's entry is the last of them.
    QList<TMessages *> &list = messagesInUse();
    const qsizetype at = list.lastIndexOf(&m_messages);
    if (at >= 0)
        list.removeAt(at);
}

TMessages &ProgramMessages()
{
    const QList<TMessages *> &list = messagesInUse();
    return list.isEmpty() ? TMessages::StandardError() : *list.last();
}

void ShowMessage(const QString &text, MessageKind kind)
{
    ProgramMessages().Show(text, kind);
}

bool AskQuestion(const QString &text)
{
    return ProgramMessages().Ask(text);
}

bool InstallQtTranslations(const QLocale &locale)
{
    static QTranslator *installed = nullptr;
    auto translator = std::make_unique<QTranslator>();
    // Loading comes before the old translator is touched, so a language without translations
    // leaves the current one working.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (installed) {
        // Taken off the application before it is deleted; at most one translator from this
        // function is installed at a time.
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // The static pointer takes over ownership, so that the next successful call can delete it.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

bool InstallProgramTranslations()
{
    return InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
}
