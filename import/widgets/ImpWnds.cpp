/*
 * Makes, shows and deletes the windows of an import session and forwards the session's requests to
 * them. The drawing list and the naming dialog are made on first request, only while the main
 * window exists, and are then hidden and shown again until DestroyWnds. Requests such as ViewImage
 * or RecordChanged do nothing when their window is absent. SetMgr must come before RunWizard or
 * CreateMainWnd, which dereference m_mgr.
 */
#include "import/widgets/ImpWnds.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/ImpItems.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/DlgDwgList.h"
#include "import/widgets/DlgExit.h"
#include "import/widgets/DlgImpMain.h"
#include "import/widgets/DlgRename.h"
#include "import/widgets/ImpImgWnd.h"
#include "import/widgets/PShtImpWz.h"

#include <QApplication>
#include <QCursor>

CVrnoImpWnds::CVrnoImpWnds(QWidget* owner) : m_owner(owner) {}

CVrnoImpWnds::~CVrnoImpWnds() { DestroyWnds(); }

// Picks the parent for a question, skipping hidden windows. The result can be null, because
// m_owner clears itself when the frame is destroyed.
QWidget* CVrnoImpWnds::TopWnd() const
{
    if (m_rename && m_rename->isVisible())
        return m_rename;
    if (m_list && m_list->isVisible())
        return m_list;
    if (m_main && m_main->isVisible())
        return m_main;
    return m_owner;
}

bool CVrnoImpWnds::RunWizard()
{
    CPShtImpWz sheet(*m_mgr, m_owner);
    return sheet.exec() == QDialog::Accepted;
}

void CVrnoImpWnds::CreateMainWnd()
{
    if (m_main)
        return;
    // Its own top-level window, so that the program's frame stays usable beside it.
    m_main = new CVrnoDlgImpMain(*m_mgr, nullptr);
    // Closing must not delete the window: m_main is a plain pointer that DestroyWnds deletes
    // later.
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    m_main->show();
    ShowDwgList();
}

void CVrnoImpWnds::HideMainWnd()
{
    if (m_main)
        m_main->hide();
}

// Both dialogs were built on m_main, so they go before it. The pointers are cleared so that a
// second call, as from the destructor, does nothing.
void CVrnoImpWnds::DestroyWnds()
{
    // The naming dialog first: its opener joins before the viewer it fed goes.
    delete m_rename;
    m_rename = nullptr;
    delete m_list;
    m_list = nullptr;
    delete m_main;
    m_main = nullptr;
}

// RunAddInit runs once for each list made, after it is on screen; later calls refresh the existing
// list instead.
void CVrnoImpWnds::ShowDwgList()
{
    if (!m_main)
        return;
    if (!m_list) {
        m_list = new CVrnoDlgDwgList(*m_mgr, m_main);
        m_list->show();
        m_list->RunAddInit();
        return;
    }
    m_list->Refresh();
    m_list->show();
    m_list->raise();
}

void CVrnoImpWnds::HideDwgList()
{
    if (m_list)
        m_list->hide();
}

bool CVrnoImpWnds::IsDwgListVisible() const { return m_list && m_list->isVisible(); }

void CVrnoImpWnds::RecordChanged(int record)
{
    if (m_list)
        m_list->RefreshRecord(record);
}

void CVrnoImpWnds::ShowRename()
{
    if (!m_main)
        return;
    if (!m_rename) {
        m_rename = new CVrnoDlgRename(*m_mgr, m_main);
        // Set before Start, so a choice made while no dialog existed still takes effect.
        m_rename->SetOutputFollowsView(m_link);
        m_rename->show();
        m_rename->Start();
        return;
    }
    m_rename->show();
    m_rename->raise();
    m_rename->Restart();
}

void CVrnoImpWnds::HideRename()
{
    if (m_rename)
        m_rename->hide();
}

void CVrnoImpWnds::RefreshRename()
{
    if (m_rename)
        m_rename->ShowRotation();
}

// An existing dialog's own setting outranks m_link, which seeds the next dialog made.
bool CVrnoImpWnds::GetOutputFollowsView() const { return m_rename ? m_rename->OutputFollowsView() : m_link; }

void CVrnoImpWnds::SetOutputFollowsView(bool on)
{
    m_link = on;
    if (m_rename)
        m_rename->SetOutputFollowsView(on);
}

// The report is owned here, so without a dialog it is destroyed unread.
void CVrnoImpWnds::OnOpenDone(std::unique_ptr<RVrnoImpReport> report)
{
    if (m_rename)
        m_rename->OnOpenDone(std::move(report));
}

void CVrnoImpWnds::ViewImage(CSorbelImg* image, const QString& viewState)
{
    if (m_main)
        m_main->Viewer()->SetImage(image, viewState);
}

void CVrnoImpWnds::RotateView(int degrees)
{
    if (m_main)
        m_main->Viewer()->Rotate(degrees);
}

int CVrnoImpWnds::RunExit(int mode, const RVrnoImpCounts& counts, bool& purge)
{
    // Mode 0 leaves the choice to the windows: 1 with the list on screen, 2 without.
    if (mode == 0)
        mode = IsDwgListVisible() ? 1 : 2;
    return CVrnoDlgExit::Run(mode, counts, purge, TopWnd());
}

int CVrnoImpWnds::AskPurgeSkipped(const QString& path, int page) { return CVrnoDlgDltSkip::Ask(path, page, TopWnd()); }

void CVrnoImpWnds::SetWaiting(bool on)
{
    // Qt stacks override cursors, so each call with true needs its own call with false.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
