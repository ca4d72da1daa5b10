#pragma once
// The program's own message window (built from struct_message.txt when the course has one, else
// a plain message box), the frame lines of generated HTML pages, and the busy cursor.
#include <QString>
#include <QStringList>

#include "uMessages.h"

class QFont;
class TCourseContent;

// Shows the text modally; "#13#10" in any letter case becomes a line break. The font is used by
// the plain message box only and may be null; so is the kind, which picks the box's icon. The
// window's description is the course's given, else that of the window the message belongs to.
void ShowMessageWindow(const QString &text, const QFont *font = nullptr,
                       MessageKind kind = MessageKind::Information, const TCourseContent *content = nullptr);
// Asks in the same window: its buttons but_yes and but_no answer (a plain message hides them,
// a question hides but_ok). Only but_yes gives true; "no" is the default answer. A description
// without both buttons asks in a plain message box.
bool AskMessageWindow(const QString &text, const TCourseContent *content = nullptr);

// The program's messages in the message window: the body of the program makes them its messages
// for the whole run, in the window the course describes.
class TMessageWindowMessages final : public TMessages {
public:
    explicit TMessageWindowMessages(const TCourseContent &content) : m_content(content) {}
    void Show(const QString &text, MessageKind kind) override { ShowMessageWindow(text, nullptr, kind, &m_content); }
    bool Ask(const QString &text) override { return AskMessageWindow(text, &m_content); }

private:
    const TCourseContent &m_content;
};

// On: the hourglass everywhere. Off: pending interface events run first, then the normal cursor.
void SetBusyCursor(bool on);
