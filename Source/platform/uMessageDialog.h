#pragma once
// Shows the program's messages in the course's message window (a plain box where the course has
// none); installed once by the program body.
void InstallDialogMessageSink();

class QLocale;
// Qt's own texts (file and print dialogs, the buttons of message boxes) in the locale's language,
// from the translations the system ships with Qt. False when it has none for that language.
bool InstallQtTranslations(const QLocale &locale);
