// The Named Views panel and its rows.
#include "panels/bar/GuiCPnlView.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "model/doxels/SbvDoxView.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/GuiCPnlDwgs.h"
#include "panels/meas/DlgDescEdit.h"

namespace {

// Lists the current project's named views and lets the user show, add and delete them. Reload
// reads the views from the project database into a sorted vector owned by the panel and builds one
// list row per view. A row holds just a reference, so row index and vector index must agree, and
// rows must go before their views. Row commands go to the host, except deletion, which returns to
// the panel as a notification. The row height is measured once and shared by the rows.
int g_viewRowHeight = 0;

}  // namespace

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowView::CRGuiLRowView(CRGuiCPnlView& panel, CSbvDoxView& view) : m_panel(panel), m_view(view) {}

void CRGuiLRowView::SetSize(int width, int)
{
    // Measuring text needs the root, so the height stays 0 until a row is laid out with one.
    if (g_viewRowHeight == 0 && m_pRoot) {
        const int inset = GetGuiSkin().m_metrics[9];
        g_viewRowHeight = m_pRoot->MeasureText(QStringLiteral("XXX"), this).cy + 2 * inset;
    }
    m_cx = width;
    m_cy = g_viewRowHeight;
}

void CRGuiLRowView::Paint(const RECT&)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    const CRGuiSkin& skin = GetGuiSkin();
    m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    const int margin = m_pRoot->m_nCellMarginH;
    m_pRoot->DrawText({r.left + margin, r.top + skin.m_metrics[9], r.right - margin, r.bottom}, JUSTIFY_LEFT, 0,
                      skin.m_colors[7], m_view.GetDesc(), false);
}

void CRGuiLRowView::PaintFocus()
{
    if (IsFocus())
        FrameGrown(GetRect());
}

bool CRGuiLRowView::GetToolTipText(int, int, QString& text)
{
    text = m_view.GetDesc();
    return !text.isEmpty();
}

bool CRGuiLRowView::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        RunCommand(CmdShowMain);
        return true;
    }
    // This handles just the press that brings the focus; a press on a row that already has it goes
    // to the base class.
    if (type == RGM_LDOWN && m_pRoot && !IsFocus())
        return TakeRowFocus(*this, x, y);
    return CRGuiLRow::OnMouse(type, flags, x, y);
}

int CRGuiLRowView::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::ContextMenu) {
        const auto* at = reinterpret_cast<const POINT*>(arg);
        ShowMenu(at ? *at : POINT{m_x, m_y});
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

void CRGuiLRowView::ShowMenu(const POINT& at)
{
    if (!m_pRoot)
        return;
    CRGuiMenuItem menu(CmdShowMain, QStringLiteral("Show view in main window"), 0);
    menu.AddItem(CmdShowNewExtra, QStringLiteral("Show view in NEW extra drawing window"), 0);
    const int extra = GetCPnlHost().GetExtraWndCount();
    // Window n gets id 102 + n, so window 2 is 104, and RunCommand recovers n by subtraction. The
    // plain 102 yields 0, which stands for a new window.
    for (int n = 1; n <= extra; ++n)
        menu.AddItem(CmdShowNewExtra + n, QString::asprintf("Show view in EXISTING extra drawing window %d", n), 0);
    menu.AddSeparator();
    menu.AddItem(CmdDelete, QStringLiteral("Delete named view"), 0);
    // RunCommand ignores an id below 100, as no branch matches it.
    RunCommand(m_pRoot->TrackPopupMenu(&menu, at.x, at.y));
}

void CRGuiLRowView::RunCommand(int id)
{
    RCPnlHost& host = GetCPnlHost();
    const QString dwgId = m_view.GetVals().DwgID;
    if (id == CmdShowMain) {
        host.GotoDwgView(dwgId, m_view.View);
        host.FocusBack();
    } else if (id >= CmdShowNewExtra) {
        host.ShowViewInExtraWnd(id - CmdShowNewExtra, dwgId, m_view.View);
    } else if (id == CmdDelete) {
        // Deletion goes through the panel because DeleteView removes this very row; the
        // notification carries the row index.
        PostCPnlNotify(this, CRGuiCPnlView::CodeDeleteView, m_nIndex);
    }
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlView::CRGuiCPnlView(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::View, true, true)
{
    AddTitleButton(BtnAddView, 55, QStringLiteral("Press this button to add a new named view"));
    // The order of creation matters: the button above is child 3 and the list child 4, the indices
    // that SetSize and GetList use.
    AddNew<CRGuiList>()->m_bShowHeading = 0;
}

// Members are destroyed before the base class, so without this call the views would go while rows
// still referred to them.
CRGuiCPnlView::~CRGuiCPnlView() { Clear(); }

CRGuiList* CRGuiCPnlView::GetList() const { return static_cast<CRGuiList*>(GetChild(4)); }

CRGuiLRowView* CRGuiCPnlView::GetRow(int index) const
{
    CRGuiList* list = GetList();
    // An index out of range gives null, which DeleteView relies on to refuse a row that is gone.
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowView*>(list->GetChild(index)) : nullptr;
}

void CRGuiCPnlView::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceTitleButton(3, 0);
    PlaceBody(4);
}

void CRGuiCPnlView::Clear()
{
    // The rows refer to the views: they go first.
    CRGuiList* list = GetList();
    // The focus is released first, while the row that may hold it still exists.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    m_views.clear();
}

bool CRGuiCPnlView::Reload(int)
{
    // Clearing comes before the project checks, so without a project or an open database the list
    // ends up empty.
    Clear();
    const QString projId = GetCPnlHost().GetCurProjId();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!projId.isEmpty() && db && db->IsOpen()) {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        db->ListProjDoxes(projId, doxs, QStringLiteral("View"), false);
        for (auto& dox : doxs) {
            if (auto* view = dynamic_cast<CSbvDoxView*>(dox.get())) {
                // Ownership is given up after the cast has succeeded; an object of another type
                // stays in doxs and is freed with it.
                dox.release();
                InsertSorted(std::unique_ptr<CSbvDoxView>(view));
            }
        }
    }
    CRGuiList* list = GetList();
    // Rows are made once all views are sorted in, so row i shows m_views[i].
    for (const auto& view : m_views)
        list->AddChild(std::make_unique<CRGuiLRowView>(*this, *view));
    list->Reload(0);
    Refresh();
    return true;
}

