// The batch-print drawing selection dialog and its rows.
#include "drawing/print/DlgBchPrtSel.h"

#include "drawing/imaging/WaitCursor.h"
#include "drawing/print/PrtDlgParts.h"
#include "foundation/Font.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "model/drawing/SorbelDwg.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Measurements or annotations.
constexpr int kPrintedKinds = 2 | 1;

// Null means that nothing is recorded for the drawing, and also covers a missing map or record.
// The result still belongs to the map, so callers must not free it.
const CSbvDwgPgUse* KindsOf(const CSbvDwgPgUseMap* map, const CSbvDwgTag* tag)
{
    if (!map || !tag)
        return nullptr;
    return map->value(tag->DocID, nullptr);
}

// Pages count from 0 inside and from 1 on screen, padded to three places: page 11 described as
// "Plan" reads " 12 Plan". Without an open database, a document id or a description, the number
// stands alone.
QString PageRowText(const CSbvDwgTag* tag, int page)
{
    QString desc;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen() && tag && !tag->DocID.isEmpty())
        db->GetDwgPageDesc(tag->DocID, page, desc);
    return desc.isEmpty() ? QString::asprintf("%3d", page + 1) : QString::asprintf("%3d ", page + 1) + desc;
}

}  // namespace

// --- rows --------------------------------------------------------------------------------------

CRGuiLRowBPSel::CRGuiLRowBPSel(CSbvDwgTag* tag, int page, const CSbvDwgPgUseMap* usedMap, bool checked)
    : CRGuiLRowSel(page < 0 ? (tag ? tag->Desc : QString()) : PageRowText(tag, page), nullptr, checked),
      m_nPage(page), m_pDwgTag(tag), m_pUsedMap(usedMap)
{
    const CSbvDwgPgUse* kinds = KindsOf(usedMap, tag);
    // A drawing row is used when the map has an entry for it at all, a page row when its page has
    // a nonzero value of whatever kind. That is wider than the test in SelectUsed, so a bold page
    // may stay unchecked there.
    m_bUsed = page < 0 ? kinds != nullptr : kinds && kinds->GetPage(page) != 0;
    m_strToolTip = m_strText;
    // A count of 0 means not known yet. Such a drawing gets the button too, and EnsurePageCount
    // takes it off again if there turns out to be one page.
    if (page < 0 && tag && tag->PageCount != 1) {
        auto button = std::make_unique<CRGuiBtnTrans>(CmdExpand, 26, QString());
        button->m_bPost = 0;
        button->m_bTabStop = 0;
        AddChild(std::move(button));
        m_nExpand = PagesHidden;
    }
}

CRGuiLRowBPSel::~CRGuiLRowBPSel() = default;

CRGuiBtnTrans* CRGuiLRowBPSel::ExpandButton() const
{
    return GetCount() > 1 ? static_cast<CRGuiBtnTrans*>(GetChild(1)) : nullptr;
}

// Null beyond the ends of the list and for a row of another class, so callers can probe neighbours
// without checking first.
CRGuiLRowBPSel* CRGuiLRowBPSel::RowAt(int index) const
{
    if (!m_pParent || index < 0 || index >= m_pParent->GetCount())
        return nullptr;
    return dynamic_cast<CRGuiLRowBPSel*>(m_pParent->GetChild(index));
}

// Page rows follow their drawing row directly and in page order, so page n sits n + 1 rows below
// it: page 2 at index 7 belongs to the drawing at index 4. Anything that inserts, sorts or removes
// rows must keep this order.
CRGuiLRowBPSel* CRGuiLRowBPSel::DwgRow() const
{
    CRGuiLRowBPSel* row = RowAt(m_nIndex - (m_nPage + 1));
    return row && row->IsDwgRow() ? row : nullptr;
}

// Opens the drawing only while the count is 0, then stores the result in the shared record, so
// later calls are cheap. A file that is missing or fails to open becomes 1 as well and is not
// tried again.
void CRGuiLRowBPSel::EnsurePageCount()
{
    if (!IsDwgRow() || !m_pDwgTag)
        return;
    if (m_pDwgTag->PageCount == 0) {
        CRWaitCursor wait;
        int count = 1;
        // A file that is not there counts as one page rather than asking about the drawing.
        if (QFileInfo::exists(m_pDwgTag->DocFile)) {
            // The copy takes the changed view text; only the page count goes back into the real
            // record.
            std::unique_ptr<CSbvDwgTag> copy = CopyDwgTag(*m_pDwgTag);
            copy->ViewText = QStringLiteral("1000;0;0;0");
            CSorbelDwg dwg;
            if (dwg.Open(*copy, 0))
                count = std::max(1, dwg.GetPageCount());
        }
        m_pDwgTag->PageCount = count;
    }
    if (m_pDwgTag->PageCount == 1 && ExpandButton()) {
        // Focus moves to the row first, or the root would go on pointing at a button no longer in
        // the tree.
        if (m_pRoot && m_pRoot->GetFocusElem() == ExpandButton())
            m_pRoot->SetFocusElem(this, true);
        // The button is kept, not destroyed, because this can run inside ToggleExpand while it
        // answers that very button's command.
        m_removedButton = DetachChild(1);
        m_nExpand = NoPages;
    }
}

