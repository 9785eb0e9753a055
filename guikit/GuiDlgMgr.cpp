// Dialog managers and their resizable host dialog: opening, placement, minimum size, the
// notifications of the tree, closing and hiding.
#include "guikit/GuiDlgMgr.h"

#include "foundation/Prefs.h"
#include "guikit/GuiRoot.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CRGuiDlgMgr::CRGuiDlgMgr() = default;

// The dialog goes before the root. Detach takes the root out of the window, which would otherwise
// delete it as a child although m_pRoot owns it, and stops the dialog from calling back into a
// half-destroyed manager.
CRGuiDlgMgr::~CRGuiDlgMgr()
{
    if (m_pDlg) {
        CRGuiDlg* dlg = m_pDlg;
        m_pDlg = nullptr;
        dlg->Detach();
        delete dlg;
    }
    m_pRoot.reset();
}

// Makes the root on the first call and returns the same one afterwards.
CRGuiRoot* CRGuiDlgMgr::MakeRoot()
{
    if (!m_pRoot)
        m_pRoot = std::make_unique<CRGuiRoot>();
    return m_pRoot.get();
}

void CRGuiDlgMgr::GetMinSize(int* width, int* height) const
{
    if (width)
        *width = m_nMinWidth;
    if (height)
        *height = m_nMinHeight;
}

CRGuiDlg* CRGuiDlgMgr::CreateDlg(int templateId, QWidget* parent)
{
    m_pDlg = new CRGuiDlg(this, templateId, parent);
    return m_pDlg;
}

// Prepares a dialog window without showing it. The root and its tree are built on the first call
// only and pass from one window to the next; a dialog still open is detached and deleted first.
CRGuiDlg* CRGuiDlgMgr::Create(int templateId, QWidget* parent)
{
    if (!m_pRoot) {
        CreateRoot();
        // Makes sure there is a root even if CreateRoot is not overridden.
        MakeRoot();
    }
    if (m_pDlg) {
        CRGuiDlg* old = m_pDlg;
        m_pDlg = nullptr;
        old->Detach();
        delete old;
    }
    // A derived manager's CreateDlg makes a window of its own kind.
    m_pDlg = CreateDlg(templateId, parent);
    return m_pDlg;
}

void CRGuiDlgMgr::ShowModeless(int templateId, QWidget* parent)
{
    CRGuiDlg* dlg = Create(templateId, parent);
    dlg->Create(templateId, parent);
}

int CRGuiDlgMgr::DoModal(int templateId, QWidget* parent)
{
    CRGuiDlg* dlg = Create(templateId, parent);
    // While this is set, OnClose and OnDialogDestroyed leave m_pDlg alone, so the dialog is still
    // known here and deleted after its loop has ended.
    m_bModal = 1;
    const int result = dlg->DoModal();
    m_bModal = 0;
    if (m_pDlg == dlg) {
        m_pDlg = nullptr;
        dlg->Detach();
        delete dlg;
    }
    return result;
}

bool CRGuiDlgMgr::CanClose()
{
    if (m_pDlg && m_pRoot)
        return m_pRoot->CanLeave();
    return true;
}

bool CRGuiDlgMgr::CanLeave()
{
    return !m_pRoot || m_pRoot->CanLeave();
}

// A nonzero m_nInitFocusCode is sent to the chosen element as a notification in place of the plain
// focus change. With no element chosen the root window itself takes the keyboard.
int CRGuiDlgMgr::SetInitialFocus()
{
    if (m_pInitFocus && m_pRoot) {
        if (m_nInitFocusCode != 0)
            m_pInitFocus->OnNotify(m_nInitFocusCode, 0);
        else
            m_pRoot->SetFocusElem(m_pInitFocus, false);
    } else if (m_pRoot) {
        m_pRoot->setFocus(Qt::OtherFocusReason);
    }
    return 0;
}

int CRGuiDlgMgr::OnClose()
{
    if (m_pRoot && !m_pRoot->CanLeave())
        return CloseStay;
    // A modeless dialog is forgotten now because it deletes itself; DoModal deletes a modal one.
    if (!m_bModal)
        m_pDlg = nullptr;
    return CloseNow;
}

void CRGuiDlgMgr::OnDialogDestroyed(CRGuiDlg* dialog)
{
    // A newer dialog may already be stored here, and the end of an older one must not clear it.
    if (!m_bModal && m_pDlg == dialog)
        m_pDlg = nullptr;
}

// --- the host dialog ------------------------------------------------------------------------

