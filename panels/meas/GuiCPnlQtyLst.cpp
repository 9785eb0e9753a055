// The quantity list panel.
#include "panels/meas/GuiCPnlQtyLst.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"
#include "panels/meas/QtyList.h"

// Lists quantities below a title line with buttons for extension help, the drag format and tool
// tips. OnButton turns the list's pick commands into drawing commands, while IdleUpdate keeps the
// help image in step with the current measurement. SetToolTipMode carries the tip flag to the
// preference, the button and the list. The list is added after the three buttons, and the other
// methods find them by counting back from the end, so that order has to stay.
CRGuiCPnlQtyLst::CRGuiCPnlQtyLst(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::QtyLst, true, true)
{
    int tip = 0;
    GetAppPrefs()->ReadBool(RPref::CtrlPnl_QtyToolTip, tip);
    m_bToolTip = tip != 0;
    AddTitleButton(BtnExtHelp, ImgNoHelp, QStringLiteral("Display help information for the measurement extension"));
    AddTitleButton(BtnDragFormat, 56, QStringLiteral("Select the drag/drop format"));
    AddTitleButton(BtnToolTip, m_bToolTip ? 60 : 61, QStringLiteral("Show tool tip without hover"));
    m_pList = AddNew<CRGuiListQty>();
    m_pList->SetTipMode(m_bToolTip != 0);
}

CRGuiCPnlQtyLst::~CRGuiCPnlQtyLst() = default;

bool CRGuiCPnlQtyLst::Reload(int flags)
{
    if (!GetCPnlMeasHost().HasFrame())
        return false;
    m_pList->LoadRows();
    return ReloadPanelList(*this, *m_pList, flags);
}

void CRGuiCPnlQtyLst::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    // The last four children are help, drag format, tool tip and list: with a count of 6 they are
    // at 2, 3, 4 and 5.
    const int help = GetCount() - 4;
    PlaceTitleButton(help, 0);
    PlaceTitleButton(help + 1, 0);
    PlaceTitleButton(help + 2, 0);
    PlaceBody(help + 3);
}

int CRGuiCPnlQtyLst::OnNotify(int code, RGuiArg arg)
{
    // The tip command is used up here and does not reach the base class.
    if (code == RGuiCode::Command && arg == BtnToolTip) {
        SetToolTipMode(!m_bToolTip);
        return 1;
    }
    return CRGuiCPnl::OnNotify(code, arg);
}

bool CRGuiCPnlQtyLst::OnButton(int id, int row, bool shift)
{
    switch (id) {
    case BtnDragFormat: ShowDragMenu(); return true;
    case BtnToolTip: SetToolTipMode(!m_bToolTip); return true;
    default:
        // Picks map to drawing commands by their offset, so both ranges must run in the same
        // order: CmdPickFirst + 2 posts MeasExtVar1 + 2.
        if (id >= CRGuiListQty::CmdPickFirst && id <= CRGuiListQty::CmdPickLast)
            GetCPnlMeasHost().PostDwgCommand(RMeasCmd::MeasExtVar1 + id - CRGuiListQty::CmdPickFirst);
        return false;
    }
}

void CRGuiCPnlQtyLst::IdleUpdate(int)
{
    const CSbvDoxTko* tko = GetCPnlMeasHost().GetCurTko();
    // The measurement, its extension instance and the standard may each be null; that gives the
    // no-help image, as an empty link does.
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    const CSbvExtStd* std = inst ? inst->GetStd() : nullptr;
    const int image = std && !std->HelpLink.isEmpty() ? ImgHelp : ImgNoHelp;
    CRGuiBtnTrans* button = GetTitleButton(GetCount() - 4);
    if (!button || button->m_nImage == image)
        return;
    button->m_nImage = image;
    button->Invalidate();
}

void CRGuiCPnlQtyLst::SetToolTipMode(bool on)
{
    m_bToolTip = on;
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_QtyToolTip, on ? 1 : 0);
    auto* button = static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 2));
    button->m_nImage = on ? 60 : 61;
    button->Invalidate();
    m_pList->SetTipMode(on);
}

void CRGuiCPnlQtyLst::ShowDragMenu()
{
    if (!m_pRoot)
        return;
    const int current = GetDoxDragType();
    auto flag = [current](int type) { return current == type ? int(CRGuiMenuItem::FlagChecked) : 0; };
    CRGuiMenuItem menu(CmdDragValue, QStringLiteral("Copy/Drag Values"), flag(DragValue));
    menu.AddItem(CmdDragLink, QStringLiteral("Copy/Drag Measurement Links"), flag(DragLink));
    menu.AddItem(CmdDragBidCode, QStringLiteral("Copy/Drag Bid Code Links"), flag(DragBdCd));
    // The drag format button is third from the end; the menu opens at its centre.
    const CRGui* button = GetChild(GetCount() - 3);
    const RECT r = button->GetRect();
    const int chosen = m_pRoot->TrackPopupMenu(&menu, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The menu commands must follow the order of the drag types, as the type is the distance from
    // the first command: 102 gives 2. A result outside the range leaves the type as it was.
    if (chosen >= CmdDragValue && chosen <= CmdDragBidCode)
        SetDoxDragType(chosen - CmdDragValue);
}
