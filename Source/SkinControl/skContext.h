#pragma once
// What a described control may ask of the engine that made it: other objects of the window by name
// and kind, the window, the skin files, the application's windows, running a command and showing
// the author's message. Controls see the engine through this alone.
#include <QObject>
#include <QString>


class QWidget;
class TAppWindows;
class TSkForm;
class TSkSkin;
struct TActionRequest;

// The description type whose factory row makes the control class (exactly that class); empty for
// a class no row makes.
QString TypeOfClass(const QMetaObject &meta);

class TSkContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The object of the name (without regard to case) among those of the lower-case type: quietly
    // null when there is none, or null and the author's message.
    virtual QObject *FindComponent(const QString &name, const QString &type) const = 0;
    virtual QObject *GetComponent(const QString &name, const QString &type) = 0;
    template <class T>
    T *Find(const QString &name) const
    {
        return static_cast<T *>(FindComponent(name, TypeOfClass(T::staticMetaObject)));
    }
    template <class T>
    T *Get(const QString &name)
    {
        return static_cast<T *>(GetComponent(name, TypeOfClass(T::staticMetaObject)));
    }

    virtual TSkForm *Window() const = 0;
    // Pressing on the widget drags the window (`moving` descriptions, the `move` key of views).
    virtual void InstallMoveHandler(QWidget *widget) = 0;
    // The skin files the window's objects have linked, each read once.
    virtual TSkSkin *SkinFiles() const = 0;
    // The application's print and picture windows; null: none.
    virtual TAppWindows *AppWindows() const = 0;
    virtual void ExecuteAction(const TActionRequest &action) = 0;
    virtual void ShowError(const QString &message) = 0;
};
