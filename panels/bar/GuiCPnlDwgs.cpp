// The shared part of the Drawing List and Drawing Tree panels.
#include "panels/bar/GuiCPnlDwgs.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Font.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiList.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"

namespace {

// Holds what two drawing panels share: two title buttons that flip a filter flag, the start of a
// reload and the emptying of the list. A click flips the flag, stores it and calls the derived
// panel's Reload, which begins with BeginReload and reads the measurements flag back from the
// project database. The free functions decide which pages get a row and how rows take the focus or
// offer a menu.
const QString kAllPages = QStringLiteral("All Pages");
enum : int { ImgAllPages = 4, ImgNamedPages = 5, ImgDoxOnly = 43, ImgAllDwgs = 42 };

CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

QString DwgPageRowText(int page, const QString& name)
{
    // Page 0 named "Plan" gives "  1 Plan". The name is appended outside the format, so a percent
    // sign in it does no harm.
    return name.isEmpty() ? QString::asprintf("%3d", page + 1) : QString::asprintf("%3d ", page + 1) + name;
}

bool DwgPageListed(const QString& name, int doxCount, bool allPages, bool doxOnly)
{
    // The measurements filter wins over the all-pages flag: a page with count 0 is dropped even
    // when all pages are shown. Without that filter, an unnamed page appears only when allPages is
    // set.
    if (doxOnly && doxCount == 0)
        return false;
    return allPages || !name.isEmpty();
}

bool TakeRowFocus(CRGui& row, int x, int y)
{
    const bool moved = row.SetFocus(x, y);
    // The whole list is repainted, because the row that lost the focus has to drop its frame as
    // well.
    if (moved && row.GetParent())
        row.GetParent()->Invalidate();
    return moved;
}

bool IsObsoleteDwg(const CSbvDwgTag& dwg)
{
    const int status = dwg.GetStatus();
    return (status == 1 || status == 5 || status == 6) && dwg.NewPostDate == 0;
}

bool OfferObsoleteDwgMenu(CRGui& row, const CSbvDwgTag* dwg, RGuiArg arg)
{
    CRGuiRoot* root = row.GetRoot();
    if (!dwg || !root || !IsObsoleteDwg(*dwg))
        return false;
    const auto* at = reinterpret_cast<const POINT*>(arg);
    GetCPnlHost().ShowObsoleteDwgMenu(*root, *dwg, at ? *at : POINT{row.m_x, row.m_y});
    return true;
}

int DwgRowBoldFont(CRGuiRoot& root) { return root.AddFont(CRFont(QStringLiteral("Tahoma"), 9, true, false, false)); }

CRGuiCPnlDwgs::CRGuiCPnlDwgs(CRCPnlSet& set, int kind, const RToggles& toggles)
    : CRGuiCPnl(set, kind, true, true), m_toggles(toggles)
{
    int flag = 1;
    // When the setting cannot be read the member keeps its default, all pages shown.
    if (GetAppPrefs()->ReadBool(m_toggles.allPagesPref, flag))
        m_bAllPages = flag;
    // Each new panel starts with every drawing listed.
    const QString projId = GetCPnlHost().GetCurProjId();
    if (CSbvProjDBMgr* db = OpenDb(); db && !projId.isEmpty())
        db->SetProjPrefBool(projId, m_toggles.doxOnlyKey, false, true);
    // The order of creation matters: the buttons become children 3 and 4 and the list child 5, and
    // the other methods reach them by these numbers.
    AddTitleButton(m_toggles.allPagesBtn, m_bAllPages ? ImgAllPages : ImgNamedPages,
                   QString::fromLatin1(m_toggles.allPagesTip));
    AddTitleButton(m_toggles.doxOnlyBtn, ImgAllDwgs, QString::fromLatin1(m_toggles.doxOnlyTip));
    AddNew<CRGuiList>()->m_bShowHeading = 0;
}

CRGuiList* CRGuiCPnlDwgs::GetList() const { return static_cast<CRGuiList*>(GetChild(5)); }

void CRGuiCPnlDwgs::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceTitleButton(3, TitleTextWidth(kAllPages));
    PlaceTitleButton(4, 0);
    PlaceBody(5);
}

void CRGuiCPnlDwgs::Paint(const RECT& clip)
{
    CRGuiCPnl::Paint(clip);
    PaintTitleLabel(3, kAllPages);
}

bool CRGuiCPnlDwgs::OnButton(int id, int, bool)
{
    if (id == m_toggles.allPagesBtn) {
        m_bAllPages = !m_bAllPages;
        GetAppPrefs()->WriteInt(m_toggles.allPagesPref, m_bAllPages);
    } else if (id == m_toggles.doxOnlyBtn) {
        m_bDoxOnly = !m_bDoxOnly;
        const QString projId = GetCPnlHost().GetCurProjId();
        if (CSbvProjDBMgr* db = OpenDb(); db && !projId.isEmpty())
            db->SetProjPrefBool(projId, m_toggles.doxOnlyKey, m_bDoxOnly != 0, true);
    } else {
        return false;
    }
    // Reload comes after the storing, since BeginReload would otherwise read the old measurements
    // flag back over the new one.
    Reload(0);
    return true;
}

bool CRGuiCPnlDwgs::BeginReload()
{
    RCPnlHost& host = GetCPnlHost();
    if (!host.HasFrame())
        return false;
    Clear();
    if (!host.HasCmdMgr())
        return false;
    GetTitleButton(3)->m_nImage = m_bAllPages ? ImgAllPages : ImgNamedPages;
    const QString projId = GetCPnlHost().GetCurProjId();
    if (CSbvProjDBMgr* db = OpenDb(); db && !projId.isEmpty()) {
        // Without an open database or project this block is skipped and the flag keeps the value
        // of the last click.
        int flag = 0;
        db->GetProjPrefBool(projId, m_toggles.doxOnlyKey, flag, true);
        m_bDoxOnly = flag;
    }
    GetTitleButton(4)->m_nImage = m_bDoxOnly ? ImgDoxOnly : ImgAllDwgs;
    return true;
}

void CRGuiCPnlDwgs::ClearList()
{
    CRGuiList* list = GetList();
    // The focus is let go first, so that the root does not keep pointing at a row about to be
    // removed.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
}

bool CRGuiCPnlDwgs::ListsPages(RCPnlDwgPages& pages) const
{
    // A drawing of one page gets no page rows. With the all-pages flag off, at least one page must
    // have a name; DwgPageListed then picks the single pages.
    return GetCPnlHost().GetActiveDwgPages(pages) && pages.count > 1 && (m_bAllPages || pages.hasNames);
}
