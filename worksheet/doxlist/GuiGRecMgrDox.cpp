// The measurement list's record manager over the project's measurements, and its cells.
#include "worksheet/doxlist/GuiGRecMgrDox.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/Font.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMenuItem.h"
#include "foundation/CsvClip.h"
#include "foundation/ValueList.h"
#include "model/doxels/DoxClip.h"
#include "model/records/BrkdnMgr.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/extensions/SbvExtInst.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

// The cells read their texts and commit their edits through the record manager.
class CSbvDoxListDSrc : public CRGuiDSrc {
public:
    // The manager owns this object through m_dsrc, so the reference stays valid for as long as the
    // object lives.
    explicit CSbvDoxListDSrc(CRGuiGRecMgrDox& mgr) : m_mgr(mgr) {}
    void GetText(CRGui* element, QString& text) override
    {
        // Null when m_nRecord lies outside the shown rows, as for grid rows below the last record;
        // such cells read as empty.
        const CSbvDoxListInfo* row = m_mgr.GetShown(m_nRecord);
        text = row ? m_mgr.Rows().CellText(*row, element->GetFieldId()) : QString();
    }
    bool PutText(CRGui* element, const QString& text, QString& message, QString&) override
    {
        CSbvDoxListInfo* row = m_mgr.GetShown(m_nRecord);
        return row && m_mgr.SetCellText(element->GetFieldId(), *row, text, message);
    }
    bool IsEditOnDemand(CRGui*) override { return true; }
    bool OnContextMenu(CRGui* element, int x, int y) override { return element && m_mgr.OnCellMenu(*element, x, y); }
    bool OnDblClick(CRGui*) override
    {
        // Total rows have no measurement to show, and ShowDox may be unset; both leave the double
        // click unhandled.
        const CSbvDoxListInfo* row = m_mgr.GetShown(m_nRecord);
        if (!row || !row->GetTko() || !m_mgr.ShowDox)
            return false;
        m_mgr.ShowDox(row->GetDoxId());
        return true;
    }

private:
    CRGuiGRecMgrDox& m_mgr;
};

