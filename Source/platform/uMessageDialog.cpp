#include "uMessageDialog.h"

#include "skMessageWindow.h"
#include "uMessages.h"

void InstallDialogMessageSink()
{
    // Every message the pupil sees goes through the course's own message window where the course
    // has one; only without it does the plain box appear.
    SetMessageSink([](const QString &text, MessageKind kind) { ShowMessageWindow(text, nullptr, kind); });
}