void CRGuiCPnlView::Refresh()
{
    if (!m_pRoot)
        return;
    GetList()->Relayout();
    GetList()->Invalidate();
}

int CRGuiCPnlView::InsertSorted(std::unique_ptr<CSbvDoxView> view)
{
    int at = int(m_views.size());
    // The scan runs back from the end past greater descriptions, so equal ones keep their order of
    // arrival: a second "B" added to "A", "B", "C" lands at index 2.
    while (at > 0 && QString::compare(m_views[size_t(at - 1)]->GetDesc(), view->GetDesc(), Qt::CaseSensitive) > 0)
        --at;
    m_views.insert(m_views.begin() + at, std::move(view));
    return at;
}

bool CRGuiCPnlView::OnButton(int id, int, bool)
{
    if (id != BtnAddView)
        return false;
    AddView();
    return true;
}

bool CRGuiCPnlView::AddView()
{
    RCPnlHost& host = GetCPnlHost();
    const CSorbelDwg* dwg = host.GetActiveDwg();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // Checked before the dialog, so the user is not asked for a description that could not be
    // stored.
    if (!dwg || !db || !db->IsOpen())
        return false;
    CDlgDescEdit dlg(QStringLiteral("Edit View Description"), m_pRoot);
    if (dlg.DoModal() != IDOK)
        return false;
    auto view = std::make_unique<CSbvDoxView>();
    view->SetDwgID(dwg->GetID());
    view->SetPage(dwg->GetImgPage());
    view->SetDesc(dlg.m_strDesc);
    view->View = host.GetActiveViewText();
    QString error;
    // NewDoxId has no error argument, so when it fails the text is still empty and the fixed
    // message below is shown.
    if (!db->NewDoxId(*view) || !db->AddDox(*view, error)) {
        // A drawing outside the project, or a failed write: nothing is listed that is not stored.
        RMessageBox(error.isEmpty() ? QStringLiteral("Named views can only be kept for drawings of a project.") : error,
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The reference is taken before the pointer moves into the vector; the view keeps its heap
    // address, so the row can go on referring to it.
    CSbvDoxView& added = *view;
    const int at = InsertSorted(std::move(view));
    CRGuiList* list = GetList();
    list->InsertChild(at, std::make_unique<CRGuiLRowView>(*this, added));
    list->Reload(0);
    if (m_pRoot) {
        list->Relayout();
        list->ScrollToRow(at, true);
        list->Invalidate();
    }
    return true;
}

bool CRGuiCPnlView::DeleteView(int row)
{
    CRGuiLRowView* target = GetRow(row);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!target || !db || !db->IsOpen())
        return false;
    // Kept apart from the row, which is destroyed before the matching vector entry is looked up.
    const CSbvDoxView* view = &target->GetView();
    QString error;
    // The database comes first: if it refuses, the row and its view stay as they were.
    if (!db->DeleteDoxObj(*view, error)) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(GetList(), true, nullptr);
    GetList()->RemoveChild(row);
    // The view is freed after its row is removed, and found by address, since two views may share
    // a description.
    std::erase_if(m_views, [view](const auto& v) { return v.get() == view; });
    Refresh();
    return true;
}

void CRGuiCPnlView::OnBarNotify(int code, RGuiArg arg, const QString&)
{
    if (code == CodeDeleteView)
        DeleteView(int(arg));
}
