// The view: update hints, the drawing window over the client area, painting without a drawing,
// and "Add Control Panel".
#include "shell/SorbelVw.h"

#include "drawing/print/PrtDwgJob.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/CmdMgr.h"
#include "shell/DoxDelHistory.h"
#include "shell/DwgViewWnd.h"
#include "shell/ShellIds.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

#include <QPainter>

namespace {

constexpr UINT kFirstBchPrtCmd = RCmd::BchPrtAddCurrent;
constexpr UINT kLastBchPrtCmd = 33310;

// Gives the lowest index of a pane that exists but is not visible. With panes 0 and 2 present and
// only 0 visible, index 1 is skipped because it has no pane, and the answer is 2. The answer is -1
// both without a command manager and when no existing pane is hidden; "Add Control Panel" is
// enabled and carried out by this same test.
int FirstHiddenPane()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    for (int n = 0; mgr && n < CSbvCmdMgr::kPaneCount; ++n) {
        if (mgr->GetPane(n) && !mgr->IsPaneVisible(n))
            return n;
    }
    return -1;
}

}  // namespace

RDwgViewWnd::~RDwgViewWnd() = default;

bool CanLeaveDwgView()
{
    CSorbelDoc* doc = GetSorbelDoc();
    return !doc || doc->GetView().CanLeaveDwg();
}

CSorbelVw::CSorbelVw(CSorbelDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("SorbelVw"));
    m_cmds.On(RCmd::AddCtrlPanel, [this](UINT) { OnAddCtrlPanel(); },
              [](RCmdUI& ui) { ui.Enable(FirstHiddenPane() >= 0); });
    // The state test covers open dialogs and a missing drawing only. Permissions and purchase are
    // checked in MayPrint when the command runs, because a refusal there shows a message.
    const auto printable = [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && m_doc.GetDwg() != nullptr); };
    m_cmds.On(RCmd::Print, [this](UINT) { OnPrint(false); }, printable);
    m_cmds.On(RCmd::PrintDirect, [this](UINT) { OnPrint(true); }, printable);
    m_cmds.On(RCmd::PrintPreview, [this](UINT) { OnPrintPreview(); }, printable);
    // The batch-print commands go to the frame's notification object.
    m_cmds.OnRange(kFirstBchPrtCmd, kLastBchPrtCmd,
                   [](UINT id) {
                       if (CSbvViewNotify* notify = CSbvViewNotify::GetHead())
                           notify->OnBchPrtCmd(id, CN_COMMAND, nullptr);
                   },
                   [](RCmdUI& ui) {
                       // A command of the range that the notification object does not answer is
                       // shown disabled, as is the whole range while there is no such object.
                       CSbvViewNotify* notify = CSbvViewNotify::GetHead();
                       if (!notify || !notify->OnBchPrtCmd(ui.GetID(), CN_UPDATE_COMMAND_UI, &ui))
                           ui.Enable(FALSE);
                   });
    // The hook may be unset or give no window, so the methods below test m_dwgWnd before they use
    // it.
    if (const auto& create = GetShellHooks().createDwgWnd)
        m_dwgWnd = create(this);
    if (m_dwgWnd) {
        // The window stays hidden until ShowDwg gives it a drawing.
        m_dwgWnd->GetWidget()->setGeometry(rect());
        m_dwgWnd->GetWidget()->hide();
    }
}

CSorbelVw::~CSorbelVw()
{
    // The deletes kept for undo end with the program's view.
    CSbvDoxDelHistory::Get().Clear();
    // The window lets go of the drawing here, before the member's own destruction deletes the
    // window.
    if (m_dwgWnd)
        m_dwgWnd->SetDwg(nullptr);
}

