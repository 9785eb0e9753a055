// The standard trace grid's rows, cells and the writes of each accepted cell.
#include "panels/dialogs/TrGridRecMgr.h"

#include "data/LkupLst.h"
#include "drawing/fields/TraceDSrc.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridAct.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnMgr.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/BrkdnDlg.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"

#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// The fields listed here hold whole numbers. MakeTraceSortKey pads their text to a fixed width,
// since Sort compares keys as text and would otherwise put 10 before 9.
bool IsNumberKeyField(int field)
{
    switch (field) {
    case CRTraceDSrc::FldLeader:
    case CRTraceDSrc::FldPtAlpha:
    case CRTraceDSrc::FldPtSize:
    case CRTraceDSrc::FldTextSize:
    case CRTraceDSrc::FldLineAlpha:
    case CRTraceDSrc::FldLineWidth:
    case CRTraceDSrc::FldFillAlpha: return true;
    default: return false;
    }
}

// The range test takes in the ids from FldShowArea to FldShowPerim, so these must stay
// consecutive, with no field of another kind numbered between them.
bool IsFlagKeyField(int field)
{
    return field == CRTraceDSrc::FldNegWarn || field == CRTraceDSrc::FldLineClosed || field == CRTraceDSrc::FldCurved ||
           (field >= CRTraceDSrc::FldShowArea && field <= CRTraceDSrc::FldShowPerim);
}

bool IsColourField(int field)
{
    return field == CRTraceDSrc::FldPtColor || field == CRTraceDSrc::FldTextColor ||
           field == CRTraceDSrc::FldLineColor || field == CRTraceDSrc::FldFillColor;
}

// The grid's rows, reloaded and repainted once the edit that changed one is over.
void ReloadGridLater(CRGui* element)
{
    CRGuiGrid* grid = FindGrid(element);
    CRGuiRoot* root = element ? element->GetRoot() : nullptr;
    if (!grid || !root)
        return;
    // A zero delay lets the current event finish first, so the rows are not reloaded while
    // PutText's caller still works with its element. With root as the context object, Qt drops the
    // call if root is destroyed before the timer fires.
    QTimer::singleShot(0, root, [grid, root] {
        grid->Reload(0);
        root->update();
    });
}

}  // namespace

// --- update records ---------------------------------------------------------------------------

CRTraceUpdDSrcTr::CRTraceUpdDSrcTr(const CRTrace& trace, int field, const QString& text)
    : CRTraceUpd(trace.Desc), Field(field), Text(text)
{
}

// Changes Stored, the standards' trace, and not the grid's copy; ApplyToRecord copies the result
// back afterwards. On false, Message holds the reason.
bool CRTraceUpdDSrcTr::Apply()
{
    if (CSbvBrkdnMgr::IsCatField(Field)) {
        const CSbvBrkdnCat* cat = BrkdnCatAt(Field);
        if (!cat) {
            Message = QStringLiteral("Breakdown category has been deleted by another user");
            return false;
        }
        SetStdTraceBrkdnValue(*Stored, cat->ID, Text);
        NewText = Text;
        return true;
    }
    if (!SetTraceFieldText(Field, *Stored, Text, Message))
        return false;
    // The text is read back from the trace and not taken from Text, so the cell shows the value as
    // the field's getter formats it after the change.
    GetTraceFieldText(Field, *Stored, NewText);
    return true;
}

// The update keeps only a reference to the dialog's values, so their data source must live until
// this has run.
bool CRTraceUpdBrkdn::Apply()
{
    m_values.ApplyToTrace(*Stored);
    return true;
}

bool CheckBrkdnLock(int field, const QString& text, QString* message)
{
    if (!CSbvBrkdnMgr::IsCatField(field))
        return true;
    // A category that can no longer be found passes here; CRTraceUpdDSrcTr::Apply then refuses the
    // write with its own message.
    const CSbvBrkdnCat* cat = BrkdnCatAt(field);
    // Taking a value away adds no code.
    if (!cat || text.trimmed().isEmpty() || CSbvBrkdnMgr::Get().IsValueFree(cat->ID, text, false))
        return true;
    // PasteValue passes null, so a pasted value that is refused brings up no text from here.
    if (message)
        *message = QString::asprintf("Category \"%s\" is locked for new codes\nand \"%s\" is not an existing code",
                                     qUtf8Printable(cat->Desc), qUtf8Printable(text));
    return false;
}