void CRGuiLRowBPSel::MakePageChecks()
{
    // Filled once, from the drawing's own check, and left alone afterwards so that single page
    // choices survive. It stays empty for one page or an unknown count, and the row's own check
    // then decides.
    if (m_pDwgTag && m_pageChecks.empty() && m_pDwgTag->PageCount >= 2)
        m_pageChecks.assign(size_t(m_pDwgTag->PageCount), m_bSelected ? 1 : 0);
}

void CRGuiLRowBPSel::ToggleExpand()
{
    if (!IsDwgRow() || !m_pParent)
        return;
    const int before = m_nExpand;
    if (m_nExpand == PagesHidden) {
        // The count may come out as 1, which turns the state to NoPages; no rows are added then.
        EnsurePageCount();
        const int pages = m_pDwgTag ? m_pDwgTag->PageCount : 1;
        if (pages >= 2) {
            MakePageChecks();
            for (int i = 0; i < pages; ++i) {
                auto row = std::make_unique<CRGuiLRowBPSel>(m_pDwgTag, i, m_pUsedMap, m_pageChecks[size_t(i)] != 0);
                // With the drawing at index 4 and three pages, the rows go in at 5, 6 and 7, the
                // order DwgRow relies on.
                m_pParent->InsertChild(m_nIndex + 1 + i, std::move(row));
            }
            m_nExpand = PagesShown;
        }
    } else if (m_nExpand == PagesShown) {
        const int pages = m_pDwgTag ? m_pDwgTag->PageCount : 0;
        CRGuiCont* list = m_pParent;
        // Removes at the same index each time, as the rows below move up. It stops at the next
        // drawing row, so a count that does not match the rows cannot eat into other drawings. The
        // page checks live in m_pageChecks and return on the next expansion.
        for (int i = 0; i < pages && m_nIndex + 1 < list->GetCount(); ++i) {
            const auto* row = RowAt(m_nIndex + 1);
            if (!row || row->IsDwgRow())
                break;
            list->RemoveChild(m_nIndex + 1);
        }
        m_nExpand = PagesHidden;
    }
    if (m_nExpand != before) {
        if (CRGuiBtnTrans* button = ExpandButton())
            button->m_nImage = m_nExpand == PagesShown ? 27 : 26;
    }
    if (m_pRoot && m_pRoot->IsReady()) {
        m_pRoot->Relayout();
        m_pRoot->Invalidate();
    }
}

// Works in both directions between a drawing and its pages. A page row records its check in the
// drawing row, whose own check does not change; a drawing row overwrites all its pages. On a
// drawing of unknown length this opens the file, so it can be slow.
void CRGuiLRowBPSel::SetSelected(bool checked)
{
    CRGuiLRowSel::SetSelected(checked);
    if (!IsDwgRow()) {
        if (CRGuiLRowBPSel* dwg = DwgRow(); dwg && m_nPage < int(dwg->m_pageChecks.size()))
            dwg->m_pageChecks[size_t(m_nPage)] = m_bSelected;
        return;
    }
    EnsurePageCount();
    if (!m_pDwgTag || m_pDwgTag->PageCount < 2)
        return;
    MakePageChecks();
    // Needed after MakePageChecks, which leaves an existing list as it is.
    std::fill(m_pageChecks.begin(), m_pageChecks.end(), m_bSelected ? 1 : 0);
    if (m_nExpand == PagesShown) {
        for (int i = 0; i < int(m_pageChecks.size()); ++i) {
            CRGuiLRowBPSel* row = RowAt(m_nIndex + 1 + i);
            if (!row || row->IsDwgRow())
                break;
            // Calls the base version directly: the page list is already up to date, and the
            // override would look up the drawing row and write it again for each page.
            row->CRGuiLRowSel::SetSelected(m_bSelected != 0);
        }
    }
}

