#pragma once
// Where a lab's computers share one login, the tutor asks the pupil's name and class once, in the
// course's own message window.
#include <QString>

class QWidget;

struct TPupil {
    QString Name;
    QString ClassName;
};

// Shows the question with `pupil` filled in; true with the answers once a name is given, false
// when the window is closed without one.
bool AskPupil(QWidget *owner, TPupil &pupil);
