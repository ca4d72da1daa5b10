#pragma once
// The controls a script reaches besides the described ones: every field, list and button a window
// of the program makes itself (the pupil's name and class, the go-to-page window, the print
// status), so that whatever a pupil can type into or press a script can too.
#include <QString>

class QObject;
class QWidget;

// Gives the unnamed standard buttons of the window's button boxes (the plain dialogs, Qt's file
// and print dialogs) names after their role, as the course's message window names its own:
// but_ok, but_cancel, but_save, but_open ... A name already given stays.
void NameStandardButtons(QWidget *window);
// A control of the program's own making that takes typing or a press, named by the program.
// Described objects and the parts of Qt's own widgets ("qt_..." names) are not among them.
bool IsProgramControl(const QObject *object);
// Its type in the words of the descriptions (edit_box, button, check_box ...).
QString ProgramControlType(const QObject *object);
// The control of that name (letter case ignored) in the window: a described object first, then
// one of the program's own; null when the window has neither.
QWidget *ScriptControl(QWidget *window, const QString &name);
// Sets the text of a field, the choice of a list or the value of a spin box or slider as the
// pupil would; an empty string, or why the control takes no such text.
QString FillControl(QWidget *control, const QString &text);
// Types the text, key by key, into the control of the window that has the focus; an empty
// string, or why nothing could take it.
QString TypeIntoFocus(QWidget *window, const QString &text);