// With page checks this is the number of pages, not of checked ones: five pages with two checked
// give 5. Callers walk that range and ask IsPageChecked about each.
int CRGuiLRowBPSel::PageCount() const
{
    if (!IsDwgRow())
        return 0;
    if (!m_pageChecks.empty())
        return int(m_pageChecks.size());
    return m_bSelected ? 1 : 0;
}

bool CRGuiLRowBPSel::IsPageChecked(int page) const
{
    if (!IsDwgRow())
        return false;
    if (!m_pageChecks.empty())
        return page >= 0 && page < int(m_pageChecks.size()) && m_pageChecks[size_t(page)] != 0;
    // Without page checks the page number is not looked at; the row's check answers for the whole
    // drawing.
    return m_bSelected != 0;
}

void CRGuiLRowBPSel::SetSize(int width, int height)
{
    const RGuiRowMetrics& m = Metrics();
    // The height passed in is ignored, since all rows take the height from the metrics.
    m_cx = width;
    m_cy = m.rowHeight;
    if (ExpandButton())
        PlaceChild(1, m.box, m.box, m.gap, m.boxTop);
    // The expand button has the first column, so a drawing's check box starts one step in even
    // when there is no button, and a page's two steps in.
    PlaceChild(0, m.box, m.box, m.gap + (IsDwgRow() ? 1 : 2) * m.step, m.boxTop);
}

void CRGuiLRowBPSel::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const CRGuiSkin& skin = GetGuiSkin();
    const RGuiRowMetrics& m = Metrics();
    const RECT r = GetRect();
    m_pRoot->FillRect(r, IsFocus() ? skin.m_colors[6] : m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    // The font is added on the first paint of a used row and its index kept; -1 means not added
    // yet. Adding it on each paint would pile up fonts in the root.
    if (m_bUsed && m_nBoldFont < 0)
        m_nBoldFont = m_pRoot->AddFont(CRFont(QStringLiteral("Tahoma"), 9, true, false, false));
    const int font = m_bUsed ? m_nBoldFont : GetFontIndex();
    // Text starts one step right of the check box: with a step of 20, at 40 for a drawing and 60
    // for a page.
    const RECT text{r.left + (IsDwgRow() ? 2 : 3) * m.step, r.top + m.inset, r.right, r.bottom - m.inset};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, font, skin.m_colors[7], m_strText, false);
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

int CRGuiLRowBPSel::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand) {
        if (m_nExpand != NoPages)
            ToggleExpand();
        // The command counts as handled even when there is nothing to expand, so it does not reach
        // the base class.
        return 1;
    }
    return CRGuiLRowSel::OnNotify(code, arg);
}

bool CRGuiLRowBPSel::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDOWN && m_pRoot) {
        const int hit = ChildAt(x, y);
        if (hit == 0) {
            // The toggle comes before the focus change because a Shift toggle extends from the row
            // that has the focus now. The whole list is repainted after it, as other rows may have
            // changed.
            ToggleSelection();
            m_pRoot->SetFocusElem(this, false);
            if (m_pParent)
                m_pParent->Invalidate();
            return true;
        }
        if (hit == 1 && m_nExpand != NoPages) {
            m_pRoot->SetFocusElem(this, false);
            ToggleExpand();
            return true;
        }
    }
    return CRGuiLRowSel::OnMouse(type, flags, x, y);
}

bool CRGuiLRowBPSel::OnChar(char32_t ch)
{
    if (ch == U' ') {
        // Space opens and closes a drawing here and does not toggle the check. It is consumed on
        // rows without pages too.
        if (m_nExpand != NoPages)
            ToggleExpand();
        return true;
    }
    return CRGuiLRowSel::OnChar(ch);
}

// --- the dialog --------------------------------------------------------------------------------

CDlgBchPrtSel::CDlgBchPrtSel(QWidget* parent, const CSbvDwgTagArray& dwgs, const QString& projId)
    : QDialog(parent), m_dwgs(dwgs)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Batch Print Drawing Selection"));
    setSizeGripEnabled(true);
    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QString::number(IdcList));
    m_root->setMinimumSize(320, 200);
    m_list = m_root->AddNew<CRGuiList>();
    m_list->m_bShowHeading = 0;
    // The rows keep a pointer to this map and read it as they are built, so it is filled before
    // Fill runs. Without an open database it stays empty and no row shows as used.
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen())
        db->CollectDoxKinds(projId, m_usedMap);

    auto* bar = new QHBoxLayout;
    for (auto [id, text] : {std::pair{IdcSelectAll, "Select All"}, {IdcClearAll, "Clear All"},
                            {IdcSelectUsed, "Select Used"}}) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::number(id));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of
        // these in place of OK.
        button->setAutoDefault(false);
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            if (id == IdcSelectUsed)
                SelectUsed();
            else
                SelectAll(id == IdcSelectAll);
        });
    }
    bar->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QHBoxLayout* bottom = MakeHelpRow(this, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_root, 1);
    layout->addLayout(bottom);
    resize(420, 420);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgBchPrtSel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgBchPrtSel::reject);
}

