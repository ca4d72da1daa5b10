#pragma once
// Which course a window and everything inside it reads: the window that shows a course holds its
// content, and the controls, players and windows it owns find it up their owner chain. Two
// courses' windows thus never read each other's files.
class QObject;
class TCourseContent;

// The owner does not own the content; null takes it back.
void SetContentOf(QObject *owner, const TCourseContent *content);
// The content of the nearest owner that holds one. Outside every course's window: loose files of
// the program's folder, no archive, a missing one shown as the program shows it.
const TCourseContent &ContentOf(const QObject *object);