// Edit > Undo takes back the editor's last step while it has one, else the user's last delete;
// Edit > Redo deletes again what was brought back.
BOOL CSorbelVw::OnDelHistoryCmd(UINT id, int code, RCmdUI* ui, RCmdTarget* target)
{
    // The editor is asked with an RCmdUI of its own, so the caller's ui stays as it was and the
    // question also works while a command is being carried out. FALSE sends the message on to the
    // editor in OnCmdMsg.
    if (id == RCmd::Undo && target) {
        RCmdUI editor(id);
        if (target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &editor) && editor.IsEnabled())
            return FALSE;
    }
    CSbvDoxDelHistory& history = CSbvDoxDelHistory::Get();
    CSorbelDwg* dwg = m_doc.GetDwg();
    const bool can = id == RCmd::Undo ? history.CanUndo(dwg) : history.CanRedo(dwg);
    if (code == CN_UPDATE_COMMAND_UI) {
        // An Undo the history cannot serve is left to the drawing window and the view's own table.
        // Redo is answered here in either case, disabled when there is nothing to delete again.
        if (!can && id == RCmd::Undo)
            return FALSE;
        ui->Enable(can);
        return TRUE;
    }
    // TRUE for Redo ends the routing although nothing was done; FALSE for Undo lets OnCmdMsg offer
    // it to the drawing window. The steps below dereference dwg, so CanUndo and CanRedo must
    // answer false for a null drawing.
    if (!can || !CanLeaveDwg())
        return id == RCmd::Redo;
    if (id == RCmd::Undo)
        history.Undo(*dwg, this);
    else
        history.Redo(*dwg, this);
    if (m_dwgWnd)
        m_dwgWnd->Repaint();
    return TRUE;
}

// Routes a command in a fixed order: the delete history for Undo and Redo, then the drawing
// window, then the view's own table. The first that answers ends the search.
BOOL CSorbelVw::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    RCmdTarget* target = m_dwgWnd ? m_dwgWnd->GetCmdTarget() : nullptr;
    if ((id == RCmd::Undo || id == RCmd::Redo) && OnDelHistoryCmd(id, code, ui, target))
        return TRUE;
    // The window steps pages by itself (keys, page commands); the page display follows.
    const CSorbelDwg* dwg = m_doc.GetDwg();
    const int page = dwg ? dwg->GetImgPage() : -1;
    if (target && target->OnCmdMsg(id, code, ui)) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        // The command may have closed or replaced the drawing, so the pointers are compared before
        // dwg is used again. A step from page 2 to page 3 of the same drawing reports the change;
        // a newly opened drawing does not.
        if (code == CN_COMMAND && mgr && m_doc.GetDwg() == dwg && dwg && dwg->GetImgPage() != page)
            mgr->PageChanged();
        return TRUE;
    }
    return m_cmds.Dispatch(id, code, ui);
}

// The result points to the caller's own rect, which must outlive its use.
const RECT* CSorbelVw::ViewImgRect(RECT& rect) const
{
    return m_dwgWnd && m_dwgWnd->GetViewImgRect(rect) ? &rect : nullptr;
}

// Shows the message for the first condition that fails. The worksheet is asked last, so it is not
// disturbed for a drawing that may not be printed anyway.
bool CSorbelVw::MayPrint() const
{
    const CSorbelDwg* dwg = m_doc.GetDwg();
    if (!dwg)
        return false;
    if (dwg->IsConvertLocked()) {
        RMessageBox(QStringLiteral("File permissions don't allow printing"), MB_OK | MB_ICONEXCLAMATION, {}, window());
        return false;
    }
    if (!dwg->GetMaySave()) {
        RMessageBox(QStringLiteral("File must be purchased before printing"), MB_OK | MB_ICONEXCLAMATION, {}, window());
        return false;
    }
    return CanLeaveItemTree();
}

void CSorbelVw::OnPrint(bool direct)
{
    if (!MayPrint())
        return;
    RECT view{};
    PrintDwg(*m_doc.GetDwg(), ViewImgRect(view), window(), direct);
}