// The map holds plain pointers, so its entries have to be released explicitly.
CDlgBchPrtSel::~CDlgBchPrtSel() { FreeDwgPgUseMap(m_usedMap); }

void CDlgBchPrtSel::showEvent(QShowEvent* event)
{
    // Filling and restoring the placement happen before the window shows, focus only after it. The
    // flag is set at the very end, which keeps SavePlacement quiet during all of this.
    if (!m_initDone) {
        Fill();
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->RestoreWndPlace(RPref::DlgBPSelWnd, this, TRUE);
    }
    QDialog::showEvent(event);
    if (!m_initDone) {
        m_root->setFocus();
        if (m_list->GetCount() > 0)
            m_root->SetFocusElem(m_list->GetChild(0), true);
        m_initDone = true;
    }
}

void CDlgBchPrtSel::Fill()
{
    while (m_list->GetCount() > 0)
        m_list->RemoveChild(m_list->GetCount() - 1);
    for (const auto& dwg : m_dwgs) {
        const int status = dwg->GetStatus();
        // Drawings without a local copy, and unsaved ones, cannot print.
        if (status <= 2)
            continue;
        // Each row keeps the bare record pointer and writes the learnt page count into it, which
        // is why the drawings must outlive the dialog.
        m_list->AddChild(std::make_unique<CRGuiLRowBPSel>(dwg.get(), -1, &m_usedMap, false));
    }
    m_root->Relayout();
}

int CDlgBchPrtSel::GetRowCount() const { return m_list->GetCount(); }

CRGuiLRowBPSel* CDlgBchPrtSel::GetRow(int index) const
{
    return index >= 0 && index < m_list->GetCount() ? dynamic_cast<CRGuiLRowBPSel*>(m_list->GetChild(index)) : nullptr;
}

void CDlgBchPrtSel::SelectAll(bool checked)
{
    // Visits page rows as well as drawing rows, and goes through SetSelected, so drawings of
    // unknown length are opened one by one, when clearing too.
    for (int i = 0; i < GetRowCount(); ++i) {
        if (CRGuiLRowBPSel* row = GetRow(i))
            row->SetCheck(checked);
    }
    m_root->Invalidate();
}

void CDlgBchPrtSel::SelectUsed()
{
    CRWaitCursor wait;
    const CSbvDwgPgUse* kinds = nullptr;
    // Rows shown during the visit are visited too.
    for (int i = 0; i < GetRowCount(); ++i) {
        CRGuiLRowBPSel* row = GetRow(i);
        if (!row)
            continue;
        if (row->IsDwgRow()) {
            // Remembered for the page rows that follow, and replaced at each drawing row so that
            // one drawing's entry is never applied to another's pages.
            kinds = row->GetDwgTag() ? m_usedMap.value(row->GetDwgTag()->DocID, nullptr) : nullptr;
            if (!kinds)
                continue;
            // Expanding learns the page count and inserts the page rows just after this one, where
            // the loop reaches them next. These drawings stay open afterwards.
            if (row->m_nExpand == CRGuiLRowBPSel::PagesHidden)
                row->ToggleExpand();
            // A single-page drawing has no page rows, so its own row is checked. The mask decides:
            // a value of 4 gives 4 & 3 = 0 and is passed over, while 6 gives 2 and is checked.
            // Existing checks are never cleared here.
            if (row->GetDwgTag()->PageCount == 1 && (kinds->GetPage(0) & kPrintedKinds))
                row->SetCheck(true);
        } else if (kinds && (kinds->GetPage(row->m_nPage) & kPrintedKinds)) {
            row->SetCheck(true);
        }
    }
    m_root->Invalidate();
}

void CDlgBchPrtSel::SavePlacement()
{
    // Move and resize events also arrive while the dialog is being set up; saving then would
    // overwrite the stored placement with one the user did not choose.
    if (!m_initDone)
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(RPref::DlgBPSelWnd, this);
}

void CDlgBchPrtSel::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePlacement();
}

void CDlgBchPrtSel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePlacement();
}