namespace {

// What a row reads of the project and standards databases.
class RDbLookup : public RDoxListLookup {
public:
    // Borrows the database for the filling of one row; MakeRow creates a new lookup for each call.
    explicit RDbLookup(CSbvProjDBMgr& db) : m_db(db) {}
    int CountAssignments(const QString& doxId) override
    {
        QStringList ids;
        m_db.ListDoxAsnNodeIds(doxId, &ids);
        return int(ids.size());
    }
    bool GetDwg(const QString& dwgId, QString& desc, QString& file) override
    {
        CSbvDwgTag tag;
        // Any result other than 1 counts as not loaded, and then desc and file keep what the
        // caller had in them.
        if (dwgId.isEmpty() || m_db.LoadDwgTag(dwgId, tag) != 1)
            return false;
        desc = tag.Desc;
        file = tag.DocFile;
        return true;
    }
    QString GetLayerDesc(const QString& layerId) override
    {
        QString desc;
        CSbvStdsDBMgr::Get().GetLayerDesc(layerId, desc);
        return desc;
    }
    QString GetBidCodeDesc(const QString& bidCode) override
    {
        QString desc;
        CSbvStdsDBMgr::Get().GetBidCodeDesc(bidCode, desc);
        return desc;
    }
    QString GetPageDesc(const QString& dwgId, int page) override
    {
        QString text;
        m_db.GetDwgPageDesc(dwgId, page, text);
        return text;
    }
    QString GetExtName(const CSbvDoxTko& tko) override
    {
        const CSbvExtInst* ext = tko.GetExtInst();
        return ext && ext->GetStd() ? ext->GetStd()->Desc : QString();
    }

private:
    CSbvProjDBMgr& m_db;
};

CSbvProjDBMgr* OpenDb()
{
    // A manager that exists but is not open is treated like none, so callers need a single null
    // test.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// A later page of a multi-page measurement is listed with its first page.
bool IsLaterPage(const CSbvDox& dox)
{
    // Anything that is not a takeoff is turned away here too, which is what makes the static_cast
    // below valid. In a group rooted at A with pages A, B and C, A gives false and is listed, B
    // and C give true. A group without a root ID hides nothing.
    if (!dox.IsTko())
        return true;
    const CSbvMPTko* group = static_cast<const CSbvDoxTko&>(dox).FindMPTko();
    return group && !group->GetRootID().isEmpty() && group->GetRootID() != dox.GetOwnID();
}

// Total rows are drawn in one bold font shared by every list.
const CRFont& TotalFont()
{
    static const CRFont font(QStringLiteral("Tahoma"), 9, true, false, false);
    return font;
}

// Finds the record behind a cell: the row's index in the window plus the top index, so row 3 of a
// list scrolled to 20 is record 23. On a null result *row is left untouched, so callers set it to
// null first. A manager can also come back with a null row, when the grid row lies past the last
// record.
CRGuiGRecMgrDox* MgrOf(const CRGui* cell, CSbvDoxListInfo** row)
{
    CRGuiGrid* grid = FindGrid(const_cast<CRGui*>(cell));
    auto* mgr = grid ? dynamic_cast<CRGuiGRecMgrDox*>(grid->GetRecMgr()) : nullptr;
    if (!mgr || !cell->m_pParent || !cell->m_pParent->IsGridRow())
        return nullptr;
    *row = mgr->GetShown(cell->m_pParent->m_nIndex + mgr->GetTopIndex());
    return mgr;
}

// Edit > Copy on a cell copies it as the list's copy does; false for any other code.
bool CopiedCell(CRGui& cell, int code, RGuiArg arg)
{
    if (code != RGuiCode::EditCommand || arg != ID_EDIT_COPY)
        return false;
    CSbvDoxListInfo* row = nullptr;
    CRGuiGRecMgrDox* mgr = MgrOf(&cell, &row);
    if (!mgr)
        return false;
    mgr->CopyCell(cell);
    return true;
}

}  // namespace

CRGuiGRecMgrDox::CRGuiGRecMgrDox(QWidget* owner) : m_owner(owner), m_dsrc(std::make_unique<CSbvDoxListDSrc>(*this))
{
    // The base class works with this plain pointer; ownership stays with m_dsrc.
    m_pDSrc = m_dsrc.get();
}

// Defaulted here because the unique_ptr needs the complete CSbvDoxListDSrc, which is defined in
// this file.
CRGuiGRecMgrDox::~CRGuiGRecMgrDox() = default;

CSbvDoxListInfo* CRGuiGRecMgrDox::GetShown(int record) const
{
    return record >= 0 && record < m_rows.GetShownCount() ? m_rows.GetShown(record) : nullptr;
}

// Takes over the measurement and gives null, deleting it, when the database is closed or the
// measurement has no row of its own. Load, AddDox and ReloadDox all build their rows here, so the
// same filter holds for each of them.
std::unique_ptr<CSbvDoxListInfo> CRGuiGRecMgrDox::MakeRow(std::unique_ptr<CSbvDox> dox) const
{
    CSbvProjDBMgr* db = OpenDb();
    if (!db || !dox || IsLaterPage(*dox))
        return nullptr;
    auto row = std::make_unique<CSbvDoxListInfo>();
    row->Dox = std::move(dox);
    // The recalculation comes before FillDoxListRow, so the row is filled from current quantities.
    if (CSbvDoxTko* tko = row->GetTko())
        tko->Recalc(3);
    RDbLookup lookup(*db);
    FillDoxListRow(*row, lookup);
    return row;
}

// Replaces all rows. An empty ID or a closed database still reaches the end and leaves an empty
// list, not the rows of the project before.
void CRGuiGRecMgrDox::Load(const QString& projId)
{
    m_projId = projId;
    m_nTopIndex = 0;
    std::vector<std::unique_ptr<CSbvDoxListInfo>> rows;
    if (CSbvProjDBMgr* db = OpenDb(); db && !projId.isEmpty()) {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        db->ListProjDoxes(projId, doxs, QStringLiteral("Tko"), true);
        for (auto& dox : doxs) {
            if (auto row = MakeRow(std::move(dox)))
                rows.push_back(std::move(row));
        }
    }
    m_rows.Load(std::move(rows));
}

// Gives 1 for a row added and 0 otherwise. A measurement already listed is refused, so it cannot
// appear twice; changes to it go through ReloadDox.
int CRGuiGRecMgrDox::AddDox(const QString& doxId)
{
    CSbvProjDBMgr* db = OpenDb();
    if (!db || doxId.isEmpty() || m_rows.FindRow(doxId) >= 0)
        return 0;
    auto row = MakeRow(db->LoadDox(doxId, 0, 2));
    if (!row)
        return 0;
    m_rows.Insert(std::move(row));
    return 1;
}

void CRGuiGRecMgrDox::RemoveDox(const QString& doxId)
{
    m_rows.Remove(doxId);
    // Setting the same count again pulls the top index back when the shorter list would leave the
    // window scrolled past its end.
    SetVisibleRows(m_nVisRows);
}

// Gives the measurement's new place among the shown rows, since a changed value can move it in the
// sort order, or -1 when it is not listed. Row pointers taken before the call must not be used
// after it, because the row is replaced and not updated.
int CRGuiGRecMgrDox::ReloadDox(const QString& doxId)
{
    CSbvProjDBMgr* db = OpenDb();
    const int index = m_rows.FindRow(doxId);
    if (!db || index < 0)
        return -1;
    // The new row is built before the old one is removed, so the outcome of loading decides
    // between replacing and removing.
    auto row = MakeRow(db->LoadDox(doxId, 0, 3));
    if (!row) {
        // Gone from the project (or now a later page): the row goes too.
        m_rows.Remove(doxId);
        return -1;
    }
    m_rows.Remove(doxId);
    m_rows.Insert(std::move(row));
    return m_rows.FindShownRow(doxId);
}

void CRGuiGRecMgrDox::ReloadAll()
{
    // Load assigns m_projId to itself here, which QString allows.
    Load(m_projId);
}

// A selected range wins over the focused row, even when it holds nothing but totals and the result
// is empty. The pointers belong to m_rows and hold until rows are removed or reloaded, so callers
// that reload rows while walking the result should keep IDs instead.
std::vector<CSbvDoxListInfo*> CRGuiGRecMgrDox::GetSelectedRows(const CRGuiGrid& grid) const
{
    std::vector<CSbvDoxListInfo*> rows;
    RGridRange range;
    if (grid.GetSelectedRange(range) && !range.IsEmpty()) {
        for (int rec = range.firstRec; rec <= range.lastRec; ++rec) {
            if (CSbvDoxListInfo* row = GetShown(rec); row && row->GetTko())
                rows.push_back(row);
        }
        return rows;
    }
    // The range counts records but the focus row counts from the top of the window, hence the
    // added top index. No focus becomes -1, which GetShown turns into null.
    if (CSbvDoxListInfo* row = GetShown(grid.GetFocusRow() >= 0 ? grid.GetFocusRow() + m_nTopIndex : -1);
        row && row->GetTko())
        rows.push_back(row);
    return rows;
}

// Saving writes the RecMgr4 key alone. Reading tries the newest key first and hands ParseState the
// version that belongs to the key found.
void CRGuiGRecMgrDox::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    QString k = key;
    AppendKeyPart(k, QStringLiteral("RecMgr4"));
    if (save) {
        cnfg.WriteStr(k, m_rows.FormatState());
        return;
    }
    QString text;
    // The version steps down with the key. With only RecMgr3 stored, the first pass misses RecMgr4
    // and moves to version 3, and the second finds the text and stops. If that misses too, version
    // is 2 and RecMgr2 is read after the loop.
    int version = 4;
    // Older states under their own keys.
    for (const char* older : {"RecMgr3", "RecMgr2"}) {
        if (cnfg.ReadStr(k, text))
            break;
        --version;
        k = key;
        AppendKeyPart(k, QLatin1String(older));
    }
    if (text.isEmpty() && !cnfg.ReadStr(k, text))
        return;
    m_rows.ParseState(text, version);
    // The parsed state can change the sort keys, so rows already loaded are put in order again.
    m_rows.Resort();
}

