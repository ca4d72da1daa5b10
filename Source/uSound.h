#pragma once
// TfrmSound, the window of a listening task: it says how many listenings of a sound are left and
// plays the sound once per press of its button, closing while the sound plays on.
#include <QPointer>
#include <QString>
#include <memory>

#include "skForm.h"

class TMediaPlayer;
class TSkLabel;
class TSkSpeedButton;
class TSkStract;
class TAppWindows;
class TCourseContent;

class TfrmSound : public TSkForm {
    Q_OBJECT
public:
    // `windows`: the print and picture windows for the window's objects, or none.
    // A window without an owner reads the course of the content given.
    explicit TfrmSound(QWidget *owner, TAppWindows *windows = nullptr, const TCourseContent *content = nullptr);
    ~TfrmSound() override;

    TSkStract *Engine() const { return m_engine.get(); }
    TMediaPlayer *Player = nullptr;
    QString FileName;      // the program folder followed by the name given to play
    QString CaptionPattern; // the first caption of label_sound: "%d" the number left, "%s" the word
    qint32 PlaysLeft = 0;

    void ShowPlaysLeft();
    void SoundCommand(const TActionRequest &action);

private:
    void FormCreate(TAppWindows *windows);

    std::unique_ptr<TSkStract> m_engine;
    QPointer<TSkSpeedButton> m_play;
    QPointer<TSkLabel> m_label;
};

// "раз" after 1, "раза" after more, nothing after 0.
QString TimesWord(int count);
