// The measurement list window: its columns and stored layout, the tool bar's commands, the
// follow-selection guard, bulk work-breakdown edits, CSV export and floating.
#include "worksheet/doxlist/DlgDoxList.h"

#include "drawing/fields/TraceDSrc.h"
#include "drawing/window/WndDwgLt.h"
#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/BrkdnVals.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/Trace.h"
#include "editing/editor/DoxEdExtHooks.h"
#include "editing/editor/DoxEdHooks.h"
#include "model/extensions/SbvExtInst.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/BrkdnDlg.h"
#include "panels/meas/TraceDlg.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/doxlist/DlgDoxListPref.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"
#include "worksheet/doxlist/PrtDoxList.h"
#include "worksheet/tree/ToolGlyph.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QToolBar>

namespace {

// Runs a window that lists a project's measurements in a grid and applies bulk edits to the
// selected ones. Open builds the columns, restores the stored layout and loads the rows; the
// destructor writes the layout back. Tool bar commands go through RunCommand, which asks
// IsCommandEnabled first and ends in UpdateCommands. Grid notices arrive as events and, with
// following on, move the drawing to the focused row unless m_syncHeld is above zero. Bulk edits
// write each measurement to the project database before the loaded copy or its row is renewed.
const QString kGuiKey = QStringLiteral("DlgDoxLst2/Gui");
const QString kOldGuiKey = QStringLiteral("DlgDoxLst/Gui");
// Normal and floating mode keep separate placements, so each returns to its own position.
const QString kPlace = QStringLiteral("DlgDoxLst/WndPlace");
const QString kPlaceFlt = QStringLiteral("DlgDoxLst/WndPlaceFlt");
const QString kCsvHdg = QStringLiteral("DlgDoxLst/CsvHdg");
const QString kTotTxt = QStringLiteral("DlgDoxLst/TotTxt");
const char kDefaultColDsp[] =
    "36;0;235;1;278;2;119;3;83;4;42;18;102;19;72;20;100;22;100;23;100;24;100;26;100;27;100;28;100;5;197;14;46";
const char kDefaultRecMgr[] = "2;1;1;32774";
const char kNoMeasurements[] = "There are no measurements in the selected area";

// The fixed columns: heading, column name, drawn.
const struct {
    const char* heading;
    // Serves both as the column's name in the grid and as the key DoxColKind turns into the cell's
    // kind.
    const char* name;
    // True makes a CRGuiBmpDoxList cell, false a CRGuiEditDoxList cell.
    bool drawn;
} kColumns[] = {
    {"Description", "Description", false}, {"Trace", "Trace", true},
    {"Type", "QtyType", false}, {"Quantity", "QtyValue", false}, {"U/M", "UomShort", false},
    {"Drawing", "Drawing", false}, {"Layer", "Layer", false}, {"Unit of Measure", "UomLong", false},
    {"Bid Code", "BdCd", false}, {"Bid Code Description", "BdCdDesc", false},
    {"Bid Code - Description", "BdCdBoth", false}, {"#Asn", "AsnCnt", false}, {"Extension", "Extension", true},
    {"Issues", "IssAsn", true}, {"Page", "Page", false}, {"Det#", "DetNum", false}, {"Created", "Created", false},
    {"Created By", "CreatedBy", false},
    {"Type 2", "QtyType2", false}, {"Quantity 2", "QtyValue2", false}, {"U/M 2", "UomShort2", false},
    {"Unit of Measure 2", "UomLong2", false},
    {"Type 3", "QtyType3", false}, {"Quantity 3", "QtyValue3", false}, {"U/M 3", "UomShort3", false},
    {"Unit of Measure 3", "UomLong3", false},
    {"Type 4", "QtyType4", false}, {"Quantity 4", "QtyValue4", false}, {"U/M 4", "UomShort4", false},
    {"Unit of Measure 4", "UomLong4", false},
};

// Copies an older stored value, else the default, where the value is missing.
void MigrateValue(CRPrefs& prefs, const QString& part, const char* fallback)
{
    QString text;
    // A value already under the new key ends the call, so running this at each Open does not
    // overwrite a newer layout.
    if (prefs.ReadStr(kGuiKey + part, text))
        return;
    if (!prefs.ReadStr(kOldGuiKey + part, text))
        text = QLatin1String(fallback);
    prefs.WriteStr(kGuiKey + part, text);
}

// The buttons' marks.
const std::map<int, const char*> kGlyphs = {
    {CDlgDoxList::CmdMoreDecimals, ".0+"}, {CDlgDoxList::CmdFewerDecimals, ".0-"},
    {CDlgDoxList::CmdSeparators, "1,0"}, {CDlgDoxList::CmdPrint, "Prt"}, {CDlgDoxList::CmdTotals, "\u03a3"},
    {CDlgDoxList::CmdDetail, "\u2261"}, {CDlgDoxList::CmdFloat, "\u2191"}, {CDlgDoxList::CmdFollow, "\u21c4"},
    {CDlgDoxList::CmdPrefs, "Opt"}, {CDlgDoxList::CmdSetTraces, "Trc"}, {CDlgDoxList::CmdSetBrkdns, "WBS"},
    {CDlgDoxList::CmdSetExtVars, "Ext"}, {CDlgDoxList::CmdSaveCsv, "CSV"},
};

}  // namespace

