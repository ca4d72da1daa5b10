#pragma once
// The one road every message box of the program takes. The application installs a sink that
// shows a dialog; tests install one that records the texts instead of opening anything modal.
#include <QString>
#include <functional>

enum class MessageKind { Information, Warning, Error };

using MessageSink = std::function<void(const QString &text, MessageKind kind)>;

// Shows the text through the installed sink (standard error when none is installed).
void ShowMessage(const QString &text, MessageKind kind = MessageKind::Information);

// Installs a sink and returns the one it replaces; an empty sink restores standard error.
MessageSink SetMessageSink(MessageSink sink);

// A question before a destructive step: true for "yes". The default answer is "no", which keeps
// the data; without a sink the question goes to standard error and is answered so.
using QuestionSink = std::function<bool(const QString &text)>;
bool AskQuestion(const QString &text);
QuestionSink SetQuestionSink(QuestionSink sink);

class QLocale;
// Qt's own texts (file and print dialogs, the buttons of message boxes, file errors) in the
// locale's language, from the translations the system ships with Qt. False when it has none for
// that language.
bool InstallQtTranslations(const QLocale &locale);