void CSorbelVw::OnPrintPreview()
{
    // The preview can print too: it asks what printing asks.
    if (!MayPrint())
        return;
    RECT view{};
    PreviewDwg(*m_doc.GetDwg(), ViewImgRect(view), window());
}

// A hint has no return value, so a refusal to close travels back through RefuseClose, which clears
// the flag that MayClose reads. Hints without a case of their own only repaint the view.
void CSorbelVw::OnUpdate(int hint)
{
    switch (hint) {
    case CSorbelDoc::HintShowDwg:
        ShowDwg(m_doc.GetDwg());
        break;
    case CSorbelDoc::HintPageLoaded:
        if (m_dwgWnd)
            m_dwgWnd->RefreshView();
        break;
    case CSorbelDoc::HintCanLeave:
        if (!CanCloseDwg())
            m_doc.RefuseClose();
        break;
    case CSorbelDoc::HintStartPage:
        // Null is passed whatever the document holds, so the start page hides the window even over
        // an open drawing.
        ShowDwg(nullptr);
        break;
    default:
        break;
    }
    update();
}

void CSorbelVw::ShowDwg(CSorbelDwg* dwg)
{
    if (!m_dwgWnd)
        return;
    QWidget* wnd = m_dwgWnd->GetWidget();
    if (dwg) {
        wnd->setGeometry(rect());
        wnd->show();
    } else {
        wnd->hide();
    }
    m_dwgWnd->SetDwg(dwg);
}

QString CSorbelVw::GetViewText(bool withPage) const
{
    return m_dwgWnd && m_doc.GetDwg() ? m_dwgWnd->GetViewText(withPage) : QString();
}

void CSorbelVw::SetViewText(const QString& text)
{
    // GetViewText gives an empty text when there is no view to describe; putting such a text back
    // changes nothing.
    if (m_dwgWnd && m_doc.GetDwg() && !text.isEmpty())
        m_dwgWnd->SetViewText(text);
}

bool CSorbelVw::CanLeaveDwg() { return !m_dwgWnd || !m_doc.GetDwg() || m_dwgWnd->CanLeave(); }

bool CSorbelVw::CanCloseDwg() { return !m_dwgWnd || !m_doc.GetDwg() || m_dwgWnd->CanLeaveDwg(); }

bool CSorbelVw::ShowDox(const QString& doxId) { return m_dwgWnd && m_doc.GetDwg() && m_dwgWnd->ShowDox(doxId); }

// Without a window both ends count as reached, so a caller that scrolls until an end stops at
// once.
bool CSorbelVw::IsDwgAtTop() const { return !m_dwgWnd || m_dwgWnd->IsAtTop(); }

bool CSorbelVw::IsDwgAtBottom() const { return !m_dwgWnd || m_dwgWnd->IsAtBottom(); }

void CSorbelVw::ScrollDwgPage(bool down)
{
    if (m_dwgWnd)
        m_dwgWnd->ScrollPage(down);
}

void CSorbelVw::ScrollDwgToBottom()
{
    if (m_dwgWnd)
        m_dwgWnd->ScrollToBottom();
}

void CSorbelVw::FocusDwg()
{
    // isHidden is true for a window that was hidden itself, not for one whose parent is not shown
    // yet, so the focus can be set before the main window appears.
    if (m_dwgWnd && !m_dwgWnd->GetWidget()->isHidden())
        m_dwgWnd->GetWidget()->setFocus();
}

void CSorbelVw::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
}

void CSorbelVw::resizeEvent(QResizeEvent* event)
{
    // A hidden drawing window is resized too.
    if (m_dwgWnd)
        m_dwgWnd->GetWidget()->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void CSorbelVw::OnAddCtrlPanel()
{
    const int n = FirstHiddenPane();
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (n < 0 || !mgr)
        return;
    // The pane is shown even when there are no preferences to remember it in.
    mgr->ShowPane(n, true);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(FormatPrefName(RPref::CtrlPnlN_Show, n), 1);
}
