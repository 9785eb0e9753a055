// The Pattern Search panel and its rows.
#include "panels/bar/GuiCPnlPSrch.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "model/search/PSrchPatDef.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/GuiCPnlDwgs.h"
#include "search/mgr/DlgPSrchRename.h"
#include "search/mgr/PSrchMgr.h"
#include "search/mgr/PSrchPatTrace.h"
#include "search/run/PSrchSearch.h"

#include <algorithm>

namespace {

// Shows the search manager's patterns in one flat list, where an expanded pattern is followed
// directly by the rows of its searches. Buttons, double clicks and menu choices are posted with
// the row's index and carried out by the panel's OnButton, while changes in the manager arrive
// through OnSearchEvent. The rows refer to objects held by the manager, so a row has to leave
// before its object does. The sets of expanded and checked patterns carry that state over when the
// rows are rebuilt. Code that adds or removes rows ends with Relayout, while the helpers leave
// that to their callers.
int g_rowHeight = 0;
// Room for five digits, measured together with the row height by the first row sized with a root.
int g_countWidth = 0;

// Can be null, so the callers test the result before using it.
CPSrchMgr* Mgr() { return CPSrchMgr::Get(false); }

// Searching, or searches waiting: the review and the deletions wait.
bool MgrBusy()
{
    const CPSrchMgr* mgr = Mgr();
    if (!mgr)
        return false;
    int waiting = 0, running = 0;
    mgr->CountSearches(&waiting, &running, nullptr);
    // A search in the foreground or under review counts as busy too, even with nothing waiting or
    // running.
    return mgr->GetForeground() || mgr->GetReviewed() || waiting > 0 || running > 0;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a search
// that may have been removed. Null gives false.
bool StillListed(const CPSrchSearch* search)
{
    const CPSrchMgr* mgr = Mgr();
    return mgr && search &&
           std::any_of(mgr->GetSearches().begin(), mgr->GetSearches().end(), [search](const auto& s) { return s.get() == search; });
}

}  // namespace

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowPSrch::CRGuiLRowPSrch(CRGuiCPnlPSrch& panel, CPSrchPatDef& pattern) : m_panel(panel), m_pattern(pattern)
{
    // The expand button becomes child 0 and the check button child 1; SetExpanded, SetChecked and
    // the tooltips use these indexes.
    for (const int id : {int(BtnExpand), int(BtnCheck)}) {
        auto* button = AddNew<CRGuiBtnTrans>(id, id == BtnExpand ? int(ImgCollapsed) : int(ImgUnchecked), QString());
        button->m_bPost = 0;
    }
}

// A search row has no buttons. It keeps its pattern as well, so GetPattern works on both kinds of
// row.
CRGuiLRowPSrch::CRGuiLRowPSrch(CRGuiCPnlPSrch& panel, CPSrchPatDef& pattern, CPSrchSearch& search)
    : m_panel(panel), m_pattern(pattern), m_search(&search)
{
}

// Changes only the flag and the image. The search rows are added or removed by the panel, in
// SetRowExpanded or Rebuild.
void CRGuiLRowPSrch::SetExpanded(bool on)
{
    m_expanded = on;
    if (IsPattern())
        static_cast<CRGuiBtnTrans*>(GetChild(0))->m_nImage = on ? ImgExpanded : ImgCollapsed;
}

void CRGuiLRowPSrch::SetChecked(bool on)
{
    m_checked = on;
    if (IsPattern())
        static_cast<CRGuiBtnTrans*>(GetChild(1))->m_nImage = on ? ImgChecked : ImgUnchecked;
}

// A failed search gives its own text. Any stage not named here, Done among them, reads as ready
// for review.
QString CRGuiLRowPSrch::StatusText(const CPSrchSearch& search)
{
    switch (search.GetStage()) {
    case CPSrchSearch::Waiting: return QStringLiteral("Waiting to be searched");
    case CPSrchSearch::LoadingPage: return QStringLiteral("In progress (converting)");
    case CPSrchSearch::Searching: return QStringLiteral("In progress (searching)");
    case CPSrchSearch::Ranking: return QStringLiteral("In progress (refining)");
    case CPSrchSearch::Failed: return search.GetStatusText();
    case CPSrchSearch::NoMatches: return QStringLiteral("No matches found");
    default: return QStringLiteral("Ready for review");
    }
}

// Here the default stands for the stages in progress: LoadingPage, Searching and Ranking share one
// image.
int CRGuiLRowPSrch::StatusImage(const CPSrchSearch& search)
{
    switch (search.GetStage()) {
    case CPSrchSearch::Waiting: return 49;
    case CPSrchSearch::Failed: return 51;
    case CPSrchSearch::NoMatches: return 53;
    case CPSrchSearch::Done: return 52;
    default: return 50;
    }
}

void CRGuiLRowPSrch::SetSize(int width, int)
{
    const int inset = GetGuiSkin().m_metrics[9];
    if (g_rowHeight == 0 && m_pRoot) {
        g_rowHeight = m_pRoot->MeasureText(QStringLiteral("X"), this).cy + 2 * inset;
        g_countWidth = m_pRoot->MeasureText(QStringLiteral("00000"), this).cx;
    }
    const int b = CPnlMetrics().button;
    const int gap = CPnlMetrics().spacing;
    m_cx = width;
    // At least one unit stays free above and below the button, even if the text is lower than the
    // button.
    m_cy = std::max(g_rowHeight, b + 2);
    int x = gap;
    for (int i = 0; i < GetCount(); ++i) {
        PlaceChild(i, b, b, x, (m_cy - b) / 2);
        x += b + gap;
    }
    // A search row is indented below its pattern's buttons.
    m_textLeft = IsPattern() ? x : gap + 2 * (b + gap);
}

void CRGuiLRowPSrch::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    const CRGuiSkin& skin = GetGuiSkin();
    m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    const int inset = skin.m_metrics[9];
    if (IsPattern()) {
        m_pRoot->DrawText({r.left + m_textLeft, r.top + inset, r.right, r.bottom}, JUSTIFY_LEFT, DwgRowBoldFont(*m_pRoot),
                          skin.m_colors[7], m_pattern.GetDesc(), false);
        // Paints the buttons over the filled background; a search row has none and paints its
        // status image itself.
        CRGuiCont::Paint(clip);
        return;
    }
    // The share done as a bar behind the text; a finished search's whole width.
    const int stage = m_search->GetStage();
    RECT bar{r.left + m_textLeft, r.top + 1, r.right, r.bottom - 1};
    // Relies on the stages from LoadingPage to Ranking being consecutive. The progress is clamped
    // so the bar stays in the row, and 0.5 rounds to the nearest unit: at 0.25 of a width of 201,
    // 50.25 becomes 50.
    if (stage >= CPSrchSearch::LoadingPage && stage <= CPSrchSearch::Ranking)
        bar.right = bar.left + LONG(std::clamp(m_search->GetProgress(), 0.0, 1.0) * double(r.right - bar.left) + 0.5);
    // A waiting search gets no bar, nor does one whose share rounds to zero. Stages after Ranking
    // keep the full width set above, a failed search included.
    if (stage != CPSrchSearch::Waiting && bar.right > bar.left)
        m_pRoot->FillRect(bar, RCPnlColors::Highlight());
    const int b = CPnlMetrics().button;
    const int top = r.top + (m_cy - b) / 2;
    skin.DrawImage(StatusImage(*m_search), {r.left + m_textLeft, top, r.left + m_textLeft + b, top + b}, m_pRoot);
    const int textLeft = r.left + m_textLeft + b + CPnlMetrics().spacing;
    // The count has a fixed column at the right edge, so the numbers line up from row to row.
    const int countLeft = r.right - inset - g_countWidth;
    // The description ends before the count column. In a very narrow row the maximum keeps its
    // right edge from falling left of its start.
    m_pRoot->DrawText({textLeft, r.top + inset, std::max(textLeft, countLeft - inset), r.bottom}, JUSTIFY_LEFT, 0,
                      skin.m_colors[7], m_search->GetDwgSrch().Desc, false);
    m_pRoot->DrawText({countLeft, r.top + inset, r.right - inset, r.bottom}, JUSTIFY_RIGHT, 0, skin.m_colors[7],
                      QString::number(m_search->GetMatchCount()), false);
}