void CRGuiGRecMgrDox::GetCellText(int fieldId, int record, QString& text, int flags)
{
    // Flag 1 asks for the form used in drag and copy, which may be a formula in place of the
    // value. A record out of range leaves text as it was.
    if (const CSbvDoxListInfo* row = GetShown(record))
        text = flags == 1 ? GetDragText(fieldId, *row) : m_rows.CellText(*row, fieldId);
}

// Adds the measurement IDs of the range as one UTF-8 list beside the text. Totals are skipped, and
// a range of totals alone adds no format at all, so a paste target does not meet an empty list.
void CRGuiGRecMgrDox::AddClipboardFormats(QMimeData& data, const RGridRange& range)
{
    QString ids;
    for (int rec = range.firstRec; rec <= range.lastRec; ++rec) {
        if (const CSbvDoxListInfo* row = GetShown(rec); row && row->GetTko())
            AppendListStr(ids, row->GetDoxId());
    }
    if (!ids.isEmpty())
        data.setData(GetDoxelIDClipFmt(), ids.toUtf8());
}

void CRGuiGRecMgrDox::PaintSortMark(int displayedColumn, CRGuiGrid& grid, const RECT& cell)
{
    const CRGuiGridColDsp& dsp = grid.GetDisplayed(displayedColumn);
    const CRGui* proto = grid.GetColumn(dsp.m_nCol).m_pProto.get();
    if (!proto || !grid.m_pRoot)
        return;
    const std::vector<int>& cols = m_rows.SortCols;
    for (size_t i = 0; i < cols.size(); ++i) {
        // A sort key is the column's kind with the Ascending bit added, so the bit is masked off
        // before comparing.
        if ((cols[i] & ~RDoxCol::Ascending) != proto->GetFieldId())
            continue;
        // The rank is drawn only when several columns sort: with two keys the marks read 1 and 2
        // in key order, while a single key gets a blank mark.
        const QString text = cols.size() >= 2 ? QString::asprintf("%d", int(i) + 1) : QStringLiteral(" ");
        grid.m_pRoot->DrawHeadMark((cols[i] & RDoxCol::Ascending) == 0, text,
                                   {cell.left + 2, cell.top, cell.right - 3, cell.bottom});
    }
}

