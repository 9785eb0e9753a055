// The breakdown panel.
#include "panels/meas/GuiCPnlBrkdn.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnMgr.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"

// Shows the breakdown values of the current measurement, or of the selection if there is none, and
// passes each stored value on to the drawing window. Reload rebuilds the rows and fills the data
// source they read. A stored row comes back through OnBarNotify with its category's index, and
// ApplyRow turns that into the category's ID for the host.
CRGuiCPnlBrkdn::CRGuiCPnlBrkdn(CRCPnlSet& set)
    : CRGuiCPnl(set, RCPnlKind::Brkdn, true, true), m_pDSrc(std::make_unique<CSbvBrkdnDSrc>())
{
    m_pList = AddNew<CRGuiListInp>();
    m_pList->m_strDescHeading = QStringLiteral("Work Breakdown");
    m_pList->m_strValueHeading = QStringLiteral("Value");
    m_pList->m_dDescShare = 0.5;
    m_pList->m_pDSrc = m_pDSrc.get();
}

// Members are destroyed before the base class that holds the children, so the list, the last
// child, is removed while m_pDSrc still exists.
CRGuiCPnlBrkdn::~CRGuiCPnlBrkdn()
{
    // The rows ask the data source while they go.
    RemoveChild(GetCount() - 1);
}

bool CRGuiCPnlBrkdn::Reload(int flags)
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (!host.HasFrame())
        return CRGuiCPnl::Reload(flags);
    int focused = -1;
    // The focused row is about to be destroyed, so its position is kept and used below to give the
    // focus back.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(m_pList, true, &focused);
    ClearRows(*m_pList);
    std::vector<const CSbvDoxTko*> tkos;
    if (const CSbvDoxTko* cur = host.GetCurTko())
        tkos.push_back(cur);
    else
        tkos = host.GetSelectedTkos();
    if (!tkos.empty()) {
        const QString projId = host.GetCurProjId();
        CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
        std::vector<int> order;
        mgr.SortCatIndex(order);
        for (int index : order) {
            const CSbvBrkdnCat& cat = *mgr.Cats()[size_t(index)];
            if (!cat.ProjUsed)
                continue;
            auto row = std::make_unique<CRGuiLRowInp>(std::make_unique<CRGuiSmartBrkdn>(index, projId, CodeApplyRow));
            row->m_strDesc = QStringLiteral("%1: ").arg(cat.Desc);
            m_pList->AddChild(std::move(row));
        }
        // Has to precede ReloadPanelList, so that the rows find their values in the data source.
        m_pDSrc->LoadFromTkos(tkos);
    }
    const bool changed = ReloadPanelList(*this, *m_pList, flags);
    // Goes by position, not by category, and only if the new list is long enough.
    if (focused >= 0 && focused < m_pList->GetCount() && m_pRoot)
        m_pRoot->SetFocusElem(static_cast<CRGuiLRowInp*>(m_pList->GetChild(focused))->GetValue(), false);
    return changed;
}

void CRGuiCPnlBrkdn::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceBody(GetCount() - 1);
}

void CRGuiCPnlBrkdn::OnBarNotify(int code, RGuiArg arg, const QString& text)
{
    if (code == CodeApplyRow)
        ApplyRow(int(arg), text);
}

void CRGuiCPnlBrkdn::ApplyRow(int catIndex, const QString& value)
{
    const auto& cats = CSbvBrkdnMgr::Get().Cats();
    // The index was taken when the row was built, so it is checked against the present categories.
    if (catIndex < 0 || catIndex >= int(cats.size()))
        return;
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (host.HasDwgWnd())
        host.ApplyBrkdnValue(cats[size_t(catIndex)]->ID.toInt(), value);
}