// Keys are compared as text without regard to case, so whatever should not sort by its letters is
// turned into text whose order is the wanted one. Field ids this function does not treat specially
// sort by the text that GetTraceFieldText gives.
QString MakeTraceSortKey(int field, const CRTrace& trace)
{
    if (CSbvBrkdnMgr::IsCatField(field)) {
        const CSbvBrkdnCat* cat = BrkdnCatAt(field);
        QString value;
        if (cat)
            trace.GetBrkdnValue(cat->ID, value);
        return value;
    }
    QString text;
    GetTraceFieldText(field, trace, text);
    if (field >= CRTraceDSrc::FldDataType1 && field <= CRTraceDSrc::FldDataType4)
        return trace.GetDataTypeName(field - CRTraceDSrc::FldDataType1);
    // The trace holds the layer's ID; the key is its description, and stays empty for a trace
    // without a layer.
    if (field == CRTraceDSrc::FldLayer) {
        QString desc;
        if (!trace.LayerID.isEmpty())
            CSbvStdsDBMgr::Get().GetLayerDesc(trace.LayerID, desc);
        return desc;
    }
    // 9 becomes seven spaces and "9", 10 becomes six spaces and "10"; a space sorts before a
    // digit, so 9 comes first. Text that is not a number counts as 0.
    if (IsNumberKeyField(field))
        return QString::asprintf("%8d", text.trimmed().toInt());
    if (IsFlagKeyField(field))
        return IsYesText(text) ? QStringLiteral("1") : QStringLiteral("0");
    if (IsColourField(field)) {
        // White gives 765 - 765 = 0 and black 765 - 0 = 765, padded to four places. In an
        // ascending sort white therefore precedes black, and descending reverses that.
        const COLORREF c = text.trimmed().toUInt();
        // Darker colours first: 765 less the sum of the components.
        return QString::asprintf("%4d", 765 - int(GetRValue(c) + GetGValue(c) + GetBValue(c)));
    }
    return text;
}

// --- data source --------------------------------------------------------------------------------

CRGuiDSrcTrGrid::CRGuiDSrcTrGrid(CRGuiGRecMgrTrGrid& records)
    : m_records(records), m_pTraceDSrc(std::make_unique<CRTraceDSrc>())
{
}

// Defined here because the header only forward-declares CRTraceDSrc, and unique_ptr needs the
// complete type to delete it.
CRGuiDSrcTrGrid::~CRGuiDSrcTrGrid() = default;

void CRGuiDSrcTrGrid::FillLookup(CRGui* element, CRLkupLst& list)
{
    const CRTrace* trace = m_records.At(m_nRecord);
    if (!trace || CSbvBrkdnMgr::IsCatField(element->GetFieldId()))
        return;
    // The shared trace data source is loaded with just this row's trace before it is asked, so the
    // list is made for that trace and not for the row asked about before.
    m_pTraceDSrc->LoadTraces({trace});
    m_pTraceDSrc->FillLookup(element, list);
}

int CRGuiDSrcTrGrid::GetMaxLength(CRGui* element)
{
    const int field = element->GetFieldId();
    if (CSbvBrkdnMgr::IsCatField(field)) {
        const CSbvBrkdnCat* cat = BrkdnCatAt(field);
        return cat ? cat->MLen : 0;
    }
    return GetTraceFieldMaxLen(field);
}

int CRGuiDSrcTrGrid::GetSortState(int fieldId)
{
    return CSbvBrkdnMgr::IsCatField(fieldId) ? 1000 : CRTraceDSrc::GetFieldKind(fieldId);
}

void CRGuiDSrcTrGrid::GetText(CRGui* element, QString& text)
{
    m_records.GetCellText(element->GetFieldId(), m_nRecord, text, 0);
    element->m_bMulti = 0;
}

