// The Drawing List panel and its rows.
#include "panels/bar/GuiCPnlDwgLst.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Font.h"
#include "foundation/PathFns.h"
#include "guikit/GuiList.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"

#include <algorithm>

namespace {

// Fills a list with one row per listed drawing, sorted by description, and puts the pages of the
// open drawing straight below its row. A reload empties the list, inserts the drawings, then the
// pages, then the row counting the hidden drawings at the top, so a row index taken earlier has to
// be shifted when a row goes in above it. While painting, a row asks the panel whether it is the
// current one; on a double click or Enter it posts a notification or a command to the host.
constexpr int kRowInset = 2;

struct RRowSizes {
    int height = 0;
    int indent = 0;
};
// Shared by the rows of this panel and measured once; a height of 0 means not measured yet.
RRowSizes g_rowSizes;

}  // namespace

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowDwg::CRGuiLRowDwg(CRGuiCPnlDwgLst& panel, int page, bool hasDoxes, const QString& text,
                           const QString& docId, int image)
    : m_nPage(page), m_bHasDoxes(hasDoxes), m_strText(text), m_strDocId(docId), m_nImage(image), m_panel(panel)
{
    m_bTabStop = 1;
}

void CRGuiLRowDwg::SetSize(int width, int)
{
    // Text can be measured only through a root, so a row sized without one leaves the shared sizes
    // for a later row. A text height of 14 gives 14 + 2 * 2 = 18.
    if (g_rowSizes.height == 0 && m_pRoot) {
        g_rowSizes.height = m_pRoot->MeasureText(QStringLiteral("X"), this).cy + 2 * kRowInset;
        g_rowSizes.indent = CPnlMetrics().button + 2 * CPnlMetrics().spacing;
    }
    m_cx = width;
    m_cy = g_rowSizes.height;
}

void CRGuiLRowDwg::Paint(const RECT&)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    m_pRoot->FillRect(r, m_panel.IsCurrent(*this) ? RCPnlColors::Highlight()
                                                  : m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    // Page and hidden-drawings rows get no picture, but their text starts after the same indent,
    // so the texts line up.
    if (IsDwgRow() && m_nImage >= 0)
        GetGuiSkin().DrawImage(m_nImage, {r.left, r.top, r.left + g_rowSizes.indent, r.bottom}, m_pRoot);
    const int font = m_bHasDoxes ? DwgRowBoldFont(*m_pRoot) : 0;
    m_pRoot->DrawText({r.left + g_rowSizes.indent, r.top + kRowInset, r.right, r.bottom - kRowInset}, JUSTIFY_LEFT,
                      font, GetGuiSkin().m_colors[7], m_strText, false);
}

void CRGuiLRowDwg::PaintFocus()
{
    if (IsFocus())
        FrameGrown(GetRect());
}

bool CRGuiLRowDwg::GetToolTipText(int, int, QString& text)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a description stays
    // as it is.
    text = m_strFile.isEmpty() ? m_strText : QStringLiteral("%1 (%2)").arg(m_strText, m_strFile);
    return !text.isEmpty();
}

bool CRGuiLRowDwg::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        Activate();
        return true;
    }
    // Only the press that brings the focus is taken here; a press on the row that has it already
    // goes on to the base class.
    if (type == RGM_LDOWN && m_pRoot && !IsFocus())
        return TakeRowFocus(*this, x, y);
    return CRGuiCont::OnMouse(type, flags, x, y);
}

int CRGuiLRowDwg::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::ContextMenu && IsDwgRow()) {
        // The row keeps just the DocID, so the record is looked up when the menu is asked for. For
        // a drawing that is not obsolete no menu opens and the base class gets the notification.
        for (const auto& dwg : GetCPnlHost().GetDwgTags()) {
            if (dwg->DocID == m_strDocId)
                return OfferObsoleteDwgMenu(*this, dwg.get(), arg) ? 1 : CRGuiLRow::OnNotify(code, arg);
        }
    }
    return CRGuiLRow::OnNotify(code, arg);
}

bool CRGuiLRowDwg::OnKeyDown(int vk)
{
    if (vk == VK_RETURN) {
        Activate();
        return true;
    }
    return CRGuiLRow::OnKeyDown(vk);
}