void CRGuiGRecMgrDox::Sort(CRGui* cell, bool ascending, bool addKey, int focusRow)
{
    const int kind = cell ? cell->GetFieldId() : -1;
    // Kinds start above 0, so a missing cell or one without a field does not disturb the current
    // sort.
    if (kind <= 0)
        return;
    int focus = focusRow;
    m_rows.SortByColumn(kind, ascending, addKey, &focus);
}

void CRGuiGRecMgrDox::SetVisibleRows(int rows)
{
    // The base class takes the new count first; the top index is then fitted to it and to the
    // record count.
    CRGuiGRecMgrArr::SetVisibleRows(rows);
    m_nTopIndex = PullTopBack(m_nTopIndex, rows, GetRecordCount());
}

// Gives a cell's text for drag and copy. Drag type 0 gives the shown text, 1 the measured-quantity
// formula and any other type the bid-quantity formula. Totals have no measurement to refer to and
// give their shown text for every type.
QString CRGuiGRecMgrDox::GetDragText(int kind, const CSbvDoxListInfo& row) const
{
    const CSbvDoxTko* tko = row.GetTko();
    if (row.IsTotal() || !tko)
        return m_rows.CellText(row, kind);
    const int type = GetDoxDragType();
    int slot = 0;
    int base = 0;
    // DoxQtySlot splits the kind into the quantity's slot and the column's role within it. Only
    // the value column becomes a formula; type and unit columns fall through to their shown text.
    if (DoxQtySlot(kind, slot, base) && base == RDoxCol::QtyValue && type != 0) {
        const std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, *tko);
        if (!qty)
            return {};
        return type == 1 ? FormatMeasQtyFmla(*tko, qty->GetFmlaName()) : FormatBidQtyFmla(*tko, qty->GetFmlaName());
    }
    // The offset from Ext is the index into ExtNames: kind Ext + 2 reads the third name. With just
    // two names loaded the bounds test fails and the shown text is used.
    if (kind >= RDoxCol::Ext && kind < RDoxCol::Wbs && type != 0 && kind - RDoxCol::Ext < m_rows.ExtNames.size()) {
        const QString& name = m_rows.ExtNames[kind - RDoxCol::Ext];
        return type == 1 ? FormatMeasQtyFmla(*tko, name) : FormatBidQtyFmla(*tko, name);
    }
    return m_rows.CellText(row, kind);
}

// Commits an edit to a description or a breakdown; other kinds are refused. True means the cell
// may take the text, which includes text that did not change.
bool CRGuiGRecMgrDox::SetCellText(int kind, CSbvDoxListInfo& row, const QString& text, QString& message)
{
    CSbvDoxTko* tko = row.GetTko();
    CSbvProjDBMgr* db = OpenDb();
    if (row.IsTotal() || !tko || !db)
        return false;
    // Breakdown kinds are the highest, so this test needs no upper bound, and the offset from Wbs
    // is the category's index.
    if (kind >= RDoxCol::Wbs)
        return SetBrkdnText(kind - RDoxCol::Wbs, *tko, *db, text, message);
    if (kind != RDoxCol::Desc)
        return false;
    // Unchanged text succeeds without a database write or a change notice.
    if (text == tko->GetDesc())
        return true;
    // The database comes first: when it refuses, the row in memory keeps its old text and still
    // matches what is stored.
    CSbvDoxUpdDesc update(tko->GetOwnID(), text);
    if (!db->ApplyDoxAct(update))
        return false;
    tko->SetDesc(text);
    // The notice goes out last, when the database and the row agree, so a listener that reads
    // either one sees the new text.
    if (const auto& changed = GetDoxEdHooks().doxChanged)
        changed(m_owner, tko->GetOwnID(), false);
    return true;
}

