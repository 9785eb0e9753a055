// The panel set as the entry point between the panels and the program: notifications posted by
// the panels' elements, the change events of the broadcast, idle updates.
#include "panels/bar/CPnlSet.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/meas/GuiCPnlMEdit.h"
#include "panels/meas/GuiCPnlWksAsn.h"

namespace {

// Commands the title-bar and panel buttons post.
enum : int {
    CmdRotatePage0 = RCmd::RotatePage0,     // to RotatePage270: rotate the page by 0, 90, 180, 270 degrees
    CmdRotateDwg0 = RCmd::RotateAllPages0,  // to RotateAllPages270: the whole drawing
    CmdAssignSelected = RDoxEdCmd::AssignSel,
    CmdDoxListWindow = RCmd::DoxListWnd,
};

enum : int {
    // The four rotation buttons are consecutive, in the same order as the rotation commands;
    // OnButton relies on this.
    BtnRotate0 = 103,
    BtnRotate270 = 106,
    BtnWksAssign = 113,
    BtnDoxList = 115,
};

// The kind that receives each of the notifications above 31.
int KindOfCode(int code)
{
    switch (code) {
    case 32:
    case 33: return RCPnlKind::Fav;
    case 34:
    case 44:
    case 45: return RCPnlKind::PSrch;
    case 35: return RCPnlKind::Trace;
    case 40:
    case 41: return RCPnlKind::DoxFlt;
    case 42: return RCPnlKind::Brkdn;
    case 43: return RCPnlKind::View;
    // No panel has kind -1, so OnNotify drops such a code without an error.
    default: return -1;
    }
}

// CodeBrkdnChanged and EventTraces are broadcast events, handled in OnEvent as cases 11 and 10;
// only CodeLast limits notification codes.
enum : int { CodeLast = 45, CodeBrkdnChanged = 11, EventTraces = 10 };

}  // namespace

void CRCPnlSet::OnNotify(int code, std::intptr_t arg, const QString& text)
{
    if (!m_pCont || code < 0 || code > CodeLast)
        return;
    RCPnlHost& host = GetCPnlHost();
    switch (code) {
    case RGuiCode::Command:
        OnButton(arg);
        return;
    case CRGuiCPnl::CodeHeightDragged:
        // arg is the position of the dragged panel. Panels above it stay as they are, and it has
        // first claim on the height that is left.
        Relayout(GetContHeight(), int(arg), int(arg));
        return;
    case 25:
    case 26:
    case 31:
        ClearRootFocus();
        return;
    case 29:
        // Ignored while a blocking dialog is open.
        if (host.CanEdit()) {
            ClearRootFocus();
            host.OpenDwg(text);
        }
        return;
    case 30:
        if (host.CanEdit()) {
            ClearRootFocus();
            host.OpenPage(int(arg));
        }
        return;
    case 36:
        // Set before the broadcast, because the event comes back to this set too. Its own trace
        // panel then skips the reload while those of the other bars still follow.
        m_bSkipTraceReload = 1;
        host.Broadcast(EventTraces);
        return;
    default:
        break;
    }
    const int kind = KindOfCode(code);
    if (CRGuiCPnl* panel = GetPanel(kind)) {
        panel->OnBarNotify(code, arg, text);
        // Sent after the panel has handled the notice, and only when this bar shows that panel.
        // The event reloads the Filtering panels.
        if (code == 42)
            host.Broadcast(CodeBrkdnChanged);
    }
}