// Builds the tool bar, the grid and its record manager, but no columns or rows; those wait for
// Open. The drawing window is kept only for ShowInDrawing and is not the Qt parent, so it does not
// own this dialog.
CDlgDoxList::CDlgDoxList(QWidget* dwgWnd) : QDialog(nullptr, Qt::Window), m_dwgWnd(dwgWnd)
{
    // Closing destroys the dialog, so it must be created on the heap, and no pointer to it may be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DlgDoxList"));
    setWindowTitle(QStringLiteral("Measurement List"));
    setWindowIcon(QApplication::windowIcon());
    setMinimumSize(300, 200);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("320"));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_bar->setIconSize(QSize(24, 24));
    layout->addWidget(m_bar);

    AddAction(CmdMoreDecimals, "Increase decimal places\nIncrease Decimal Places", false);
    AddAction(CmdFewerDecimals, "Decrease decimal places\nDecrease Decimal Places", false);
    AddAction(CmdSeparators, "Use comma separators\nUse Comma Separators", true);
    m_bar->addSeparator();
    AddAction(CmdPrint, "Print measurement list\nPrint", false);
    m_bar->addSeparator();
    m_dragType = new QComboBox(m_bar);
    m_dragType->setObjectName(QString::number(CmdDragType));
    m_dragType->addItems({QStringLiteral("Copy/Drag Values"), QStringLiteral("Copy/Drag Measurement Links"),
                          QStringLiteral("Copy/Drag Bid Code Links")});
    m_dragType->setToolTip(QStringLiteral("Copy/drag type"));
    m_bar->addWidget(m_dragType);
    // The entries' order gives the drag type: index 0 is values, 1 measurement links and 2 bid
    // code links.
    connect(m_dragType, qOverload<int>(&QComboBox::activated), this, [](int index) { SetDoxDragType(index); });
    m_bar->addSeparator();
    AddAction(CmdTotals, "Show totals in list\nShow Totals in List", true);
    AddAction(CmdDetail, "Show/hide measurement detail in list\nShow/hide Measurement Detail in List", true);
    m_bar->addSeparator();
    AddAction(CmdFloat, "Float list for dragging and dropping to other applcations\nFloat List", true);
    m_bar->addSeparator();
    AddAction(CmdFollow,
              "Synchronize list focus with measurement selection\nSyncronize List Focus with Measurement Selection",
              true);
    m_bar->addSeparator();
    AddAction(CmdPrefs, "Set measurement list preference\nSet Measurement List preferences", false);
    m_bar->addSeparator();
    AddAction(CmdSetTraces, "Set trace properties for selected measurements\nSet Trace Properties", false);
    AddAction(CmdSetBrkdns, "Set work breakdowns for selected measurements\nSet Work Breakdowns", false);
    AddAction(CmdSetExtVars, "Edit extension variables for selected measurements\nEdit Extension Variables", false);
    m_bar->addSeparator();
    AddAction(CmdSaveCsv, "Save selected cells to CSV file\nSave Selected Cells to CSV File", false);

    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QStringLiteral("1193"));
    layout->addWidget(m_root, 1);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    layout->addWidget(help);

    CSbvPrefs* prefs = GetAppPrefs();
    m_grid = m_root->AddNew<CRGuiGridDox>();
    m_grid->m_strCnfgKey = QStringLiteral("DlgDoxLst/CCnfg");
    m_grid->m_pCnfgStore = prefs;
    m_grid->m_nSelMode = CRGuiGrid::SelCells;
    auto recMgr = std::make_unique<CRGuiGRecMgrDox>(this);
    // The plain pointer is taken before ownership moves to the grid below, so it is valid only
    // while the grid keeps this manager.
    m_recMgr = recMgr.get();
    m_recMgr->ShowDox = [this](const QString& id) {
        // A floating list stays on top of other windows, so it goes back to normal before the
        // drawing is shown.
        if (m_floating)
            ToggleFloat();
        ShowInDrawing(id);
    };
    m_recMgr->EditBrkdns = [this] { OnSetBrkdns(); };
    m_grid->SetRecMgr(std::move(recMgr));
    int flag = 0;
    // A missing setting leaves the default in place; a stored one is reduced to 0 or 1.
    if (prefs->ReadInt(kCsvHdg, flag))
        m_grid->m_bCopyHeadings = flag ? 1 : 0;
    if (prefs->ReadInt(kTotTxt, flag))
        m_recMgr->Rows().TotalText = flag ? 1 : 0;
    resize(760, 440);
}