bool CRGuiGRecMgrDox::SetBrkdnText(int catIndex, CSbvDoxTko& tko, CSbvProjDBMgr& db, const QString& text,
                                   QString& message)
{
    // The category is looked up again at the commit, because it can disappear while the cell is
    // being edited.
    const CSbvBrkdnCat* cat = BrkdnCatAt(catIndex);
    if (!cat) {
        message = QStringLiteral("Breakdown category has been deleted by another user");
        return false;
    }
    const int number = cat->ID.toInt();
    if (text == tko.GetBrkdnValue(number))
        return true;
    // The value is checked before anything is written; a refusal leaves its reason in message.
    if (!CheckBrkdnValue(*cat, text, true, message))
        return false;
    CSbvDoxUpdBrkdnSngl update(tko.GetOwnID(), number, text);
    // A row another user holds or removed keeps its value; the message says why.
    if (!db.ApplyDoxAct(update) || !update.Message().isEmpty()) {
        message = update.Message();
        return false;
    }
    tko.SetBrkdnValue(number, text);
    // The value joins the category's list only after the measurement took it, so a refused edit
    // adds no entry.
    CSbvBrkdnMgr::Get().AddValueIfNew(cat->ID, text, m_projId);
    if (const auto& changed = GetDoxEdHooks().doxChanged)
        changed(m_owner, tko.GetOwnID(), false);
    return true;
}

