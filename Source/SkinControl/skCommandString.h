#pragma once
// Command strings on their way to an executor: TActionRequest carries one with its origin; the
// parameters a command takes, some of which ask the user.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "skCommandSyntax.h"

class QObject;
class TFormServices;

struct TActionRequest {
    QString Action;
    qint32 Height = 0; // height of the control that produced the action, else 0
    qint32 X = 0;      // screen position of that control's client origin, else 0
    qint32 Y = 0;
    QPointer<QObject> Sender;
};

// The request with which objects that run command strings themselves (views, players) reach the
// engine's executor: zero geometry and the sender.
TActionRequest CommandRequest(const QString &command, QObject *sender);

// Parameter Index, or empty; an "open_file(pattern)" parameter asks the user for a file instead,
// through the file dialog of the services given.
QString GetParam(const QStringList &params, int index, TFormServices &services);
// Every "insert" of the template replaced by the value; when none was there and appendIfAbsent,
// the value is appended after a '*'.
QString InsertValue(const QString &templ, const QString &value, bool appendIfAbsent);
// Text a user typed, made fit to travel as one parameter: a '*' would start another parameter
// and a "//" another command, so they become a blank and a single '/'.
QString TypedValue(const QString &text);

