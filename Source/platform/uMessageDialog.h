#pragma once
// Shows the program's messages in the course's message window (a plain box where the course has
// none); installed once by the program body.
void InstallDialogMessageSink();

// InstallQtTranslations (Qt's own texts in the user's language) is in uMessages.h.
#include "uMessages.h"