namespace {

enum : int { MenuCopy = 100, MenuCopyAll = 101, MenuBrkdns = 105 };

// The data goes to the clipboard with the quantity record of the measurement, when there is one.
void PutOnClipboard(std::unique_ptr<QMimeData> data, const CSbvDoxListInfo* row)
{
    if (const CSbvDoxTko* tko = row ? row->GetTko() : nullptr)
        PutTkoClipQty(*data, *tko);
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

std::unique_ptr<QMimeData> TextData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

}  // namespace

// Copies the selected range when there is one, otherwise the cell alone. The quantity record comes
// from the row of the cell in both cases, not from the whole range.
void CRGuiGRecMgrDox::CopyCell(CRGui& cell)
{
    CSbvDoxListInfo* row = nullptr;
    // The result can be ignored: without a manager row stays null, and PutOnClipboard then leaves
    // out the quantity record.
    MgrOf(&cell, &row);
    CRGuiGrid* grid = FindGrid(&cell);
    RGridRange range;
    if (grid && grid->GetSelectedRange(range)) {
        CRCsvClip tabs(true);
        grid->CopyRangeToCsv(tabs, range);
        auto data = std::make_unique<QMimeData>();
        data->setText(tabs.GetText());
        AddClipboardFormats(*data, range);
        PutOnClipboard(std::move(data), row);
        return;
    }
    // Flag 1 asks for the drag form, so a single cell follows the drag type.
    PutOnClipboard(TextData(cell.GetText(1)), row);
}

void CRGuiGRecMgrDox::CopyAll(CRGui& cell)
{
    CSbvDoxListInfo* row = nullptr;
    MgrOf(&cell, &row);
    CRGuiGrid* grid = FindGrid(&cell);
    if (!grid)
        return;
    CRCsvClip tabs(true);
    // The range covers the whole grid whatever is selected. Unlike CopyCell, this adds no
    // measurement IDs to the data.
    grid->CopyRangeToCsv(tabs, grid->GetAllRange());
    PutOnClipboard(TextData(tabs.GetText()), row);
}

bool CRGuiGRecMgrDox::OnCellMenu(CRGui& cell, int x, int y)
{
    CRGuiGrid* grid = FindGrid(&cell);
    CRGuiRoot* root = cell.GetRoot();
    if (!grid || !root)
        return false;
    RGridRange range;
    const bool selected = grid->GetSelectedRange(range);
    // The menu object itself carries the first command; the further ones are added to it.
    CRGuiMenuItem menu(MenuCopy,
                       selected ? QStringLiteral("Copy Selected Cells to Windows Clipboard")
                                : QStringLiteral("Copy Cell to Windows Clipboard"),
                       0);
    menu.AddItem(MenuCopyAll, QStringLiteral("Copy ALL Cells to Windows Clipboard"), 0);
    // The breakdown command is offered only when its callback is set, so the MenuBrkdns case below
    // can call it without a test.
    if (EditBrkdns) {
        menu.AddSeparator();
        menu.AddItem(MenuBrkdns,
                     selected ? QStringLiteral("Edit Work Breakdown for Selected Cells")
                              : QStringLiteral("Edit Work Breakdown for Cell"),
                     0);
    }
    const RECT r = cell.GetRect();
    // The menu opens at the middle of the cell: one from 100 to 180 across gives 140. A menu
    // closed without a choice falls to the default case and still counts as handled.
    switch (root->TrackPopupMenu(&menu, (r.left + r.right) / 2, (r.top + r.bottom) / 2)) {
    case MenuCopy: CopyCell(cell); break;
    case MenuCopyAll: CopyAll(cell); break;
    case MenuBrkdns: EditBrkdns(); break;
    default: break;
    }
    return true;
}

// --- cells -----------------------------------------------------------------------------------

CRGuiEditDoxList::CRGuiEditDoxList(const QString& name, int kind) : CRGuiEditDSrc(kind), m_strName(name)
{
    // A first setting by column; Reload decides again for the row the cell stands on.
    m_bReadOnly = kind == RDoxCol::Desc ? 0 : 1;
    int slot = 0;
    int base = 0;
    // Of the quantity columns just the values are right-justified, with the counts and extension
    // columns; types and units keep the default.
    const bool number = DoxQtySlot(kind, slot, base) && base == RDoxCol::QtyValue;
    if (number || kind == RDoxCol::AsnCnt || kind == RDoxCol::DetNum || kind == RDoxCol::EstAsnCnt ||
        (kind >= RDoxCol::Ext && kind < RDoxCol::Wbs))
        m_nJustify = JUSTIFY_RIGHT;
}

std::unique_ptr<CRGui> CRGuiEditDoxList::Clone() const
{
    // The constructor sets what depends on the kind; CopyTo then carries over the rest of the
    // cell's state.
    auto clone = std::make_unique<CRGuiEditDoxList>(m_strName, m_nFieldId);
    CopyTo(*clone);
    return clone;
}

// The drag form is worked out from the row at the time of the call, so a changed drag type shows
// without a reload. Outside a grid row it falls back to the cell's own text.
QString CRGuiEditDoxList::GetText(int flags) const
{
    CSbvDoxListInfo* row = nullptr;
    if (flags == 1) {
        if (CRGuiGRecMgrDox* mgr = MgrOf(this, &row); mgr && row)
            return mgr->GetDragText(m_nFieldId, *row);
    }
    return m_strText;
}

bool CRGuiEditDoxList::Reload(int flags)
{
    // Only a measurement's description takes edits.
    CSbvDoxListInfo* row = nullptr;
    // A cell stands for another record once the list scrolls, so the read-only state and the font
    // are set at each reload, before the base class loads the text. Setting -1 takes the bold font
    // off a cell that last showed a total.
    MgrOf(this, &row);
    m_bReadOnly = m_nFieldId == RDoxCol::Desc && row && !row->IsTotal() ? 0 : 1;
    m_nFont = row && row->IsTotal() && m_pRoot ? m_pRoot->AddFont(TotalFont()) : -1;
    return CRGuiEditDSrc::Reload(flags);
}

int CRGuiEditDoxList::OnNotify(int code, RGuiArg arg)
{
    // Copy is caught before the base class sees it; otherwise the drag form and the quantity
    // record would be missing from the clipboard.
    if (CopiedCell(*this, code, arg))
        return 1;
    return CRGuiEditDSrc::OnNotify(code, arg);
}

// The field ID carries the category's index: index 2 becomes Wbs + 2, and Clone and GetCat
// subtract Wbs to get 2 back.
CRGuiSmartBrkdnDoxList::CRGuiSmartBrkdnDoxList(int catIndex, const QString& projId)
    : CRGuiSmartBrkdn(RDoxCol::Wbs + catIndex, projId, 0)
{
}

std::unique_ptr<CRGui> CRGuiSmartBrkdnDoxList::Clone() const
{
    auto clone = std::make_unique<CRGuiSmartBrkdnDoxList>(m_nFieldId - RDoxCol::Wbs, m_strProjID);
    CopyTo(*clone);
    return clone;
}

// Looked up at each call and not kept, since a category can be deleted while its column is open.
// Callers must expect null.
CSbvBrkdnCat* CRGuiSmartBrkdnDoxList::GetCat() const { return BrkdnCatAt(m_nFieldId - RDoxCol::Wbs); }

int CRGuiSmartBrkdnDoxList::GetMaxLength()
{
    const CSbvBrkdnCat* cat = GetCat();
    return cat ? cat->MLen : 0;
}

bool CRGuiSmartBrkdnDoxList::Reload(int flags)
{
    // Only a measurement's row takes a value; a total row shows its own text in bold.
    CSbvDoxListInfo* row = nullptr;
    MgrOf(this, &row);
    // Read-only unless the row holds a measurement; a cell without a row is read-only too.
    m_bReadOnly = row && !row->IsTotal() && row->GetTko() ? 0 : 1;
    m_nFont = row && row->IsTotal() && m_pRoot ? m_pRoot->AddFont(TotalFont()) : -1;
    return CRGuiSmartBrkdn::Reload(flags);
}

int CRGuiSmartBrkdnDoxList::OnNotify(int code, RGuiArg arg)
{
    if (CopiedCell(*this, code, arg))
        return 1;
    return CRGuiSmartBrkdn::OnNotify(code, arg);
}

CRGuiBmpDoxList::CRGuiBmpDoxList(const QString& name, int kind) : m_strName(name)
{
    m_nFieldId = kind;
    m_bReadOnly = 1;
}

std::unique_ptr<CRGui> CRGuiBmpDoxList::Clone() const
{
    auto clone = std::make_unique<CRGuiBmpDoxList>(m_strName, m_nFieldId);
    CopyTo(*clone);
    return clone;
}

QString CRGuiBmpDoxList::GetText(int flags) const
{
    // This cell keeps no text of its own and asks the manager at each call, so there is nothing to
    // reload; no row gives an empty text.
    CSbvDoxListInfo* row = nullptr;
    CRGuiGRecMgrDox* mgr = MgrOf(this, &row);
    return mgr && row ? (flags == 1 ? mgr->GetDragText(m_nFieldId, *row) : mgr->Rows().CellText(*row, m_nFieldId))
                      : QString();
}

void CRGuiBmpDoxList::SetSize(int width, int height)
{
    m_cx = width;
    // The height passed in is ignored: the cell keeps the standard field height.
    m_cy = FieldHeight();
}

void CRGuiBmpDoxList::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT r = GetRect();
    // The background is filled before the row is tested, so a grid row past the last record is
    // still wiped.
    root->FillRect(r, root->m_colors[CRGuiRoot::ClrFieldBack]);
    CSbvDoxListInfo* row = nullptr;
    CRGuiGRecMgrDox* mgr = MgrOf(this, &row);
    if (!mgr || !row)
        return;
    RECT text = r;
    const CSbvDoxTko* tko = row->GetTko();
    if (m_nFieldId == RDoxCol::Trace && tko && tko->GetTrace() && !tko->GetTrace()->IsUnset()) {
        // The trace's sample, two cell heights wide, then its name when there is room.
        const int h = r.bottom - r.top;
        // A cell 16 high gets a sample 2 * 16 + 1 = 33 wide, cut to the cell's width when that is
        // less.
        const int sample = std::min(int(r.right - r.left), h > 1 ? 2 * h + 1 : 2 * h);
        if (QPainter* dc = root->GetPaintDC()) {
            CRGdipGraphics g(*dc);
            DrawSamplePlus(*tko->GetTrace(), g, RECT{r.left, r.top, r.left + sample, r.bottom});
        }
        // The name starts 2 past the sample. In a cell 20 wide the sample takes all 20, so the
        // text would start at 22, beyond the right edge, and has no room.
        text.left += sample + 2;
    }
    const int font = row->IsTotal() ? root->AddFont(TotalFont()) : 0;
    root->DrawText(text, JUSTIFY_LEFT, font, root->m_colors[CRGuiRoot::ClrText],
                   mgr->Rows().CellText(*row, m_nFieldId), false);
}