// The lock is checked before anything is written, and that check fills the message itself. After
// it the update goes to the stored trace through ApplyToRecord, and stored receives the text as
// the trace now gives it.
bool CRGuiDSrcTrGrid::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    const int field = element->GetFieldId();
    if (!m_records.At(m_nRecord) || !CheckBrkdnLock(field, text, &message))
        return false;
    // The update is keyed by the copy's present Desc, so it has to be built before the copy
    // changes; this matters when the description itself is edited.
    CRTraceUpdDSrcTr update(*m_records.At(m_nRecord), field, text);
    if (!m_records.ApplyToRecord(m_nRecord, update)) {
        message = update.Message;
        return false;
    }
    stored = update.NewText;
    ReloadGridLater(element);
    return true;
}

bool CRGuiDSrcTrGrid::OnContextMenu(CRGui* element, int x, int y)
{
    CRGuiGrid* grid = FindGrid(element);
    CRGuiRoot* root = element->GetRoot();
    if (!grid || !root)
        return false;
    // Taken before the menu is shown, so the command posted afterwards names the row that was
    // clicked even if m_nRecord has moved to another row by then.
    const int record = m_nRecord;
    RGridRange range;
    // A selection of a single cell is treated as no block and gets the menu for one cell.
    const bool block = grid->GetSelectedRange(range) && (range.Columns() > 1 || range.Records() > 1);
    std::unique_ptr<CRGuiMenuItem> menu;
    if (block) {
        CRGuiMenuItem::AddToList(menu, CmdEditBrkdn, QStringLiteral("Edit Work Breakdown for Selected Cells"), 0);
        menu->AddSeparator();
        menu->AddItem(CmdCopy, QStringLiteral("Copy selected cells to Corvada clipboard"), 0);
    } else {
        CRGuiMenuItem::AddToList(menu, CmdEditBrkdn, QStringLiteral("Edit Work Breakdown for Cell"), 0);
        menu->AddSeparator();
        menu->AddItem(CmdCopy, QStringLiteral("Copy cell to Corvada clipboard"), 0);
        menu->AddSeparator();
        menu->AddItem(CmdEditTrace, QStringLiteral("Edit Trace..."), 0);
    }
    if (grid->GetPasteTarget(nullptr)) {
        menu->AddSeparator();
        menu->AddItem(CmdPaste, QStringLiteral("Paste from Corvada clipboard"), 0);
    }
    if (const CRGridAct* last = grid->GetLastAction()) {
        menu->AddSeparator();
        menu->AddItem(CmdUndo, QString::asprintf("UNDO %s", qUtf8Printable(last->m_strName)), 0);
    }
    const int id = root->TrackPopupMenu(menu.get(), x, y);
    switch (id) {
    // A record of -1 stands for the selected block; otherwise the clicked row's index is sent.
    case CmdEditBrkdn: root->PostNotify(CmdEditBrkdn, block ? -1 : record); break;
    case CmdCopy:
        if (block)
            grid->ShowCopyRange(true);
        else
            grid->ShowCopyCell();
        break;
    case CmdPaste: grid->Paste(); break;
    case CmdEditTrace: root->PostNotify(CmdEditTrace, record); break;
    case CmdUndo: grid->UndoLastAction(); break;
    default: break;
    }
    // True even when no entry was chosen, because the menu has been shown.
    return true;
}

// --- records ------------------------------------------------------------------------------------

CRGuiGRecMgrTrGrid::CRGuiGRecMgrTrGrid() : m_pOwnDSrc(std::make_unique<CRGuiDSrcTrGrid>(*this))
{
    // m_pOwnDSrc owns the data source; the base class only gets the plain pointer.
    m_pDSrc = m_pOwnDSrc.get();
}

CRGuiGRecMgrTrGrid::~CRGuiGRecMgrTrGrid() = default;

// Null for an index outside the rows, -1 included, which is why the callers test the result before
// using it.
CRTrace* CRGuiGRecMgrTrGrid::At(int record) const
{
    return record >= 0 && record < int(m_traces.size()) ? m_traces[size_t(record)].get() : nullptr;
}

