#pragma once
// The one road every message box of the program takes. What the user is told and asked goes to
// the program's messages: an object its owner keeps (the program body the course's message
// window, a script standard error, a test a recorder) and makes the program's messages with a
// TMessagesInUse for as long as it keeps it. Without one, standard error answers.
#include <QString>

enum class MessageKind { Information, Warning, Error };

class TMessages {
public:
    virtual ~TMessages() = default;
    virtual void Show(const QString &text, MessageKind kind) = 0;
    // A question before a destructive step: true for "yes". When in doubt the answer is "no",
    // which keeps the data.
    virtual bool Ask(const QString &text) = 0;

    // Standard error, every question answered "no": the program's messages while nobody has
    // given any.
    static TMessages &StandardError();
};

// Makes the messages given the program's messages while it lives. When several live at once the
// newest speaks; ending one, in whatever order, leaves the newest of the others speaking. The
// messages must outlive it.
class TMessagesInUse {
public:
    explicit TMessagesInUse(TMessages &messages);
    ~TMessagesInUse();
    TMessagesInUse(const TMessagesInUse &) = delete;
    TMessagesInUse &operator=(const TMessagesInUse &) = delete;

private:
    TMessages &m_messages;
};

// The messages that speak now.
TMessages &ProgramMessages();

// Shows the text through the program's messages.
void ShowMessage(const QString &text, MessageKind kind = MessageKind::Information);
// Asks through the program's messages; true for "yes".
bool AskQuestion(const QString &text);

class QLocale;
// Qt's own texts (file and print dialogs, the buttons of message boxes, file errors) in the
// locale's language, from the translations the system ships with Qt. False when it has none for
// that language.
bool InstallQtTranslations(const QLocale &locale);
// Qt's own texts in Russian, the language of every other text of the program, whatever the
// machine's locale (C.UTF-8 on many machines and in every container).
bool InstallProgramTranslations();
