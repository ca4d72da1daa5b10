#pragma once
// The command language of descriptions: commands "word*p1*p2" chained with "//", parsed once into
// RCommand records; TActionRequest carries a command string to an executor with its origin.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TFormServices;

struct RCommand {
    QString Name;      // the command word, lower case
    QString ParamText; // raw text after the first '*', empty parameters and all
    QStringList Params; // the non-empty parameters in order
    QString Rest;      // what follows this command's "//" in the whole string
};

struct TActionRequest {
    QString Action;
    qint32 Height = 0; // height of the control that produced the action, else 0
    qint32 X = 0;      // screen position of that control's client origin, else 0
    qint32 Y = 0;
    QPointer<QObject> Sender;
};

class TSkCommand {
public:
    explicit TSkCommand(const QString &text);
    int Count() const { return int(Items.size()); }
    // Command Index rebuilt from its word and non-empty parameters.
    QString GetCommandText(int index) const;
    QList<RCommand> Items;
};

// The handler through which objects that run command strings themselves (views, players) reach
// the engine's executor.
using TActionHandler = std::function<void(const TActionRequest &)>;
// Runs the command through the handler with zero geometry and the sender; nothing without one.
void SendCommand(const TActionHandler &handler, const QString &command, QObject *sender);

// Parameter Index, or empty; an "open_file(pattern)" parameter asks the user for a file instead,
// through the file dialog of the services given.
QString GetParam(const QStringList &params, int index, TFormServices &services);
// Every "insert" of the template replaced by the value; when none was there and appendIfAbsent,
// the value is appended after a '*'.
QString InsertValue(const QString &templ, const QString &value, bool appendIfAbsent);
// Text a user typed, made fit to travel as one parameter: a '*' would start another parameter
// and a "//" another command, so they become a blank and a single '/'.
QString TypedValue(const QString &text);