void CRGuiGRecMgrTrGrid::LoadTraces()
{
    // The old copies are let go here, so a pointer got from At must not be kept across a reload.
    m_traces.clear();
    CSbvStdsDBMgr::Get().ListStdTraces(m_traces, true, -1);
    if (m_nSortField > 0)
        Sort(m_nSortField, m_bAscending != 0);
}

void CRGuiGRecMgrTrGrid::Sort(int field, bool ascending)
{
    if (field < 0)
        return;
    m_nSortField = field;
    m_bAscending = ascending ? 1 : 0;
    std::vector<QString> keys;
    keys.reserve(m_traces.size());
    // Keys are made once per trace, because making one may look up a layer or category in the
    // standards and the sort compares each trace many times.
    for (const auto& trace : m_traces)
        keys.push_back(MakeTraceSortKey(field, *trace));
    std::vector<size_t> order(m_traces.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b], Qt::CaseInsensitive);
        // Equal keys must give false in both directions, since std::sort requires a strict order.
        // Traces with equal keys come in no promised order.
        return ascending ? c < 0 : c > 0;
    });
    CRTracePtrArray sorted;
    sorted.reserve(m_traces.size());
    // An index occurs once in order, so each trace is moved exactly once and none is lost or left
    // empty.
    for (size_t i : order)
        sorted.push_back(std::move(m_traces[i]));
    m_traces = std::move(sorted);
}

void CRGuiGRecMgrTrGrid::Sort(CRGui* cell, bool ascending, bool, int)
{
    if (cell)
        Sort(cell->GetFieldId(), ascending);
}

// Saved as field and direction, so "3;0" is field 3 descending. Reading only sets the two members;
// the rows take the order at the next LoadTraces.
void CRGuiGRecMgrTrGrid::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    const QString name = key + QStringLiteral("/RecMgr");
    if (save) {
        cnfg.WriteStr(name, QStringLiteral("%1;%2").arg(m_nSortField).arg(m_bAscending));
        return;
    }
    QString text;
    if (!cnfg.ReadStr(name, text))
        return;
    const QStringList parts = text.split(QLatin1Char(';'));
    m_nSortField = parts.value(0).toInt();
    // A saved text without a direction, such as "7", means ascending.
    m_bAscending = parts.size() > 1 ? (parts[1].toInt() != 0 ? 1 : 0) : 1;
}

void CRGuiGRecMgrTrGrid::GetCellText(int fieldId, int record, QString& text, int)
{
    const CRTrace* trace = At(record);
    // Cleared first, so a row or category that does not exist shows as an empty cell.
    text.clear();
    if (!trace)
        return;
    if (CSbvBrkdnMgr::IsCatField(fieldId)) {
        if (const CSbvBrkdnCat* cat = BrkdnCatAt(fieldId))
            trace->GetBrkdnValue(cat->ID, text);
        return;
    }
    GetTraceFieldText(fieldId, *trace, text);
}

int CRGuiGRecMgrTrGrid::PasteValue(int fieldId, int record, const QString& text)
{
    const CRTrace* trace = At(record);
    if (!trace || !CheckBrkdnLock(fieldId, text, nullptr))
        return 0;
    CRTraceUpdDSrcTr update(*trace, fieldId, text);
    return ApplyToRecord(record, update) ? 1 : 0;
}

void CRGuiGRecMgrTrGrid::DeleteRecord(int row)
{
    // The row counts from the top of the visible part: row 2 with a top index of 10 is record 12.
    // An index outside the records removes nothing.
    const int record = row + m_nTopIndex;
    if (record >= 0 && record < int(m_traces.size()))
        m_traces.erase(m_traces.begin() + record);
}

bool CRGuiGRecMgrTrGrid::ApplyToRecord(int record, CRTraceUpd& update)
{
    CRTrace* trace = At(record);
    if (!trace || !CSbvStdsDBMgr::Get().ApplyTraceAct(update))
        return false;
    // The whole stored trace is copied and not just the edited field, so the row also picks up
    // changes made to it elsewhere.
    trace->Copy(*update.Stored);
    // The grid's rows are a flat list, so its copy keeps no link to a folder node.
    trace->FolderNode = nullptr;
    return true;
}
