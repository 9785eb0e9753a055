// The extra drawing window's drawing and named-view lists.
#include "projects/dwgwnd/DlgDwgDrops.h"

#include "drawing/window/DwgWndHooks.h"
#include "foundation/AppCmds.h"
#include "foundation/widgets/ListImgLst.h"
#include "model/doxels/SbvDoxView.h"
#include "model/projects/SbvDwgTag.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <algorithm>

// Supplies the rows of the extra window's two drop lists and carries out their picks. The drawing
// list gets its rows, open entry and icons from the host, whose OpenDwg shows the picked record.
// The named-view list reads the project's views in Load, turns them into rows in Fill and opens
// the picked one in OnPick, so Load has to come before Fill. Rows hold raw pointers to the
// manager's records or to m_views.
void RDlgDwgPickHost::GetDwgBtnRect(RECT& rect) { rect = m_wnd.GetStripRect(); }

int RDlgDwgPickHost::GetDwgEntries(std::vector<RPickEntry>& entries)
{
    int hidden = 0;
    for (const auto& tag : m_wnd.GetMgr().GetDwgTags(&hidden))
        entries.push_back({tag->Desc, GetDwgTagIcon(tag->GetStatus()), tag.get(), tag->DocID, {}});
    return hidden;
}

// Looks up the manager's own record, because the window holds a separate copy whose address
// matches none of the entries.
const void* RDlgDwgPickHost::GetOpenDwg()
{
    const CSbvDwgTag* shown = m_wnd.GetDwgTag();
    return shown ? m_wnd.GetMgr().FindDwgTag(shown->DocID) : nullptr;
}

const RImageList* RDlgDwgPickHost::GetDwgStatusImages()
{
    // Loaded at first use; after a failed load the next call tries again.
    if (!m_imagesLoaded)
        m_imagesLoaded = LoadDwgStatusImages(&m_images);
    return &m_images;
}

void RDlgDwgPickHost::OpenDwg(void* dwg)
{
    if (dwg && m_wnd.ShowDwgTag(*static_cast<const CSbvDwgTag*>(dwg)))
        m_wnd.FocusView();
}

void RDlgDwgPickHost::PostMainCommand(int command)
{
    // The hidden drawings' entry: the main window's drawing list shows them all.
    if (command == RCmd::DwgListWnd)
        if (const auto& post = GetDwgWndHooks().postFrameCommand)
            post(UINT(command));
}

// The base is constructed before m_host, so its constructor may keep this address but must not
// call through it.
CRDropMgrListDocDlgDwg::CRDropMgrListDocDlgDwg(CRDropContList* cont, CRDlgDwg& wnd)
    : CRDropMgrListDoc(cont, &m_host), m_host(wnd)
{
}

CRDropMgrListNView::CRDropMgrListNView(CRDropContList* cont, CRDlgDwg& wnd) : CRDropMgrPickList(cont, nullptr), m_wnd(wnd) {}

CRDropMgrListNView::~CRDropMgrListNView() = default;

bool CRDropMgrListNView::Load()
{
    m_views.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const QString& projId = m_wnd.GetMgr().GetProjID();
    if (!db || !db->IsOpen() || projId.isEmpty())
        return false;
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    db->ListProjDoxes(projId, doxs, QStringLiteral("View"), false);
    for (auto& dox : doxs)
        if (auto* view = dynamic_cast<CSbvDoxView*>(dox.get())) {
            // Ownership moves to m_views; entries that are not views are freed with the local
            // list.
            dox.release();
            m_views.emplace_back(view);
        }
    // Case is ignored, and names that differ only in case keep the order in which they were
    // listed.
    std::stable_sort(m_views.begin(), m_views.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->GetVals().Desc, b->GetVals().Desc, Qt::CaseInsensitive) < 0;
    });
    return !m_views.empty();
}

void CRDropMgrListNView::Fill()
{
    CRListImgLst* list = m_pList->GetList();
    list->clear();
    list->SetImageList(nullptr);
    for (const auto& view : m_views)
        list->AddItem(-1, view->GetVals().Desc, view.get(), false, 0);
}

void CRDropMgrListNView::GetAnchorRect(RECT& rect) { rect = m_wnd.GetNViewBtnRect(); }

void CRDropMgrListNView::AdjustRect(RECT& rect)
{
    // Starts from the strip's width instead of the narrow button's, before the base class adjusts
    // the rectangle.
    rect.right = rect.left + m_wnd.GetStripRect().Width();
    CRDropMgrPickList::AdjustRect(rect);
}

void CRDropMgrListNView::OnPick()
{
    // Without a selected row nothing opens and the focus stays where it is.
    const auto* view = static_cast<const CSbvDoxView*>(m_pList->GetList()->GetSelData());
    if (view && m_wnd.ShowDwgById(view->GetVals().DwgID, view->View))
        m_wnd.FocusView();
}
