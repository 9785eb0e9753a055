// The Layer List panel and its rows.
#include "panels/bar/GuiCPnlLayLst.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "standards/SbvLayerLists.h"

namespace {

// Shows the layers as rows sorted by description, each with a button for the default state and,
// while a drawing is open, one for that drawing's state. The rows hold references into the panel's
// layer array, so they must be removed before the array is freed or loaded again. A click goes
// from the row to the panel, which queues the layer's ID and posts the button. When the post runs,
// the panel finds the row by that ID, changes the layer or, with Ctrl, all the listed ones, then
// saves and broadcasts.
const QString kAll = QStringLiteral("All");
// Shared by all rows and measured once, by the first row sized with a root; 0 means not measured
// yet.
int g_rowHeight = 0;

int DefaultImage(const CRLayer& layer) { return layer.DfltVis ? 19 : 20; }

// A value other than Shown or Hidden means the drawing follows the default state, as the tooltip
// words it.
int DwgImage(const CRLayer& layer)
{
    switch (layer.DwgVis) {
    case CRLayer::Shown: return 21;
    case CRLayer::Hidden: return 22;
    default: return 23;
    }
}

}  // namespace

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowLay::CRGuiLRowLay(CRGuiCPnlLayLst& panel, CRLayer& layer, bool withDwgState)
    : m_panel(panel), m_layer(layer)
{
    // The order fixes the child indexes: the default button is child 0, the drawing button child
    // 1. Reload and GetToolTipText rely on it, and HasDwgButton only counts the children.
    for (const int id : {int(BtnDefault), int(BtnDwg)}) {
        if (id == BtnDwg && !withDwgState)
            break;
        auto* button = AddNew<CRGuiBtnTrans>(id, 0, QString());
        button->m_bPost = 0;
    }
    Reload(0);
}

// Refreshes only the button images; the description is read from the layer at each paint.
bool CRGuiLRowLay::Reload(int)
{
    static_cast<CRGuiBtnTrans*>(GetChild(0))->m_nImage = DefaultImage(m_layer);
    if (HasDwgButton())
        static_cast<CRGuiBtnTrans*>(GetChild(1))->m_nImage = DwgImage(m_layer);
    return true;
}

void CRGuiLRowLay::SetSize(int width, int)
{
    const int inset = GetGuiSkin().m_metrics[9];
    if (g_rowHeight == 0 && m_pRoot)
        g_rowHeight = m_pRoot->MeasureText(QStringLiteral("X"), this).cy + 2 * inset;
    const int b = CPnlMetrics().button;
    const int gap = CPnlMetrics().spacing;
    m_cx = width;
    m_cy = g_rowHeight;
    int x = gap;
    // With a button of 16 and a spacing of 4, the buttons start at 4 and 24. The text then starts
    // at 24 for one button and at 44 for two.
    for (int i = 0; i < GetCount(); ++i) {
        PlaceChild(i, b, b, x, (m_cy - b) / 2);
        x += b + gap;
    }
    m_nTextOffset = x;
}

void CRGuiLRowLay::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    const CRGuiSkin& skin = GetGuiSkin();
    m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    // Bold marks a flagged layer, but only while a drawing is open.
    const int font = m_layer.Flag && HasDwgButton() ? DwgRowBoldFont(*m_pRoot) : 0;
    m_pRoot->DrawText({r.left + m_nTextOffset, r.top + skin.m_metrics[9], r.right, r.bottom}, JUSTIFY_LEFT, font,
                      skin.m_colors[7], m_layer.Desc, false);
    // The children are painted last, or the background fill would cover the buttons.
    CRGuiCont::Paint(clip);
}

