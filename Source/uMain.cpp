#include "uMain.h"

#include <QEvent>
#include <QLineEdit>

#include "gPack.h"
#include "skUseStract.h"
#include "uPaths.h"

TfrmMain::TfrmMain(const QString &returnProgram, QWidget *parent)
    : TSkForm(parent), ReturnProgram(returnProgram)
{
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The engine saves the window's state while the archive is still open; the archive goes last.
    m_engine.reset();
    CloseArchive();
}

void TfrmMain::FormCreate()
{
    m_activated = false;
    // Without an archive every file comes from the program's folder, so the result is not needed.
    OpenArchive(ProgramPath(QStringLiteral("interface.dat")));

    m_hiddenEdit = new QLineEdit(this);
    m_hiddenEdit->setVisible(false);

    RegisterFlashControl();

    m_engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_main.txt"));
    m_engine->LoadDescription();
}

void TfrmMain::RegisterFlashControl()
{
    // Movies play through the program's own player page; there is no system control to register.
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TSkForm::event(event);
}

void TfrmMain::FormActivate()
{
    if (!m_movedUp) {
        move(x(), y() - 11);
        m_movedUp = true;
    }
    m_activated = true;
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    TSkForm::resizeEvent(event);
    if (!m_activated || !m_engine)
        return;
    const bool quiet = m_engine->ShowErrors;
    m_engine->ShowErrors = false;
    if (QObject *html = m_engine->GetControl(QStringLiteral("html")))
        if (auto *view = qobject_cast<QWidget *>(html))
            view->update();
    m_engine->ShowErrors = quiet;
}