// The layout is written here because m_root and its grid still exist in this body; Qt deletes
// child widgets in the base destructor, which runs afterwards.
CDlgDoxList::~CDlgDoxList()
{
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *m_root, kGuiKey, true);
}

// The text holds two parts split at the line break, the tool tip first and the action's own text
// second. The id becomes the object name, the data, the glyph key and the key in m_actions, so a
// new command needs a unique id as well as a case in RunCommand.
QAction* CDlgDoxList::AddAction(int id, const char* texts, bool checkable)
{
    const QStringList parts = QString::fromLatin1(texts).split(QLatin1Char('\n'));
    auto* action = m_bar->addAction(ToolGlyphIcon(kGlyphs, id), parts.value(1));
    action->setToolTip(parts.value(0));
    action->setObjectName(QString::number(id));
    action->setData(id);
    action->setCheckable(checkable);
    // Qt emits triggered for a user's click but not for setChecked, so UpdateCommands can set the
    // marks without running commands.
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

// Gives null for an id without an action, such as CmdDragType, which belongs to a combo box.
QAction* CDlgDoxList::GetAction(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Adds the fixed columns in table order and then the project's work-breakdown columns, and gives
// the rows their category lookups. It only appends, so it runs once per window, from Open.
void CDlgDoxList::BuildColumns()
{
    RDoxListRows& rows = m_recMgr->Rows();
    for (const auto& c : kColumns) {
        const QString name = QString::fromLatin1(c.name);
        const int kind = DoxColKind(name, rows.ExtNames);
        std::unique_ptr<CRGui> cell;
        if (c.drawn)
            cell = std::make_unique<CRGuiBmpDoxList>(name, kind);
        else
            cell = std::make_unique<CRGuiEditDoxList>(name, kind);
        m_grid->AddColumn(QString::fromLatin1(c.heading), std::move(cell), name);
    }
    // A column per work-breakdown category the project uses, by description.
    CSbvBrkdnMgr& brkdn = CSbvBrkdnMgr::Get();
    std::vector<int> order;
    // The result holds positions in Cats() in sorted order. The cell is made with that position
    // and not with its place in the sorted list, because the lookups below index Cats() directly.
    brkdn.SortCatIndex(order);
    for (int index : order) {
        const CSbvBrkdnCat& cat = *brkdn.Cats()[size_t(index)];
        if (!cat.ProjUsed)
            continue;
        m_grid->AddColumn(cat.Desc, std::make_unique<CRGuiSmartBrkdnDoxList>(index, m_projId),
                          QStringLiteral("WBS:") + cat.Desc);
    }
    // The three lookups fetch Cats() at each call instead of holding on to a category. An index
    // out of range gives an empty text, and an ID that is not found gives -1.
    rows.WbsCatId = [](int index) {
        const auto& cats = CSbvBrkdnMgr::Get().Cats();
        return index >= 0 && index < int(cats.size()) ? cats[size_t(index)]->ID : QString();
    };
    rows.WbsCatIndex = [](const QString& id) {
        const auto& cats = CSbvBrkdnMgr::Get().Cats();
        for (size_t i = 0; i < cats.size(); ++i) {
            if (cats[i]->ID == id)
                return int(i);
        }
        return -1;
    };
    rows.WbsValue = [](const CSbvDoxTko& tko, int index) {
        const auto& cats = CSbvBrkdnMgr::Get().Cats();
        return index >= 0 && index < int(cats.size()) ? tko.GetBrkdnValue(cats[size_t(index)]->ID.toInt()) : QString();
    };
}

// Must run before Open reads the layout under kGuiKey, so that a first start finds either the
// older values or the defaults there.
void CDlgDoxList::MigrateLayout()
{
    CSbvPrefs& prefs = *GetAppPrefs();
    MigrateValue(prefs, QStringLiteral("/Root/Grid/ColDsp"), kDefaultColDsp);
    MigrateValue(prefs, QStringLiteral("/Root/Grid/RecMgr4"), kDefaultRecMgr);
}

void CDlgDoxList::Open(const QString& projId)
{
    // The work-breakdown cells offer the project's defaults too.
    m_projId = projId;
    // The columns must exist before the stored layout is read, since that layout arranges them,
    // and the rows are loaded last.
    BuildColumns();
    MigrateLayout();
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *m_root, kGuiKey, false);
    // Without a restored placement the window appears at the constructor's size, 760 by 440.
    if (!GetAppPrefs()->RestoreWndPlace(kPlace, this, TRUE))
        show();
    ShowDragType();
    // Until now SavePlacement did nothing, so the moves and resizes of opening the window could
    // not overwrite the stored placement.
    m_initialised = true;
    Load(projId);
    m_root->setFocus();
}

void CDlgDoxList::Load(const QString& projId)
{
    m_projId = projId;
    // Holds following back while the rows change; each increment needs one ReleaseSync, or the
    // list would stop moving the drawing for good.
    ++m_syncHeld;
    m_recMgr->Load(projId);
    Refresh();
    ReleaseSync();
}

// Lays the grid out again after a change to rows or settings. Callers that add or remove rows
// clear the selection first, because what is restored here is a range of positions, not of
// measurements.
void CDlgDoxList::Refresh()
{
    // The cells' new texts keep the user's selection and the focused row.
    RGridRange range;
    const bool selected = m_grid->GetSelectedRange(range);
    setUpdatesEnabled(false);
    m_root->Relayout();
    // A negative focus row means none and becomes row 0.
    m_grid->Rebuild(std::max(0, m_grid->GetFocusRow()));
    // The range comes back only if its last record still exists: with 10 records, one ending at
    // record 9 is restored and one ending at record 10 is dropped.
    if (selected && range.lastRec < m_recMgr->GetRecordCount()) {
        m_grid->m_bSelActive = 1;
        m_grid->SetSelectedRange(range);
    }
    setUpdatesEnabled(true);
    m_root->update();
    UpdateCommands();
}

// Asks the grid to finish the edit in progress. On false the edit could not be left, the focus is
// back in the grid, and the caller must give up its action.
bool CDlgDoxList::EndEdit()
{
    if (m_root->CanLeave())
        return true;
    m_root->setFocus();
    return false;
}

void CDlgDoxList::OnDoxAdded(const QString& doxId)
{
    ++m_syncHeld;
    // When AddDox reports nothing added, the selection and the display stay as they are, but the
    // hold taken above is still released below.
    if (m_recMgr->AddDox(doxId)) {
        m_grid->ClearSelection();
        m_recMgr->SetVisibleRows(m_grid->GetRowCount());
        Refresh();
    }
    ReleaseSync();
}

void CDlgDoxList::OnDoxDeleted(const QString& doxId)
{
    ++m_syncHeld;
    // Cleared before the row goes, so that Refresh does not put the old range over rows that have
    // moved up.
    m_grid->ClearSelection();
    m_recMgr->RemoveDox(doxId);
    m_recMgr->SetVisibleRows(m_grid->GetRowCount());
    Refresh();
    ReleaseSync();
}

void CDlgDoxList::RefreshDox(const QString& doxId)
{
    ++m_syncHeld;
    // An empty id stands for the whole list.
    if (doxId.isEmpty())
        m_recMgr->ReloadAll();
    else
        m_recMgr->ReloadDox(doxId);
    Refresh();
    ReleaseSync();
}

// Moves the focus to a measurement chosen elsewhere. Following is held meanwhile, since otherwise
// the new focus would send the drawing back to the same measurement. An empty id, or one that is
// not shown, leaves the focus where it is.
void CDlgDoxList::SelectDox(const QString& doxId)
{
    ++m_syncHeld;
    const int record = doxId.isEmpty() ? -1 : m_recMgr->Rows().FindShownRow(doxId);
    if (record >= 0) {
        // The focus keeps its column and changes only its row; without a focus column it goes to
        // the first.
        const int col = std::max(0, m_grid->GetFocusColumn());
        m_grid->ScrollToRecord(record);
        m_grid->SetFocusCell(col, record, -1);
    }
    Refresh();
    ReleaseSync();
}

void CDlgDoxList::ShowDragType()
{
    // The type is forced into the combo's range, so 5 would show entry 2. Setting the index in
    // code does not emit activated, so nothing is written back.
    m_dragType->setCurrentIndex(std::clamp(GetDoxDragType(), 0, 2));
}

// Sorts the list by a bid code column and focuses the first measurement with the given code. If
// none has it, the list stays sorted and no row is focused here.
void CDlgDoxList::ShowBidCode(const QString& bidCode)
{
    // The first shown bid-code column, else the code column added at the end.
    int shown = -1;
    for (int i = 0; i < m_grid->GetDisplayedCount() && shown < 0; ++i) {
        const int kind = m_grid->GetColumn(m_grid->GetDisplayed(i).m_nCol).m_pProto->GetFieldId();
        if (kind == RDoxCol::BdCd || kind == RDoxCol::BdCdDesc || kind == RDoxCol::BdCdBoth)
            shown = i;
    }
    // The variable shown is a position among the displayed columns, while c below indexes all
    // columns. After the append the new column is the last displayed one, hence the count less 1.
    if (shown < 0) {
        for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
            if (m_grid->GetColumn(c).m_pProto->GetFieldId() == RDoxCol::BdCd) {
                m_grid->AppendDisplayedColumn(c);
                m_grid->GetDisplayed(m_grid->GetDisplayedCount() - 1).m_nWidth = 100;
                shown = m_grid->GetDisplayedCount() - 1;
                break;
            }
        }
    }
    if (shown < 0)
        return;
    const int kind = m_grid->GetColumn(m_grid->GetDisplayed(shown).m_nCol).m_pProto->GetFieldId();
    m_recMgr->Rows().SortByColumn(kind, true, false);
    Refresh();
    // The search comes after the sort, because sorting changes the record positions. Rows without
    // a measurement are passed over.
    for (int rec = 0; rec < m_recMgr->GetRecordCount(); ++rec) {
        const CSbvDoxTko* tko = m_recMgr->GetShown(rec)->GetTko();
        if (tko && tko->GetTraceBidCode() == bidCode) {
            m_grid->ScrollToRecord(rec);
            m_grid->SetFocusCell(shown, rec, -1);
            break;
        }
    }
    m_root->update();
    m_root->setFocus();
}