int CRGuiLRowLay::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && (arg == BtnDefault || arg == BtnDwg)) {
        m_panel.PostLayerButton(int(arg), *this);
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

// Returns false when there is nothing to show, as for a layer with an empty description hovered
// outside its buttons.
bool CRGuiLRowLay::GetToolTipText(int x, int y, QString& text)
{
    const int i = ChildAt(x, y);
    if (i == 0) {
        text = m_layer.DfltVis ? QStringLiteral("Layer Displayed for User") : QStringLiteral("Layer Hidden for User");
    } else if (i == 1) {
        switch (m_layer.DwgVis) {
        case CRLayer::Shown: text = QStringLiteral("Layer Displayed for Drawing"); break;
        case CRLayer::Hidden: text = QStringLiteral("Layer Hidden for Drawing"); break;
        default: text = QStringLiteral("Drawing Display follows User Setting"); break;
        }
    } else {
        text = m_layer.Desc;
    }
    return !text.isEmpty();
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlLayLst::CRGuiCPnlLayLst(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::LayLst, true, true)
{
    // Stays 1, showing all layers, when the preference can't be read.
    int flag = 1;
    if (GetAppPrefs()->ReadBool(RPref::CtrlPnl_LayerAll, flag))
        m_bShowAll = flag;
    // This button becomes child 3 and the list child 4; the fixed indexes used elsewhere in the
    // panel depend on this order.
    AddTitleButton(BtnShowAll, m_bShowAll ? 4 : 5, QStringLiteral("Display all layers or only those used by the drawing"));
    AddNew<CRGuiList>()->m_bShowHeading = 0;
}

CRGuiCPnlLayLst::~CRGuiCPnlLayLst()
{
    // The rows refer to the layers: they go first.
    CRGuiList* list = GetList();
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    FreeLayerArray(m_layers);
}

CRGuiList* CRGuiCPnlLayLst::GetList() const { return static_cast<CRGuiList*>(GetChild(4)); }

// Gives null for an index out of range. The cast holds because Reload puts only CRGuiLRowLay rows
// into the list.
CRGuiLRowLay* CRGuiCPnlLayLst::GetRow(int index) const
{
    CRGuiList* list = GetList();
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowLay*>(list->GetChild(index)) : nullptr;
}

void CRGuiCPnlLayLst::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceTitleButton(3, TitleTextWidth(kAll));
    PlaceBody(4);
}

void CRGuiCPnlLayLst::Paint(const RECT& clip)
{
    CRGuiCPnl::Paint(clip);
    PaintTitleLabel(3, kAll);
}

bool CRGuiCPnlLayLst::Reload(int)
{
    CRGuiList* list = GetList();
    // Focus is taken out of the list before its rows are destroyed.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    FreeLayerArray(m_layers);

    RCPnlHost& host = GetCPnlHost();
    // Kept with the rows so that a later save goes to the drawing they were loaded for, even if
    // another has become active.
    m_strDwgId = host.GetActiveDwgId();
    host.ListLayers(m_layers, m_strDwgId);
    if (!m_strDwgId.isEmpty())
        host.MarkUsedLayers(m_layers);
    GetTitleButton(3)->m_nImage = m_bShowAll ? 4 : 5;
    for (const auto& layer : m_layers) {
        if (!m_bShowAll && !layer->Flag)
            continue;
        // Insertion sort from the end, ignoring case. With "Doors" and "Walls" listed, "pipes"
        // starts at 2, passes "Walls" and goes in at 1. Equal descriptions keep the order of
        // m_layers.
        int at = list->GetCount();
        while (at > 0 && QString::compare(GetRow(at - 1)->GetLayer().Desc, layer->Desc, Qt::CaseInsensitive) > 0)
            --at;
        list->InsertChild(at, std::make_unique<CRGuiLRowLay>(*this, *layer, !m_strDwgId.isEmpty()));
    }
    list->Reload(0);
    if (m_pRoot) {
        list->Relayout();
        list->Invalidate();
    }
    return true;
}

// The row argument isn't used: a layer button takes its layer from m_clicked, since the rows may
// have been rebuilt since the click.
bool CRGuiCPnlLayLst::OnButton(int id, int row, bool)
{
    if (id == BtnShowAll) {
        m_bShowAll = !m_bShowAll;
        GetAppPrefs()->WriteInt(RPref::CtrlPnl_LayerAll, m_bShowAll);
        Reload(0);
        return true;
    }
    if (id == CRGuiLRowLay::BtnDefault || id == CRGuiLRowLay::BtnDwg) {
        OnLayerButton(id);
        return true;
    }
    return false;
}

void CRGuiCPnlLayLst::PostLayerButton(int id, const CRGuiLRowLay& row)
{
    // Queued before the post, so that the button finds its entry when it runs. The ID is copied
    // and outlives the row.
    m_clicked.push_back(row.GetLayer().ID);
    PostButton(id, row.m_nIndex);
}

void CRGuiCPnlLayLst::OnLayerButton(int id)
{
    if (m_clicked.empty())
        return;
    const QString layerId = m_clicked.front();
    // Removed before the checks below, so that a click whose layer has gone can't be taken for the
    // next one.
    m_clicked.pop_front();
    CRGuiLRowLay* clicked = nullptr;
    for (int i = 0; i < GetList()->GetCount() && !clicked; ++i) {
        if (GetRow(i)->GetLayer().ID == layerId)
            clicked = GetRow(i);
    }
    // The layer is no longer listed: the click has nothing left to change.
    if (!clicked || (id == CRGuiLRowLay::BtnDwg && !clicked->HasDwgButton()))
        return;
    RCPnlHost& host = GetCPnlHost();
    const bool all = host.IsCtrlDown();
    const CRLayer& layer = clicked->GetLayer();
    // Both new states are worked out before the loop, which changes the clicked layer itself. With
    // Ctrl the other rows take this same state instead of each switching its own.
    const int newDefault = layer.DfltVis ? 0 : 1;
    // Steps through three states and wraps: 0 to 1, 1 to 2, 2 to 0.
    const int newState = (layer.DwgVis + 1) % 3;
    // Only listed rows are changed: layers left out by the filter keep their state, even with
    // Ctrl.
    for (int i = 0; i < GetList()->GetCount(); ++i) {
        CRGuiLRowLay* r = GetRow(i);
        if (!all && r != clicked)
            continue;
        if (id == CRGuiLRowLay::BtnDefault)
            r->GetLayer().DfltVis = newDefault;
        else
            r->GetLayer().DwgVis = newState;
        r->Reload(0);
        r->Invalidate();
    }
    // The whole array is saved, including layers without a row.
    if (id == CRGuiLRowLay::BtnDefault)
        SaveDefaultLayers(m_layers);
    else
        host.SaveDwgLayers(m_layers, m_strDwgId);
    if (!host.GetActiveDwgId().isEmpty())
        host.ReapplyDoxFilter();
    host.Broadcast(7);
}
