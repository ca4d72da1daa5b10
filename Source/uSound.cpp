#include "uSound.h"

#include "skLabel.h"
#include "skSpeedButton.h"
#include "skUseStract.h"
#include "uContentOf.h"
#include "uCourseContent.h"
#include "uFormatText.h"
#include "uMediaPlayer.h"
#include "uMessages.h"

QString TimesWord(int count)
{
    if (count == 1)
        return QStringLiteral("раз");
    if (count > 1)
        return QStringLiteral("раза");
    return {};
}

TfrmSound::TfrmSound(QWidget *owner, TAppWindows *windows, const TCourseContent *content) : TSkForm(owner)
{
    if (content)
        SetContentOf(this, content);
    setWindowTitle(QStringLiteral("Sound"));
    Player = new TMediaPlayer(this);
    // A file the player rejects is the pupil's to know about; a missing one the content reported.
    connect(Player, &TMediaPlayer::errorOccurred, this, [](const QString &text) { ShowMessage(text, MessageKind::Error); });
    FormCreate(windows);
}

TfrmSound::~TfrmSound()
{
    m_engine.reset();
}

void TfrmSound::FormCreate(TAppWindows *windows)
{
    m_engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_sound.txt"));
    m_engine->SetAppWindows(windows);
    m_engine->LoadDescription();
    m_engine->OnCommand = [this](const TActionRequest &action) { SoundCommand(action); };
    m_engine->ActivateForm();
    m_play = m_engine->Get<TSkSpeedButton>(QStringLiteral("but_play"));
    m_label = m_engine->Get<TSkLabel>(QStringLiteral("label_sound"));
}

void TfrmSound::ShowPlaysLeft()
{
    if (m_play)
        m_play->setEnabled(PlaysLeft != 0);
    if (!m_label)
        return;
    if (CaptionPattern.isEmpty())
        CaptionPattern = m_label->FullText.isEmpty() ? m_label->text() : m_label->FullText;
    // The pattern takes the number and the word in turn, whichever of %d and %s stands first.
    QString pattern = CaptionPattern;
    pattern.replace(QLatin1String("%d"), QLatin1String("%s"));
    m_label->SetText(FormatText(pattern, {QString::number(PlaysLeft), TimesWord(PlaysLeft)}));
}

void TfrmSound::SoundCommand(const TActionRequest &action)
{
    const TSkCommand command(action.Action);
    if (command.Items.isEmpty() || command.Items.first().Name != QLatin1String("play"))
        return;
    // The listening is used before the file opens, so a file that fails still costs one.
    --PlaysLeft;
    ShowPlaysLeft();
    if (Player->Open(FileName))
        Player->Play();
    close();
}