bool CDlgDoxList::ToggleFloat()
{
    // Saved before the flag flips, because m_floating decides which key the placement goes to.
    SavePlacement();
    m_floating = !m_floating;
    WINDOWPLACEMENT place;
    CSbvPrefs* prefs = GetAppPrefs();
    // The first float starts where the window is.
    if (!prefs->ReadWndPlace(m_floating ? kPlaceFlt : kPlace, place, TRUE))
        prefs->SaveWndPlace(m_floating ? kPlaceFlt : kPlace, this);
    // Changing a window flag hides the window in Qt, so its visibility is noted first and show()
    // is called again afterwards.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_floating);
    prefs->RestoreWndPlace(m_floating ? kPlaceFlt : kPlace, this, TRUE);
    if (wasVisible)
        show();
    m_root->setFocus();
    UpdateCommands();
    return m_floating;
}

// Decides from the present rows and selection whether a command may run. The buttons' state and
// RunCommand both rely on it, so a condition added here covers clicks and direct calls alike.
bool CDlgDoxList::IsCommandEnabled(int id) const
{
    const RDoxListRows& rows = m_recMgr->Rows();
    RGridRange range;
    const bool selected = m_grid->GetSelectedRange(range) && !range.IsEmpty();
    switch (id) {
    // At 9 decimals only fewer are offered and at 0 only more, which keeps RunCommand's steps
    // within 0 to 9.
    case CmdMoreDecimals: return rows.Decimals < 9;
    case CmdFewerDecimals: return rows.Decimals > 0;
    case CmdTotals: return !rows.SortCols.empty();
    // Detail can be hidden only while totals are shown, and totals in turn need a sort column.
    case CmdDetail: return !rows.SortCols.empty() && rows.Totals;
    case CmdSaveCsv: return rows.GetShownCount() > 0 && selected;
    // Other commands need only an action; an unknown id is refused here and does not reach
    // RunCommand's switch.
    default: return m_actions.count(id) != 0;
    }
}