void CRCPnlSet::OnButton(std::intptr_t arg)
{
    const RCPnlBtn button = UnpackCPnlBtn(arg);
    // A panel removed since the click was posted: nothing to do.
    CRGuiCPnl* panel = FindPanelBySerial(button.serial);
    if (!panel)
        return;
    RCPnlHost& host = GetCPnlHost();
    const bool shift = host.IsShiftDown();
    // Taken from the panel now and not from the click, since the column may have changed in
    // between.
    const int position = panel->m_nIndex;
    bool focusBack = true;
    switch (button.id) {
    case CRGuiCPnl::BtnRemove:
        // The panel is gone after this call, so the code that follows must not use the pointer.
        RemovePanel(position);
        break;
    case CRGuiCPnl::BtnAdd:
        ShowAddMenu(position);
        break;
    case CRGuiCPnl::BtnMinimize:
        ToggleMinimize(position);
        break;
    case BtnWksAssign:
        host.PostFocusCommand(CmdAssignSelected);
        break;
    case BtnDoxList:
        host.PostFocusCommand(CmdDoxListWindow);
        break;
    default:
        // The offset from the first button selects the angle: button 105 is offset 2, so 180
        // degrees, for the page or, with Shift, for the whole drawing. Any other ID goes to the
        // panel, whose result decides whether the focus returns to the drawing.
        if (button.id >= BtnRotate0 && button.id <= BtnRotate270)
            host.PostFocusCommand((shift ? CmdRotateDwg0 : CmdRotatePage0) + button.id - BtnRotate0);
        else
            focusBack = panel->OnButton(button.id, button.row, shift);
        break;
    }
    if (focusBack)
        host.FocusBack();
}

// Reloads in the order given and skips kinds this bar does not show, so callers can list kinds
// freely.
void CRCPnlSet::ReloadKinds(std::initializer_list<int> kinds, int flags)
{
    for (const int kind : kinds) {
        if (CRGuiCPnl* panel = GetPanel(kind))
            panel->Reload(flags);
    }
}

// Maps each event to the panels that depend on it. One event may need several calls, as flags
// apply to a whole list: event 4 reloads the summary with 1 and the drawing panels with 0.
void CRCPnlSet::OnEvent(int event)
{
    if (!m_pCont)
        return;
    switch (event) {
    case 0: ReloadKinds({RCPnlKind::DwgLst, RCPnlKind::DwgTree}, 0); break;
    case 1:
        ReloadKinds({RCPnlKind::BrdEye, RCPnlKind::DoxFlt, RCPnlKind::DoxSum, RCPnlKind::DwgLst, RCPnlKind::DwgTree,
                     RCPnlKind::Rotate},
                    0);
        break;
    case 2: ReloadKinds({RCPnlKind::Rotate}, 0); break;
    case 3:
        ReloadKinds({RCPnlKind::BrdEye, RCPnlKind::DoxFlt, RCPnlKind::DoxSum, RCPnlKind::DwgLst, RCPnlKind::DwgTree,
                     RCPnlKind::LayLst, RCPnlKind::Rotate},
                    0);
        break;
    case 4:
        ReloadKinds({RCPnlKind::DoxSum}, 1);
        ReloadKinds({RCPnlKind::DwgLst, RCPnlKind::DwgTree}, 0);
        break;
    case 5:
        // The summary follows this event only while a measurement is being edited; the quantity
        // and breakdown panels reload regardless.
        if (GetCPnlHost().HasCurDox())
            ReloadKinds({RCPnlKind::DoxSum}, 1);
        ReloadKinds({RCPnlKind::QtyLst, RCPnlKind::Brkdn}, 0);
        break;
    case 6: ReloadKinds({RCPnlKind::WksAsn}, 0); break;
    case 7:
        ReloadKinds({RCPnlKind::DoxFlt}, 0);
        ReloadKinds({RCPnlKind::DoxSum}, 1);
        ReloadKinds({RCPnlKind::LayLst}, 0);
        break;
    case 8:
        for (const int kind : {RCPnlKind::DwgLst, RCPnlKind::DwgTree}) {
            // The drawing panels are emptied here, not reloaded, and the root is then repainted.
            // The root exists whenever m_pCont is set, as Layout sets and clears them together.
            if (CRGuiCPnl* panel = GetPanel(kind))
                panel->Clear();
        }
        m_pRoot->update();
        break;
    case 9: ReloadKinds({RCPnlKind::QtyLst, RCPnlKind::DoxSum}, 0); break;
    case 10:
        if (!m_bSkipTraceReload)
            ReloadKinds({RCPnlKind::Trace}, 1);
        // Cleared on every event 10, so a report from this bar's own panel suppresses a single
        // reload.
        m_bSkipTraceReload = 0;
        break;
    case 11: ReloadKinds({RCPnlKind::DoxFlt}, 0); break;
    case 12: ReloadKinds({RCPnlKind::DoxSum}, 1); break;
    case 13: CloseDropDown(); break;
    case 14:
        ReloadKinds({RCPnlKind::DwgLst, RCPnlKind::DwgTree, RCPnlKind::DoxSum}, 0);
        m_pRoot->update();
        break;
    default: break;
    }
}