void CRGuiLRowDwg::Activate()
{
    if (IsDwgRow())
        PostCPnlNotify(this, 29, 0, m_strDocId);
    else if (IsPageRow())
        PostCPnlNotify(this, 30, m_nPage);
    else
        GetCPnlHost().PostMainCommand(CRGuiCPnlDwgLst::CmdDwgListDlg);
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlDwgLst::CRGuiCPnlDwgLst(CRCPnlSet& set)
    : CRGuiCPnlDwgs(set, RCPnlKind::DwgLst,
                    {BtnAllPages, RPref::CtrlPnl_DwgLstAllPg,
                     "In multi-page files, display all pages or only those with descriptions", BtnDoxOnly,
                     RProjPref::CPnlLstDoxOnly, "Display all drawings or only those with measurements"})
{
}

CRGuiLRowDwg* CRGuiCPnlDwgLst::GetRow(int index) const
{
    CRGuiList* list = GetList();
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowDwg*>(list->GetChild(index)) : nullptr;
}

void CRGuiCPnlDwgLst::Clear()
{
    ClearList();
    m_strActiveDocId.clear();
    m_nCurPage = -1;
}

bool CRGuiCPnlDwgLst::IsCurrent(const CRGuiLRowDwg& row) const
{
    if (row.IsDwgRow())
        return !m_strActiveDocId.isEmpty() && row.m_strDocId == m_strActiveDocId;
    // The page test is needed: the hidden-drawings row has page -1, which equals m_nCurPage while
    // no pages are listed.
    return row.IsPageRow() && row.m_nPage == m_nCurPage;
}

bool CRGuiCPnlDwgLst::Reload(int)
{
    // A reload that ends early still counts as handled.
    if (!BeginReload())
        return true;
    RCPnlHost& host = GetCPnlHost();
    const int hidden = host.GetHiddenDwgCount();
    const CSbvDwgTag* cur = host.GetCurDwgTag();
    CRGuiList* list = GetList();
    int active = -1;
    for (const auto& dwg : host.GetDwgTags()) {
        const bool hasDoxes = host.DwgHasDoxes(*dwg);
        if (dwg->Hidden || (m_bDoxOnly && !hasDoxes))
            continue;
        auto row = std::make_unique<CRGuiLRowDwg>(*this, -1, hasDoxes, dwg->Desc, dwg->DocID,
                                                  host.GetDwgStatusImage(*dwg));
        row->m_strFile = GetPathFileName(dwg->DocFile);
        // After the last drawing row whose text sorts at or before it: equal texts keep the
        // list's order.
        int at = list->GetCount();
        // Searching from the end puts a second "B" into A, B, C at index 2, behind the first.
        while (at > 0 && QString::compare(GetRow(at - 1)->m_strText, dwg->Desc, Qt::CaseInsensitive) > 0)
            --at;
        list->InsertChild(at, std::move(row));
        // A row inserted at or above the open drawing pushes it down by one. Until that drawing is
        // found active is -1 and at is 0 or more, so nothing changes.
        if (active >= at)
            ++active;
        if (cur && dwg.get() == cur) {
            m_strActiveDocId = dwg->DocID;
            active = at;
        }
    }

    int focusRow = active;
    RCPnlDwgPages pages;
    // When the measurements filter leaves the open drawing out, active stays -1 and its pages are
    // left out with it.
    if (active >= 0 && ListsPages(pages)) {
        m_nCurPage = pages.current;
        int at = active + 1;
        // The names and counts may be shorter than the page count; a page beyond their end has no
        // name and no measurements.
        for (int j = 0; j < pages.count; ++j) {
            const QString name = j < int(pages.names.size()) ? pages.names[size_t(j)] : QString();
            const int count = j < int(pages.doxCounts.size()) ? pages.doxCounts[size_t(j)] : 0;
            if (!DwgPageListed(name, count, m_bAllPages != 0, m_bDoxOnly != 0))
                continue;
            if (j == m_nCurPage)
                focusRow = at;
            list->InsertChild(at++, std::make_unique<CRGuiLRowDwg>(*this, j, count > 0, DwgPageRowText(j, name),
                                                                   QString(), -1));
        }
    }
    if (hidden > 0) {
        list->InsertChild(0, std::make_unique<CRGuiLRowDwg>(*this, -1, false,
                                                            QString::asprintf("< %d hidden drawings>", hidden),
                                                            QString(), -1));
        // The row just inserted at the top moved the row to scroll to down by one.
        if (focusRow >= 0)
            ++focusRow;
    }
    if (m_pRoot) {
        list->Relayout();
        if (focusRow >= 0)
            list->ScrollToRow(focusRow, true);
        list->Invalidate();
        GetTitleButton(4)->Invalidate();
    }
    return true;
}