bool CDlgDoxList::IsCommandChecked(int id) const
{
    const RDoxListRows& rows = m_recMgr->Rows();
    switch (id) {
    case CmdSeparators: return rows.Separators != 0;
    case CmdTotals: return rows.Totals != 0;
    case CmdDetail: return rows.ShowDetail != 0;
    case CmdFloat: return m_floating;
    case CmdFollow: return m_follow;
    default: return false;
    }
}

// A click flips a checkable action's mark before the command runs. Setting the mark from the real
// state puts it right when the command was refused, for example when an edit could not be ended.
void CDlgDoxList::UpdateCommands()
{
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
}

// False means the command was not enabled. True means it was started, even if the user then
// cancelled its dialog or an edit could not be ended.
bool CDlgDoxList::RunCommand(int id)
{
    if (!IsCommandEnabled(id)) {
        UpdateCommands();
        return false;
    }
    RDoxListRows& rows = m_recMgr->Rows();
    switch (id) {
    case CmdMoreDecimals:
    case CmdFewerDecimals:
        rows.SetDecimals(rows.Decimals + (id == CmdMoreDecimals ? 1 : -1));
        Refresh();
        break;
    case CmdSeparators:
        rows.Separators = rows.Separators ? 0 : 1;
        Refresh();
        break;
    case CmdTotals:
        OnSetTotals(false);
        break;
    case CmdDetail:
        OnSetTotals(true);
        break;
    case CmdFloat:
        if (EndEdit())
            ToggleFloat();
        break;
    case CmdFollow:
        m_follow = !m_follow;
        // Turning following on moves the drawing to the focused row at once, by the same path as a
        // notice from the grid.
        if (m_follow)
            OnGridNotify(RGuiCode::ListFocus);
        break;
    case CmdPrefs:
        OnPrefs();
        break;
    case CmdPrint: {
        CRPrtDoxList printable(*this);
        RunPrintJob(printable);
        activateWindow();
        break;
    }
    case CmdSetTraces:
        OnSetTraces();
        break;
    case CmdSetBrkdns:
        OnSetBrkdns();
        break;
    case CmdSetExtVars:
        OnSetExtVars();
        break;
    case CmdSaveCsv:
        OnSaveCsv();
        break;
    default:
        break;
    }
    UpdateCommands();
    return true;
}