// The buttons are posted to the panel instead of run here, because they can remove rows while this
// one is still handling the click.
int CRGuiLRowPSrch::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && (arg == BtnExpand || arg == BtnCheck)) {
        m_panel.PostButton(int(arg), m_nIndex);
        return 1;
    }
    if (code == RGuiCode::ContextMenu) {
        // The argument carries a pointer to the menu position; when it is null the menu opens at
        // the row's own corner.
        const auto* at = reinterpret_cast<const POINT*>(arg);
        ShowMenu(at ? *at : POINT{m_x, m_y});
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

bool CRGuiLRowPSrch::OnMouse(int type, int flags, int x, int y)
{
    // Only a double click beside the buttons counts. It expands or collapses a pattern and opens a
    // search.
    if (type == RGM_LDBLCLK && ChildAt(x, y) < 0) {
        m_panel.PostButton(IsPattern() ? int(BtnExpand) : int(CmdOpen), m_nIndex);
        return true;
    }
    // The row takes the focus first, and the press still goes on to the base class.
    if (type == RGM_LDOWN && m_pRoot && !IsFocus())
        TakeRowFocus(*this, x, y);
    return CRGuiLRow::OnMouse(type, flags, x, y);
}

bool CRGuiLRowPSrch::GetToolTipText(int x, int y, QString& text)
{
    if (IsPattern()) {
        const int i = ChildAt(x, y);
        text = i == 0 ? QStringLiteral("Show or hide the searches of the pattern")
               : i == 1 ? QStringLiteral("Check the pattern for a search")
                        : m_pattern.GetDesc();
        return true;
    }
    const QString status = StatusText(*m_search);
    // Both values go into one arg call, so a "%1" or "%2" inside a description is not itself
    // replaced, as it could be with chained calls.
    text = m_search->GetStage() == CPSrchSearch::Failed
               ? QStringLiteral("%1 Error: %2").arg(m_search->GetDwgSrch().Desc, status)
               : QStringLiteral("%1 %2").arg(m_search->GetDwgSrch().Desc, status);
    return true;
}

// Builds the menu for the kind of row and posts the choice. Nothing is posted when the menu
// returns 0.
void CRGuiLRowPSrch::ShowMenu(const POINT& at)
{
    if (!m_pRoot)
        return;
    int chosen = 0;
    if (IsPattern()) {
        const CPSrchMgr* mgr = Mgr();
        // The entry stays visible but is disabled when there is no manager or it can't search the
        // current drawing.
        const int current = mgr && mgr->CanSearchCurrent() ? 0 : int(CRGuiMenuItem::FlagDisabled);
        CRGuiMenuItem menu(CmdSearchCurrent, QStringLiteral("Search current drawing for pattern"), current);
        menu.AddItem(CmdSearchMultiple, QStringLiteral("Search multiple drawings for pattern"), 0);
        menu.AddSeparator();
        menu.AddItem(CmdEditDesc, QStringLiteral("Edit description"), 0);
        menu.AddItem(CmdEditTrace, QStringLiteral("Edit trace"), 0);
        menu.AddItem(CmdSelectTrace, QStringLiteral("Select trace"), 0);
        menu.AddItem(CmdEditPattern, QStringLiteral("Edit search pattern"), 0);
        menu.AddSeparator();
        menu.AddItem(CmdDeleteEmpty, QStringLiteral("Delete searches with no matches"), 0);
        menu.AddItem(CmdDelete, QStringLiteral("Delete pattern AND ALL SEARCHES"), 0);
        chosen = m_pRoot->TrackPopupMenu(&menu, at.x, at.y);
    } else {
        const int stage = m_search->GetStage();
        // Review is offered only for a finished search while the manager is idle; deleting is
        // offered either way. The comparison relies on the finished stages coming from Failed
        // onwards in the enum.
        if (!MgrBusy() && stage >= CPSrchSearch::Failed) {
            CRGuiMenuItem menu(CmdReview, QStringLiteral("Review search results"), 0);
            menu.AddItem(CmdDelete, QStringLiteral("Delete search"), 0);
            chosen = m_pRoot->TrackPopupMenu(&menu, at.x, at.y);
        } else {
            CRGuiMenuItem menu(CmdDelete, QStringLiteral("Delete search"), 0);
            chosen = m_pRoot->TrackPopupMenu(&menu, at.x, at.y);
        }
    }
    // Posted, since the command may delete this very row, which is still in use here.
    if (chosen > 0)
        m_panel.PostButton(chosen, m_nIndex);
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlPSrch::CRGuiCPnlPSrch(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::PSrch, true, true)
{
    // Becomes child 3, ahead of the list as child 4. SetSize, GetList and the menu position in
    // SearchChecked depend on that order.
    AddTitleButton(BtnSearch, ImgSearch, QStringLiteral("Press this button to perform the checked searches"));
    AddNew<CRGuiList>()->m_bShowHeading = 0;
}

CRGuiCPnlPSrch::~CRGuiCPnlPSrch()
{
    // The rows point into the manager's lists: they go first.
    CRGuiList* list = GetList();
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
}

// The base's three title buttons, the search button, the list.
CRGuiList* CRGuiCPnlPSrch::GetList() const { return static_cast<CRGuiList*>(GetChild(4)); }

// Null for an index out of range, which callers use: RemoveSearchRows stops on it at the end of
// the list, and a -1 from FindRow can be passed straight in.
CRGuiLRowPSrch* CRGuiCPnlPSrch::GetRow(int index) const
{
    CRGuiList* list = GetList();
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowPSrch*>(list->GetChild(index)) : nullptr;
}

void CRGuiCPnlPSrch::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceTitleButton(3, 0);
    PlaceBody(4);
}

// To be called once after a batch of row changes. Without a root only the list's own reload is
// done.
void CRGuiCPnlPSrch::Relayout()
{
    CRGuiList* list = GetList();
    list->Reload(0);
    if (m_pRoot) {
        list->Relayout();
        list->Invalidate();
    }
}

void CRGuiCPnlPSrch::Clear()
{
    CRGuiList* list = GetList();
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    // The sets hold plain pointers to patterns, so they are emptied along with the rows. Otherwise
    // they could outlive the patterns and match a new one at the same address.
    m_expanded.clear();
    m_checked.clear();
    if (m_pRoot) {
        list->Relayout();
        list->Invalidate();
    }
}

bool CRGuiCPnlPSrch::Reload(int)
{
    // Asks with true, unlike Mgr(), before Rebuild reads the manager through Mgr().
    CPSrchMgr::Get(true);
    Rebuild(false);
    return true;
}

// Makes all rows anew: first the patterns in order, then the check marks and, below expanded
// patterns, their searches. With expandAll each pattern is opened, whatever its state was.
void CRGuiCPnlPSrch::Rebuild(bool expandAll)
{
    CRGuiList* list = GetList();
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    CPSrchMgr* mgr = Mgr();
    // Filled only with patterns the manager still lists, so pointers to deleted ones drop out of
    // the members at the end.
    std::set<const CPSrchPatDef*> expanded, checked;
    if (mgr) {
        // The patterns by description, byte by byte.
        for (const auto& pattern : mgr->GetPatDefs()) {
            // Insertion sort from the end, with case: "Walls" comes before "doors" because
            // capitals have lower codes. Equal descriptions keep the manager's order.
            int at = list->GetCount();
            while (at > 0 && QString::compare(GetRow(at - 1)->GetPattern().GetDesc(), pattern->GetDesc()) > 0)
                --at;
            list->InsertChild(at, std::make_unique<CRGuiLRowPSrch>(*this, *pattern));
        }
        // Runs backwards because search rows go in below row i. Going up, the loop would run into
        // the new rows, and the indexes of patterns still to be handled would shift.
        for (int i = list->GetCount(); i-- > 0;) {
            CRGuiLRowPSrch* row = GetRow(i);
            const CPSrchPatDef* pattern = &row->GetPattern();
            if (m_checked.count(pattern)) {
                row->SetChecked(true);
                checked.insert(pattern);
            }
            if (expandAll || m_expanded.count(pattern)) {
                row->SetExpanded(true);
                expanded.insert(pattern);
                InsertSearchRows(i);
            }
        }
    }
    // Replaced only now, since the loop above still reads the old sets.
    m_expanded = std::move(expanded);
    m_checked = std::move(checked);
    Relayout();
}

// Adds the rows directly below the pattern in the manager's order. It doesn't look for rows
// already there, so it must be called only for a pattern that has none.
void CRGuiCPnlPSrch::InsertSearchRows(int patternRow)
{
    CRGuiLRowPSrch* row = GetRow(patternRow);
    CPSrchMgr* mgr = Mgr();
    if (!row || !mgr)
        return;
    int at = patternRow + 1;
    for (const auto& search : mgr->GetSearches()) {
        // Patterns are compared by address, not by description, so two with the same text keep
        // their searches apart. Searches of a drawing with Status 2 get no row.
        if (&search->GetPattern() != &row->GetPattern() || search->GetDwgSrch().Status == 2)
            continue;
        GetList()->InsertChild(at++, std::make_unique<CRGuiLRowPSrch>(*this, row->GetPattern(), *search));
    }
}

// Removes the row after the pattern again and again, as the next one moves up each time, until
// another pattern or the end of the list follows.
void CRGuiCPnlPSrch::RemoveSearchRows(int patternRow)
{
    while (CRGuiLRowPSrch* next = GetRow(patternRow + 1)) {
        if (next->IsPattern())
            break;
        GetList()->RemoveChild(patternRow + 1);
    }
}

// Prefers the row of the search and falls back to the row of the pattern, or -1 if neither is
// listed. Pass a null pattern to rule out the fallback.
int CRGuiCPnlPSrch::FindRow(const CPSrchPatDef* pattern, const CPSrchSearch* search) const
{
    int patternRow = -1;
    for (int i = 0; i < GetList()->GetCount(); ++i) {
        const CRGuiLRowPSrch* row = GetRow(i);
        // The test for null keeps a call without a search from matching a row that has none.
        if (search && row->GetSearch() == search)
            return i;
        if (row->IsPattern() && pattern && &row->GetPattern() == pattern && patternRow < 0)
            patternRow = i;
    }
    return patternRow;
}

// The index must be that of a pattern row, which is not checked here, and the state must really
// change: expanding twice would add the search rows twice. The caller does the Relayout.
void CRGuiCPnlPSrch::SetRowExpanded(int index, bool expand)
{
    CRGuiLRowPSrch* row = GetRow(index);
    row->SetExpanded(expand);
    if (expand) {
        m_expanded.insert(&row->GetPattern());
        InsertSearchRows(index);
    } else {
        m_expanded.erase(&row->GetPattern());
        RemoveSearchRows(index);
    }
}

void CRGuiCPnlPSrch::Toggle(int index)
{
    CRGuiLRowPSrch* row = GetRow(index);
    if (!row || !row->IsPattern())
        return;
    // Collapsing destroys the search rows, one of which may hold the focus.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(GetList(), true, nullptr);
    SetRowExpanded(index, !row->IsExpanded());
    Relayout();
}

void CRGuiCPnlPSrch::ExpandAll(bool expand)
{
    bool changed = false;
    // Backwards, so that rows added or removed below row i don't move the patterns not yet
    // visited.
    for (int i = GetList()->GetCount(); i-- > 0;) {
        CRGuiLRowPSrch* row = GetRow(i);
        // Skipping patterns already in the wanted state also prevents duplicate search rows.
        if (!row->IsPattern() || row->IsExpanded() == expand)
            continue;
        changed = true;
        SetRowExpanded(i, expand);
    }
    if (changed)
        Relayout();
}

void CRGuiCPnlPSrch::OnSearchEvent(int kind, CPSrchPatDef* pattern, CPSrchSearch* search)
{
    switch (kind) {
    case CPSrchMgr::SearchRemoved: {
        // The search goes once the notice is over: only its row leaves now.
        const int index = search ? FindRow(nullptr, search) : -1;
        if (index >= 0 && GetRow(index)->GetSearch() == search) {
            if (m_pRoot)
                m_pRoot->ReleaseFocusIn(GetList(), true, nullptr);
            GetList()->RemoveChild(index);
            Relayout();
        }
        break;
    }
    case CPSrchMgr::Progress:
    case CPSrchMgr::SearchChanged: {
        // When the search has no row, the pattern's row is repainted instead; when neither is
        // listed, GetRow(-1) gives null and nothing happens.
        const int index = FindRow(pattern, search);
        if (CRGuiLRowPSrch* row = GetRow(index))
            row->Invalidate();
        break;
    }
    case CPSrchMgr::Reloaded: Rebuild(true); break;
    case CPSrchMgr::PatAdded:
    case CPSrchMgr::PatSearchesAdded:
        // Marked before the rebuild, which then opens the pattern and shows its new searches.
        if (pattern)
            m_expanded.insert(pattern);
        Rebuild(false);
        break;
    // Other kinds of event rebuild all rows, keeping what was expanded and checked.
    default: Rebuild(false); break;
    }
}

// Sends a finished search with matches to the manager for review and offers to delete any other
// finished one. Does nothing while the manager is busy or the search is unfinished.
void CRGuiCPnlPSrch::OpenSearch(CPSrchSearch& search)
{
    CPSrchMgr* mgr = Mgr();
    if (!mgr || MgrBusy())
        return;
    const int stage = search.GetStage();
    if (stage < CPSrchSearch::Failed)
        return;
    if (search.GetMatchCount() > 0 && stage == CPSrchSearch::Done) {
        mgr->OnPost(CPSrchMgr::StepReview, &search);
        return;
    }
    if (RMessageBox(QStringLiteral("This search found no matches.\n\nDo you want to delete it?"), MB_YESNO) == IDYES) {
        // Looked up after the answer, as the rows can change while the message box is open.
        const int index = FindRow(nullptr, &search);
        if (index >= 0)
            DeleteRow(index);
    }
}

// Takes the row out first and then has the manager delete the object, so that no row refers to
// something already gone.
void CRGuiCPnlPSrch::DeleteRow(int index)
{
    CRGuiLRowPSrch* row = GetRow(index);
    CPSrchMgr* mgr = Mgr();
    if (!row || !mgr)
        return;
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(GetList(), true, nullptr);
    if (row->IsPattern()) {
        // Read before RemoveChild, which destroys the row. The pointer must also leave both sets
        // before the manager deletes the pattern.
        CPSrchPatDef* pattern = &row->GetPattern();
        m_expanded.erase(pattern);
        m_checked.erase(pattern);
        RemoveSearchRows(index);
        GetList()->RemoveChild(index);
        mgr->DeletePatDef(pattern);
    } else {
        // Taken from the row while it still exists. A SearchRemoved event for this search finds no
        // row any more and changes nothing.
        CPSrchSearch* search = row->GetSearch();
        GetList()->RemoveChild(index);
        mgr->RemoveSearch(search, false);
    }
    Relayout();
}

// Returns the patterns in list order, read from the rows and not from m_checked, whose order is by
// address.
std::vector<CPSrchPatDef*> CRGuiCPnlPSrch::CheckedPatterns() const
{
    std::vector<CPSrchPatDef*> patterns;
    for (int i = 0; i < GetList()->GetCount(); ++i)
        if (const CRGuiLRowPSrch* row = GetRow(i); row->IsPattern() && row->IsChecked())
            patterns.push_back(&row->GetPattern());
    return patterns;
}

// Asks where to search and then starts the checked patterns. Without any checked it only shows a
// message.
void CRGuiCPnlPSrch::SearchChecked()
{
    const std::vector<CPSrchPatDef*> patterns = CheckedPatterns();
    if (patterns.empty()) {
        RMessageBox(QStringLiteral("You must select the patterns to search first"), MB_OK);
        return;
    }
    if (!m_pRoot)
        return;
    const CPSrchMgr* mgr = Mgr();
    const int current = mgr && mgr->CanSearchCurrent() ? 0 : int(CRGuiMenuItem::FlagDisabled);
    CRGuiMenuItem menu(MenuSearchCurrent, QStringLiteral("Search Current Drawing for checked patterns"), current);
    menu.AddItem(MenuSearchMultiple, QStringLiteral("Search Multiple Drawings for checked patterns"), 0);
    // Child 3 is the search button; the menu opens at its centre.
    const RECT r = GetChild(3)->GetRect();
    const int chosen = m_pRoot->TrackPopupMenu(&menu, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Any other result, such as a dismissed menu, starts nothing.
    if (chosen == MenuSearchCurrent || chosen == MenuSearchMultiple)
        SearchPatterns(patterns, chosen == MenuSearchCurrent);
}

void CRGuiCPnlPSrch::SearchPatterns(const std::vector<CPSrchPatDef*>& patterns, bool current)
{
    CPSrchMgr* mgr = Mgr();
    if (!mgr || patterns.empty())
        return;
    if (current)
        mgr->SearchCurrentDrawing(patterns);
    else
        mgr->SearchDrawings(patterns);
}

// Runs a menu command on one pattern. A changed pattern is saved once, by the dialog, by the
// manager or at the end here, depending on the command.
void CRGuiCPnlPSrch::RunPatternCommand(int id, int index)
{
    CRGuiLRowPSrch* row = GetRow(index);
    CPSrchMgr* mgr = Mgr();
    if (!row || !row->IsPattern() || !mgr)
        return;
    CPSrchPatDef& pattern = row->GetPattern();
    QWidget* parent = m_pRoot;
    bool changed = false;
    switch (id) {
    case CRGuiLRowPSrch::CmdSearchCurrent:
    case CRGuiLRowPSrch::CmdSearchMultiple: SearchPatterns({&pattern}, id == CRGuiLRowPSrch::CmdSearchCurrent); return;
    case CRGuiLRowPSrch::CmdEditDesc: {
        // The dialog gets its own way to save, which is why this command is left out of the save
        // further down.
        CDlgPSrchRename dlg(pattern, [mgr](CPSrchPatDef& p) { mgr->SavePattern(p); }, parent);
        changed = dlg.exec() == QDialog::Accepted;
        break;
    }
    case CRGuiLRowPSrch::CmdEditTrace:
        changed = EditPatternTrace(pattern, true, parent);
        break;
    case CRGuiLRowPSrch::CmdSelectTrace:
        changed = SelectPatternTrace(pattern, true, parent);
        break;
    case CRGuiLRowPSrch::CmdEditPattern:
        // The manager stores it.
        if (mgr->EditPattern(pattern))
            row->Invalidate();
        return;
    default: return;
    }
    if (!changed)
        return;
    // The two trace commands report only whether something changed, so the pattern is stored here.
    if (id != CRGuiLRowPSrch::CmdEditDesc)
        mgr->SavePattern(pattern);
    // Still listed: the rows follow the manager's lists.
    if (GetRow(index) == row)
        row->Invalidate();
}

// Entry point for posted buttons and menu commands. The index dates from the time of posting, so
// the row is looked up again and may be missing.
bool CRGuiCPnlPSrch::OnButton(int id, int index, bool shift)
{
    // Handled before the row lookup: the title button belongs to the panel, not to a row.
    if (id == BtnSearch) {
        SearchChecked();
        return true;
    }
    CRGuiLRowPSrch* row = GetRow(index);
    if (!row)
        return false;
    switch (id) {
    case CRGuiLRowPSrch::BtnExpand:
        // With Shift all patterns take the state the clicked one is about to get: clicking a
        // collapsed one expands them all.
        if (shift)
            ExpandAll(!row->IsExpanded());
        else
            Toggle(index);
        return true;
    case CRGuiLRowPSrch::BtnCheck:
        row->SetChecked(!row->IsChecked());
        // The set follows the row's mark, so that the next Rebuild can restore it.
        if (row->IsChecked())
            m_checked.insert(&row->GetPattern());
        else
            m_checked.erase(&row->GetPattern());
        row->Invalidate();
        return true;
    case CRGuiLRowPSrch::CmdOpen:
    case CRGuiLRowPSrch::CmdReview:
        // The search may have left the manager since the click was posted, so it is checked before
        // it is used.
        if (StillListed(row->GetSearch()))
            OpenSearch(*row->GetSearch());
        return true;
    case CRGuiLRowPSrch::CmdDelete:
        // A pattern row needs no such check; a search must still be in the manager's list.
        if (row->IsPattern() || StillListed(row->GetSearch()))
            DeleteRow(index);
        return true;
    case CRGuiLRowPSrch::CmdSearchCurrent:
    case CRGuiLRowPSrch::CmdSearchMultiple:
    case CRGuiLRowPSrch::CmdEditDesc:
    case CRGuiLRowPSrch::CmdEditTrace:
    case CRGuiLRowPSrch::CmdSelectTrace:
    case CRGuiLRowPSrch::CmdEditPattern:
        RunPatternCommand(id, index);
        return true;
    case CRGuiLRowPSrch::CmdDeleteEmpty:
        if (CPSrchMgr* mgr = Mgr(); mgr && row->IsPattern()) {
            mgr->DropFinished(&row->GetPattern());
            // The manager may have dropped several searches at once, so all rows are made anew.
            Rebuild(false);
        }
        return true;
    default: return false;
    }
}