void CRCPnlSet::OnViewMoved(int onlyRect)
{
    if (m_pCont)
        ReloadKinds({RCPnlKind::BrdEye}, onlyRect);
}

namespace {

// Compares addresses only: the element is not touched until it is found.
bool HoldsElement(const CRGuiCont& cont, const void* element)
{
    // Searches the tree depth first from the live children, so a stale address is compared but
    // never read.
    for (int n = 0; n < cont.GetCount(); ++n) {
        CRGui* child = cont.GetChild(n);
        if (child == element)
            return true;
        if (const auto* sub = dynamic_cast<const CRGuiCont*>(child); sub && HoldsElement(*sub, element))
            return true;
    }
    return false;
}

}  // namespace

void CRCPnlSet::NotifyQtyElement(int code, void* element)
{
    CRGuiRoot* root = GetRoot();
    if (!root || !element || !GetPanel(RCPnlKind::QtyLst))
        return;
    // The notice is deferred, so the element may have been destroyed meanwhile and must be found
    // before the cast. The caller has to pass the address as a CRGui pointer, because both the
    // comparison and the cast depend on it.
    if (HoldsElement(*root, element))
        static_cast<CRGui*>(element)->OnNotify(code, 0);
}

void CRCPnlSet::OnProjectChanged(const QString&)
{
    if (!m_pCont)
        return;
    ReloadKinds({RCPnlKind::Fav, RCPnlKind::View, RCPnlKind::WksAsn}, 0);
    // Search results are cleared, while the panels above reload for the new project.
    if (CRGuiCPnl* panel = GetPanel(RCPnlKind::PSrch))
        panel->Clear();
}

void CRCPnlSet::IdleUpdate(int count)
{
    // Idle work waits until the main frame exists.
    if (!m_pCont || !GetCPnlHost().HasFrame())
        return;
    for (CRGuiCPnl* panel : m_panels) {
        if (panel)
            panel->IdleUpdate(count);
    }
}

bool CRCPnlSet::HasSearchPanel() const { return GetPanel(RCPnlKind::PSrch) != nullptr; }

bool CRCPnlSet::HasWksAsnPanel() const { return GetPanel(RCPnlKind::WksAsn) != nullptr; }

void CRCPnlSet::SetWksAsnAuto(bool on)
{
    // The result is null when the bar shows no such panel, and the request is then dropped.
    if (auto* panel = GetPanelAs<CRGuiCPnlWksAsn>(RCPnlKind::WksAsn))
        panel->SetAuto(on);
}

void CRCPnlSet::RevealItem(const QString& itemId)
{
    if (auto* panel = GetPanelAs<CRGuiCPnlWksAsn>(RCPnlKind::WksAsn))
        panel->RevealItem(itemId);
}

void CRCPnlSet::AttachMeasEdit(CSbvMeasEdit* provider)
{
    // Reaches only a panel shown at this moment; the set does not remember the provider for one
    // added later.
    if (auto* panel = GetPanelAs<CRGuiCPnlMEdit>(RCPnlKind::MEdit))
        panel->Attach(provider);
}

void CRCPnlSet::ShowSearchPanel()
{
    if (m_pCont && !HasSearchPanel())
        AddPanel(GetPanelCount() - 1, RCPnlKind::PSrch);
}

void CRCPnlSet::CloseDropDown()
{
    if (m_pRoot)
        m_pRoot->CloseDropDown();
}