// Switches either the totals or the measurement rows under them, and then puts the focus back,
// since both change how many rows are shown.
void CDlgDoxList::OnSetTotals(bool detail)
{
    if (!EndEdit())
        return;
    CRGuiGrid::FocusCell focus;
    const bool hadFocus = m_grid->GetFocusCell(focus) && focus.record >= 0;
    int record = focus.record;
    // The focus is taken off the grid's elements before the rows change under them.
    m_root->SetFocusElem(nullptr, true);
    RDoxListRows& rows = m_recMgr->Rows();
    if (detail)
        rows.SetShowDetail(!rows.ShowDetail);
    else
        rows.SetTotals(!rows.Totals, &record);
    m_recMgr->SetVisibleRows(m_grid->GetRowCount());
    Refresh();
    if (hadFocus && m_recMgr->GetRecordCount() > 0) {
        // The old position may lie past the end now: with 5 records left, a focus on record 12
        // goes to record 4. With no records left, no focus is set.
        record = std::clamp(record, 0, m_recMgr->GetRecordCount() - 1);
        m_grid->ScrollToRecord(record);
        m_grid->SetFocusCell(std::max(0, focus.col), record, -1);
    }
}

void CDlgDoxList::OnPrefs()
{
    CDlgDoxListPref dlg(this);
    dlg.SetFlags(m_grid->m_bCopyHeadings != 0, m_recMgr->Rows().TotalText != 0);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The choices go to the preferences, which the constructor reads for the next window, and also
    // to the open grid and rows. Cancelling changes neither.
    CSbvPrefs* prefs = GetAppPrefs();
    prefs->WriteInt(kCsvHdg, dlg.HeadingRow() ? 1 : 0);
    prefs->WriteInt(kTotTxt, dlg.TotalText() ? 1 : 0);
    m_grid->m_bCopyHeadings = dlg.HeadingRow() ? 1 : 0;
    m_recMgr->Rows().TotalText = dlg.TotalText() ? 1 : 0;
    Refresh();
}

