// The measurement summary panel.
#include "panels/meas/GuiCPnlDoxSum.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/DoxSumList.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"

namespace {

// Shows measurement totals in a list below a title line with a sync toggle and a button for the
// measurement list. SetSync keeps the panel's flag, the stored preference and the button image in
// agreement, and Sync does nothing while that flag is off. Children are reached by counting back
// from the end, so the order in which the constructor adds the two buttons and the list fixes the
// offsets used by the other methods.
const QString kSync = QStringLiteral("Sync");

}  // namespace

CRGuiCPnlDoxSum::CRGuiCPnlDoxSum(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::DoxSum, true, true)
{
    int sync = 0;
    GetAppPrefs()->ReadBool(RPref::CtrlPnl_DoxSync, sync);
    m_bSync = sync != 0;
    AddTitleButton(BtnSync, m_bSync ? 4 : 5, QStringLiteral("Synchronize this control with the selected measurement"));
    AddTitleButton(BtnDoxList, 8, QStringLiteral("Display the Measurement List"));
    m_pList = AddNew<CRGuiListDoxSum>();
}

CRGuiCPnlDoxSum::~CRGuiCPnlDoxSum() = default;

bool CRGuiCPnlDoxSum::Reload(int flags)
{
    if (!GetCPnlMeasHost().HasFrame())
        return false;
    m_pList->LoadGroups(flags, m_bSync != 0);
    return ReloadPanelList(*this, *m_pList, flags);
}

void CRGuiCPnlDoxSum::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    // Sync button, list button and list are the last three children: with a count of 5 they are at
    // 2, 3 and 4.
    const int sync = GetCount() - 3;
    PlaceTitleButton(sync, TitleTextWidth(kSync) + CPnlMetrics().spacing);
    PlaceTitleButton(sync + 1, 0);
    PlaceBody(sync + 2);
}

void CRGuiCPnlDoxSum::Paint(const RECT& clip)
{
    CRGuiCPnl::Paint(clip);
    PaintTitleLabel(GetCount() - 3, kSync);
}

void CRGuiCPnlDoxSum::IdleUpdate(int count)
{
    auto* button = static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 2));
    const int image = GetCPnlMeasHost().IsDoxListShown() ? 9 : 8;
    // Comparing first avoids a repaint on calls where the list's state has not changed.
    if (button->m_nImage != image) {
        button->m_nImage = image;
        button->Invalidate();
    }
}

bool CRGuiCPnlDoxSum::OnButton(int id, int row, bool shift)
{
    if (id != BtnSync)
        return false;
    SetSync(!m_bSync);
    Sync(true);
    return true;
}

void CRGuiCPnlDoxSum::SetSync(bool on)
{
    m_bSync = on;
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_DoxSync, on ? 1 : 0);
    auto* button = static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 3));
    button->m_nImage = on ? 4 : 5;
    button->Invalidate();
}

void CRGuiCPnlDoxSum::Sync(bool repaint)
{
    if (!m_bSync || !GetCPnlMeasHost().HasFrame())
        return;
    // The list's Sync stands first in the condition, so it runs even when repaint is false or the
    // root is not ready.
    if (m_pList->Sync() && repaint && m_pRoot && m_pRoot->IsReady()) {
        m_pList->Relayout();
        Invalidate();
    }
}