CRGuiDlg::CRGuiDlg(CRGuiDlgMgr* manager, int templateId, QWidget* parent)
    : QDialog(parent), m_nTemplate(templateId), m_pMgr(manager)
{
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CRGuiDlg::~CRGuiDlg()
{
    // This has to run before the QDialog part is destroyed, as that deletes the remaining child
    // widgets.
    ReleaseRoot();
    if (m_pMgr)
        m_pMgr->OnDialogDestroyed(this);
}

void CRGuiDlg::Detach()
{
    // ReleaseRoot reaches the root through m_pMgr, so the pointer is cleared only afterwards.
    ReleaseRoot();
    m_pMgr = nullptr;
}

void CRGuiDlg::ReleaseRoot()
{
    if (!m_pMgr || !m_pMgr->m_pRoot)
        return;
    CRGuiRoot* root = m_pMgr->m_pRoot.get();
    // The root may already sit in a newer dialog; only the window that holds it may let it go.
    if (root->parentWidget() == this) {
        root->CloseDropDown();
        root->EndInPlaceEdit();
        layout()->removeWidget(root);
        root->hide();
        root->setParent(nullptr);
    }
}

bool CRGuiDlg::Create(int, QWidget*)
{
    m_bModal = 0;
    setModal(false);
    OnInitDialog();
    show();
    if (m_pMgr)
        m_pMgr->SetInitialFocus();
    return true;
}

int CRGuiDlg::DoModal()
{
    m_bModal = 1;
    // Restoring the placement may show the window already: it must be modal by then.
    setWindowModality(Qt::ApplicationModal);
    OnInitDialog();
    // Queued, so the focus is set once exec runs its event loop and the window is shown. The call
    // is dropped if the dialog is destroyed first.
    if (m_pMgr)
        QMetaObject::invokeMethod(
            this, [this] { if (m_pMgr) m_pMgr->SetInitialFocus(); }, Qt::QueuedConnection);
    return exec();
}

void CRGuiDlg::OnInitDialog()
{
    m_bInitialised = 1;
    InitGui();
    if (m_pMgr)
        m_pMgr->LoadContents();
}

void CRGuiDlg::InitGui()
{
    if (!m_pMgr)
        return;
    m_pMgr->OnInitGui();
    CRGuiRoot* root = m_pMgr->m_pRoot.get();
    if (root) {
        // The root takes the place of the placeholder and grows with the dialog.
        root->setParent(this);
        layout()->addWidget(root);
        root->show();
        layout()->activate();
        root->Relayout();
        root->Reload(0);
    }
    // The placement is restored before the minimum is applied, since a stored size may be smaller
    // than the minimum.
    if (m_pMgr->m_pPrefs && !m_pMgr->m_strPlaceKey.isEmpty())
        m_pMgr->m_pPrefs->RestoreWndPlace(m_pMgr->m_strPlaceKey, this, TRUE);
    setMinimumSize(m_pMgr->m_nMinWidth, m_pMgr->m_nMinHeight);
    EnforceMinSize();
    if (!m_pMgr->m_strCaption.isEmpty())
        setWindowTitle(m_pMgr->m_strCaption);
}

void CRGuiDlg::EnforceMinSize()
{
    if (!m_pMgr)
        return;
    const QSize s = size();
    // Each side grows on its own: with a minimum of 400 by 300, a window of 350 by 500 becomes 400
    // by 500.
    const QSize want(std::max(s.width(), int(m_pMgr->m_nMinWidth)), std::max(s.height(), int(m_pMgr->m_nMinHeight)));
    if (want != s)
        resize(want);
}

void CRGuiDlg::SavePlacement()
{
    if (m_bInitialised && m_pMgr && m_pMgr->m_pPrefs && !m_pMgr->m_strPlaceKey.isEmpty())
        m_pMgr->m_pPrefs->SaveWndPlace(m_pMgr->m_strPlaceKey, this);
}

bool CRGuiDlg::event(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* n = static_cast<CRGuiNotifyEvent*>(e);
        const int result = m_pMgr ? m_pMgr->OnGuiNotify(n->m_nCode, n->m_nArg) : 0;
        // Ends the modal loop with the manager's result, without asking CanLeave as accept does. A
        // modeless dialog ignores the result.
        if (m_bModal && result != 0)
            done(result);
        return true;
    }
    return QDialog::event(e);
}

void CRGuiDlg::accept()
{
    if (!m_pMgr || m_pMgr->CanLeave())
        QDialog::accept();
}

// Escape and the window's close button both end here, and OnClose decides: stay open, hide but
// keep the window, or close.
void CRGuiDlg::reject()
{
    const int code = m_pMgr ? m_pMgr->OnClose() : CRGuiDlgMgr::CloseNow;
    if (code == CRGuiDlgMgr::CloseHide) {
        hide();
        return;
    }
    if (code == CRGuiDlgMgr::CloseStay)
        return;
    QDialog::reject();
    if (!m_bModal) {
        // A closed modeless dialog deletes itself once its window is gone.
        ReleaseRoot();
        // With the pointer cleared the destructor no longer calls the manager, which may be gone
        // by then. Deletion is deferred because one of the dialog's own event handlers may be
        // running.
        m_pMgr = nullptr;
        deleteLater();
    }
}

void CRGuiDlg::closeEvent(QCloseEvent* e)
{
    // Qt must not close the window by itself, since reject may decide to keep it open.
    e->ignore();
    reject();
}

void CRGuiDlg::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // Moves before OnInitDialog has begun are ignored, so they do not overwrite the stored
    // placement.
    if (!m_bInitialised || !m_pMgr)
        return;
    if (CRGuiRoot* root = m_pMgr->m_pRoot.get())
        root->CloseDropDown();
    SavePlacement();
}

void CRGuiDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (m_bInitialised)
        SavePlacement();
}
