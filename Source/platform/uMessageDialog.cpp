#include "uMessageDialog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "skMessageWindow.h"
#include "uMessages.h"

void InstallDialogMessageSink()
{
    // Every message the pupil sees goes through the course's own message window where the course
    // has one; only without it does the plain box appear.
    SetMessageSink([](const QString &text, MessageKind kind) { ShowMessageWindow(text, nullptr, kind); });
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