// --- the grid's column menu -------------------------------------------------------------------

std::unique_ptr<CRGuiMenuItem> CRGuiGridDox::BuildColumnMenu(int firstId)
{
    struct Group {
        const char* title;
        std::vector<std::pair<int, const char*>> members;  // kind and item text; none: by heading
    };
    // The order is fixed by groupOf, which returns indexes into this list: 0 to 3 are matched by
    // member kind, 4 and 5 stand for the extension and breakdown ranges. A group inserted among
    // them needs those numbers changed.
    const std::vector<Group> groups = {
        {"Bid Code", {{RDoxCol::BdCd, "Code"}, {RDoxCol::BdCdDesc, "Description"}, {RDoxCol::BdCdBoth, "Code - Description"}}},
        {"Quantity 2", {{19, "Type"}, {20, "Quantity"}, {21, "Unit of Measure"}, {22, "U/M"}}},
        {"Quantity 3", {{23, "Type"}, {24, "Quantity"}, {25, "Unit of Measure"}, {26, "U/M"}}},
        {"Quantity 4", {{27, "Type"}, {28, "Quantity"}, {29, "Unit of Measure"}, {30, "U/M"}}},
        {"Extension Columns", {}},
        {"Work Breakdowns", {}},
    };
    // A column without a prototype gets kind 0, which belongs to no group, so it lands in the top
    // level of the menu.
    const auto kindOf = [this](int c) { return GetColumn(c).m_pProto ? GetColumn(c).m_pProto->GetFieldId() : 0; };
    const auto groupOf = [&](int kind) -> int {
        for (size_t g = 0; g < 4; ++g) {
            for (const auto& m : groups[g].members) {
                if (m.first == kind)
                    return int(g);
            }
        }
        // Breakdown kinds lie above the extension kinds, so they are tested first; the Ext test
        // alone would claim them as well.
        if (kind >= RDoxCol::Wbs)
            return 5;
        return kind >= RDoxCol::Ext ? 4 : -1;
    };
    std::unique_ptr<CRGuiMenuItem> head;
    // Columns outside the groups come first, in column order. An item's ID is firstId plus the
    // column's index, in submenus too: with firstId 1000, column 7 is 1007, so the column can be
    // found from the ID alone.
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (groupOf(kindOf(c)) < 0)
            CRGuiMenuItem::AddToList(head, firstId + c, GetColumn(c).m_strHeading, 0);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        std::unique_ptr<CRGuiMenuItem> sub;
        if (g < 4) {
            for (const auto& [kind, text] : groups[g].members) {
                // The members lead and the columns are searched for each one, so a submenu keeps
                // the group's order even when the columns stand in another.
                for (int c = 0; c < GetColumnCount(); ++c) {
                    if (kindOf(c) == kind)
                        CRGuiMenuItem::AddToList(sub, firstId + c, QString::fromLatin1(text), 0);
                }
            }
        } else {
            for (int c = 0; c < GetColumnCount(); ++c) {
                if (groupOf(kindOf(c)) == int(g))
                    CRGuiMenuItem::AddToList(sub, firstId + c, GetColumn(c).m_strHeading, 0);
            }
        }
        // Groups without a member are left out.
        if (sub)
            CRGuiMenuItem::AddToList(head, 0, QString::fromLatin1(groups[g].title), 0)->m_pFirstChild = std::move(sub);
    }
    return head;
}

QString CRGuiGridDox::FormatColDsp() const
{
    QString state;
    // The heading flag goes first and the layout state after it; ParseColDsp reads them back in
    // this order.
    AppendListInt(state, m_bCopyHeadings);
    if (const CRGuiGRecMgrDox* mgr = DoxRecMgr())
        mgr->Rows().AppendLayoutState(state);
    return CRGuiGrid::FormatColDsp() + QLatin1Char('|') + state;
}

void CRGuiGridDox::ParseColDsp(const QString& text)
{
    // Without the "|" only the columns are read.
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // The first bar splits the text, so the base class's part must not contain one itself.
    CRGuiGrid::ParseColDsp(bar < 0 ? text : text.left(bar));
    if (bar < 0)
        return;
    const QStringView state = QStringView(text).mid(bar + 1);
    qsizetype pos = 0;
    // Reading the flag moves pos past it, and ParseLayoutState goes on from there. Any value other
    // than 0 is taken as 1.
    m_bCopyHeadings = ReadListInt(state, pos) != 0 ? 1 : 0;
    if (CRGuiGRecMgrDox* mgr = DoxRecMgr())
        mgr->Rows().ParseLayoutState(state, pos);
}