void CDlgDoxList::OnSaveCsv()
{
    RGridRange range;
    if (!m_grid->GetSelectedRange(range) || range.IsEmpty())
        return;
    QFileDialog dlg(this, QStringLiteral("Save selected cells to..."), GetAppPrefs()->GetProjectDir(),
                    QStringLiteral("Comma Separated Values(*.csv)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so "list" becomes "list.csv".
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString path = dlg.selectedFiles().front();
    CRCsvClip csv;
    m_grid->CopyRangeToCsv(csv, range);
    QFile file(path);
    // Encoded first, so that the count write returns can be compared with the full length in
    // bytes, which exceeds the number of characters when some are not ASCII.
    const QByteArray bytes = csv.GetText().toUtf8();
    // A file that cannot be written is said, not passed over in silence.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        RMessageBox(QString::asprintf("Unable to create file \"%s\"", qPrintable(QDir::toNativeSeparators(path))),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
    }
}

void CDlgDoxList::OnSetTraces()
{
    const std::vector<CSbvDoxListInfo*> rows = m_recMgr->GetSelectedRows(*m_grid);
    if (rows.empty()) {
        RMessageBox(QLatin1String(kNoMeasurements), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    CRGuiDlgMgrTrace mgr;
    for (const CSbvDoxListInfo* row : rows) {
        // Measurements without a trace add nothing to what the dialog shows.
        if (const CRTrace* trace = row->GetTko()->GetTrace())
            mgr.AddTrace(*trace);
    }
    if (mgr.DoModal(CRGuiDlgMgrTrace::TemplateId, this) != 1) {
        m_root->setFocus();
        return;
    }
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (CSbvDoxListInfo* row : rows) {
        CSbvDoxTko* tko = row->GetTko();
        const QString id = tko->GetOwnID();
        CRTrace trace;
        // Each measurement starts from a copy of its own trace, or from a new one if it has none,
        // and the dialog's values are applied on top, so one measurement's trace is not copied to
        // the others.
        if (const CRTrace* old = tko->GetTrace())
            trace.Copy(*old);
        mgr.GetDSrc().ApplyTo(trace);
        CSbvDoxUpdTrace update(id, trace);
        // A refused write is told by the database layer; the row is read again either way.
        if (db && db->ApplyDoxAct(update)) {
            // The loaded measurement changes only after the database has accepted the write. It is
            // recalculated before the hook runs, so listeners find it up to date.
            tko->SetTrace(trace, nullptr);
            tko->Recalc(3);
            if (const auto& changed = GetDoxEdHooks().doxChanged)
                changed(this, id, true);
        }
        m_recMgr->ReloadDox(id);
    }
    Refresh();
    m_root->setFocus();
}

void CDlgDoxList::OnSetBrkdns()
{
    const std::vector<CSbvDoxListInfo*> rows = m_recMgr->GetSelectedRows(*m_grid);
    if (rows.empty()) {
        RMessageBox(QLatin1String(kNoMeasurements), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    CRGuiDlgMgrBrkdnTko mgr;
    for (const CSbvDoxListInfo* row : rows)
        mgr.AddTko(*row->GetTko());
    if (mgr.DoModal(CRGuiDlgMgrBrkdnTko::TemplateId, this) != 1) {
        m_root->setFocus();
        return;
    }
    CSbvBrkdnVals values;
    const CSbvBrkdnDSrc& dsrc = mgr.GetDSrc();
    // Each category gets an entry, used by the project or not, because the position in Values is
    // the category's index in Cats(). A flag of 1 marks a category the dialog reports as mixed.
    for (size_t i = 0; i < CSbvBrkdnMgr::Get().Cats().size(); ++i)
        values.Values.push_back({dsrc.GetValue(int(i)), dsrc.IsMixed(int(i)) ? 1 : 0});
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (CSbvDoxListInfo* row : rows) {
        CSbvDoxTko* tko = row->GetTko();
        CSbvDoxUpdBrkdn update(tko->GetOwnID(), values);
        // A refused write is told by the database layer; the next measurement goes on.
        if (!db || !db->ApplyDoxAct(update))
            continue;
        // The accepted values go straight into the loaded measurement, so unlike after a trace
        // edit the row is not read again.
        mgr.ApplyToTko(*tko);
        if (const auto& changed = GetDoxEdHooks().doxChanged)
            changed(this, tko->GetOwnID(), false);
    }
    Refresh();
    m_root->setFocus();
}

void CDlgDoxList::OnSetExtVars()
{
    const std::vector<CSbvDoxListInfo*> rows = m_recMgr->GetSelectedRows(*m_grid);
    if (rows.empty()) {
        RMessageBox(QLatin1String(kNoMeasurements), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    const auto& edit = GetDoxEdExtHooks().editMulti;
    std::vector<const CSbvDox*> selection;
    for (const CSbvDoxListInfo* row : rows)
        selection.push_back(row->GetTko());
    CSbvExtVarDataMap map;
    QString stdId;
    // The editor comes through a hook that fills the map and the template's ID. A missing hook is
    // treated like a cancelled dialog.
    if (!edit || !edit(selection, map, stdId, this)) {
        m_root->setFocus();
        return;
    }
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString refused;
    for (CSbvDoxListInfo* row : rows) {
        const CSbvDoxTko* tko = row->GetTko();
        // The values are the template's the dialog edited: others' measurements keep theirs.
        if (!tko->GetExtInst() || tko->GetExtInst()->ExtID != stdId)
            continue;
        const QString id = tko->GetOwnID();
        CSbvDoxUpdExtVarData update(id, stdId, map);
        // A row another user holds or removed keeps its values; the next one goes on.
        if (!db || !db->ApplyDoxAct(update) || !update.Message().isEmpty()) {
            // Only the first refusal's text is kept, so the user gets one message after the loop
            // instead of one per measurement.
            if (refused.isEmpty())
                refused = update.Message();
            continue;
        }
        m_recMgr->ReloadDox(id);
        if (const auto& changed = GetDoxEdHooks().doxChanged)
            changed(this, id, true);
    }
    // Freed only after the loop, because each update in it was given this map.
    DeleteExtVarDataMap(map);
    Refresh();
    if (!refused.isEmpty())
        RMessageBox(refused, MB_OK | MB_ICONEXCLAMATION, {}, this);
    m_root->setFocus();
}

// Gives back one hold taken with ++m_syncHeld. A counter lets changes overlap: two holds go from 2
// to 1 to 0, and following resumes at 0. Qt drops the queued call if the window is destroyed
// first.
void CDlgDoxList::ReleaseSync()
{
    // After the focus notices the guarded change posted: they must not move the drawing.
    QMetaObject::invokeMethod(this, [this] { --m_syncHeld; }, Qt::QueuedConnection);
}

void CDlgDoxList::ShowInDrawing(const QString& doxId)
{
    // A null drawing window, or one of another class, makes the cast null, and the call then does
    // nothing.
    if (auto* wnd = qobject_cast<CRWndDwgLt*>(m_dwgWnd.data()); wnd && !doxId.isEmpty())
        wnd->ShowDox(doxId);
}

void CDlgDoxList::OnGridNotify(int code)
{
    if (code != RGuiCode::ListFocus && code != RGuiCode::FocusChanged)
        return;
    if (m_follow && !m_syncHeld) {
        const int focus = m_grid->GetFocusRow();
        // The focus row counts from the first visible row, so the top index is added: focus row 3
        // with top index 40 is record 43. Rows without a measurement do not move the drawing.
        const CSbvDoxListInfo* row = m_recMgr->GetShown(focus >= 0 ? focus + m_recMgr->GetTopIndex() : -1);
        if (row && row->GetTko())
            ShowInDrawing(row->GetDoxId());
    }
    // Runs with following off as well, since a changed focus or selection can enable or disable
    // saving to CSV.
    UpdateCommands();
}

bool CDlgDoxList::event(QEvent* e)
{
    // The type check makes the cast below valid; other events go on to QDialog.
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        OnGridNotify(static_cast<CRGuiNotifyEvent*>(e)->m_nCode);
        return true;
    }
    return QDialog::event(e);
}

// QDialog sends both the Escape key and the window's close button here, so an edit that cannot be
// ended keeps the window open in either case.
void CDlgDoxList::reject()
{
    if (!EndEdit())
        return;
    m_grid->ClearSelection();
    QDialog::reject();
}

void CDlgDoxList::SavePlacement()
{
    // Nothing is stored before Open has placed the window, nor while it is hidden, as it is inside
    // ToggleFloat between the flag change and show().
    if (m_initialised && isVisible())
        GetAppPrefs()->SaveWndPlace(m_floating ? kPlaceFlt : kPlace, this);
}

// Each move is stored at once, so closing the window needs no save of its own.
void CDlgDoxList::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    SavePlacement();
}

void CDlgDoxList::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}
