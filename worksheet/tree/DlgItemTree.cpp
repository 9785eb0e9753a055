// The quantity worksheet window: its columns and stored layout, filling and rebuilding the
// tree, expanding rows, the tool bar's commands, the grid's notices and the window's placement
// (the item commands and the rows' codes are in DlgItemTreeItems.cpp).
#include "worksheet/tree/DlgItemTree.h"

#include "drawing/window/WndDwgLt.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "data/DataLayer.h"
#include "model/doxels/SbvDox.h"
#include "model/itemcalc/SbvItemCalc.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "standards/dialogs/DlgTrace.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/items/DlgItemProp.h"
#include "worksheet/items/ItemTypes.h"
#include "worksheet/tree/FmlaEditINode.h"
#include "worksheet/tree/ItemTreeHooks.h"
#include "worksheet/tree/ItemTreeLocal.h"
#include "worksheet/tree/PrtItem.h"
#include "worksheet/tree/ToolGlyph.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QToolBar>

using itemtree::Db;
using itemtree::Say;

namespace {

// Shown by EndEdit when it refuses because m_modalOpen is set.
const char kFinishFirst[] = "You need to finish your Quantity Worksheet editing";

// The columns: heading, name, kind of cell.
enum CellKind { NodeCol, EditCol, ComboCol, BitmapCol };
// A row's position here is the column's index in the grid, and kDefaultShown refers to it: 5 is
// Quantity and 13 is Page. A row inserted in the middle shifts the later indexes, so kDefaultShown
// must then be changed with it.
const struct {
    const char* heading;
    const char* name;
    CellKind cell;
} kColumns[] = {
    {"Breakdown Code", "BrkdnCode", NodeCol}, {"Trace", "Trace", BitmapCol},
    {"Description", "Description", EditCol}, {"Drawing", "Drawing", EditCol}, {"Layer", "Layer", EditCol},
    {"Quantity", "Value", EditCol}, {"U/M", "UomShort", ComboCol}, {"Unit of Measure", "UomLong", ComboCol},
    {"Extension", "Extension", BitmapCol}, {"Bid Code", "BdCd", EditCol},
    {"Bid Code - Description", "BdCdBoth", EditCol}, {"Bid Code Description", "BdCdDesc", EditCol},
    {"Issues", "IssAsn", BitmapCol}, {"Page", "Page", EditCol}, {"Type", "Type", EditCol},
    {"Type 2", "Type2", EditCol}, {"Quantity 2", "Value2", EditCol}, {"U/M 2", "UomShort2", EditCol},
    {"Unit of Measure 2", "UomLong2", EditCol}, {"Type 3", "Type3", EditCol}, {"Quantity 3", "Value3", EditCol},
    {"U/M 3", "UomShort3", EditCol}, {"Unit of Measure 3", "UomLong3", EditCol}, {"Type 4", "Type4", EditCol},
    {"Quantity 4", "Value4", EditCol}, {"U/M 4", "UomShort4", EditCol}, {"Unit of Measure 4", "UomLong4", EditCol},
};
// The columns shown before the user lays the grid out: column index and width.
const std::pair<int, int> kDefaultShown[] = {{0, 150}, {1, 44}, {2, 200}, {5, 90}, {6, 50}, {3, 120}, {13, 70}};

// Gates the two decimal place commands: items of the number and text types have no decimals to
// change there.
bool IsValueType(int type) { return type != ItemTypeNumber && type != ItemTypeText; }

// Button faces by command id, handed to ToolGlyphIcon by AddAction. The drag type list and the two
// check boxes are widgets of their own and have no entry.
const std::map<int, const char*> kGlyphs = {
    {CDlgItemTree::CmdAdd, "+"}, {CDlgItemTree::CmdClone, "++"}, {CDlgItemTree::CmdDelete, "\u2715"},
    {CDlgItemTree::CmdProps, "Prp"}, {CDlgItemTree::CmdMoreDecimals, ".0+"}, {CDlgItemTree::CmdFewerDecimals, ".0-"},
    {CDlgItemTree::CmdSeparators, "1,0"}, {CDlgItemTree::CmdPrint, "Prt"}, {CDlgItemTree::CmdFloat, "\u2191"},
    {CDlgItemTree::CmdRecalc, "\u03a3="},
};

}  // namespace

// Builds the widgets only. The columns, the stored layout and the project's rows come with Open,
// which has to be called before the window is of use. The window has no Qt parent, so the drawing
// window does not delete it.
CDlgItemTree::CDlgItemTree(QWidget* dwgWnd) : QDialog(nullptr, Qt::Window), m_dwgWnd(dwgWnd)
{
    // An accepted close deletes the window, and with it the rows. Hiding, as reject and ShowToggle
    // do, keeps the object and its tree alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DlgItemTree"));
    setWindowTitle(QStringLiteral("Quantity Worksheet"));
    setWindowIcon(QApplication::windowIcon());
    CSbvPrefs* prefs = GetAppPrefs();
    int flag = 0;
    // Separators are on only if the preference can be read and is not zero.
    m_separators = prefs->ReadBool(RPref::DlgItemTree_Comma, flag) && flag;
    int big = 0;
    const double f = prefs->ReadBool(RPref::Look_Toolbar24, big) && big ? 1.5 : 1.0;
    // The large tool bar scales the minimum size and the font together. At 96 dpi the minimum is
    // 288 by 144, or 432 by 216 with the factor 1.5.
    const int dpi = std::max(48, logicalDpiX());
    setMinimumSize(int(6 * f * dpi) / 2, int(3 * f * dpi) / 2);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(f > 1.0 ? 11 : 9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("1270"));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_bar->setIconSize(QSize(24, 24));
    layout->addWidget(m_bar);
    // Each text holds the status tip, a line break, then the label that also serves as tool tip;
    // AddAction splits it.
    AddAction(CmdAdd, "Add new item\nAdd New Item", false);
    AddAction(CmdClone, "Clone current item\nClone Current Item", false);
    AddAction(CmdDelete, "Delete item, measurement or annotation\nDelete Item", false);
    m_bar->addSeparator();
    AddAction(CmdProps, "Item properties\nItem Properties", false);
    AddAction(CmdMoreDecimals, "Increase decimal places\nIncrease Decimal Places", false);
    AddAction(CmdFewerDecimals, "Decrease decimal places\nDecrease Decimal Places", false);
    AddAction(CmdSeparators, "Use comma separators\nUse Comma Separators", true);
    m_bar->addSeparator();
    AddAction(CmdPrint, "Print quantity worksheet\nPrint", false);
    m_bar->addSeparator();
    m_dragType = new QComboBox(m_bar);
    m_dragType->setObjectName(QString::number(CmdDragType));
    m_dragType->addItems({QStringLiteral("Copy/Drag Values"), QStringLiteral("Copy/Drag Item Links"),
                          QStringLiteral("Copy/Drag Bid Code Links")});
    m_dragType->setToolTip(QStringLiteral("Copy/Drag Data Type"));
    m_dragType->setMinimumWidth(int(1.5 * f * dpi));
    int drag = 0;
    prefs->ReadInt(RPref::DlgItemTree_Drag, drag);
    // The list has three entries, so a stored number outside 0 to 2 is brought back to the nearest
    // one.
    m_dragType->setCurrentIndex(std::clamp(drag, 0, 2));
    // The activated signal comes from the user's choice, not from setCurrentIndex, so setting the
    // stored value above does not write it back.
    connect(m_dragType, qOverload<int>(&QComboBox::activated), this,
            [](int index) { GetAppPrefs()->WriteInt(RPref::DlgItemTree_Drag, index); });
    m_bar->addWidget(m_dragType);
    m_bar->addSeparator();
    m_auditBox = new QCheckBox(QStringLiteral("Audit Mode"), m_bar);
    m_auditBox->setObjectName(QString::number(CmdAudit));
    m_auditBox->setToolTip(QStringLiteral("Audit Mode"));
    // The clicked signal is used because UpdateCommands calls setChecked on this box: toggled
    // would run the command again from there.
    connect(m_auditBox, &QCheckBox::clicked, this, [this] { RunCommand(CmdAudit); });
    m_bar->addWidget(m_auditBox);
    m_bar->addSeparator();
    m_hideBox = new QCheckBox(QStringLiteral("Hide Unused"), m_bar);
    m_hideBox->setObjectName(QString::number(CmdHideUnused));
    connect(m_hideBox, &QCheckBox::clicked, this, [this] { RunCommand(CmdHideUnused); });
    m_bar->addWidget(m_hideBox);
    m_bar->addSeparator();
    AddAction(CmdFloat, "Fload quantity worksheet above other applications\nFloat Window", true);
    m_bar->addSeparator();
    // Checkable so that the button can stay pressed as long as a recalculation is due;
    // UpdateCommands sets that state from m_recalcNeeded.
    AddAction(CmdRecalc, "Re-calculate project\nRe-calculate Project", true);
    m_recalcLabel = new QLabel(m_bar);
    m_recalcLabel->setObjectName(QString::number(CmdRecalcLabel));
    m_recalcLabel->setMinimumWidth(int(f * dpi));
    m_bar->addWidget(m_recalcLabel);

    auto* fmlaRow = new QHBoxLayout;
    m_typeCombo = new QComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("1099"));
    m_typeCombo->setMinimumWidth(100);
    connect(m_typeCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) { ChangeType(index); });
    fmlaRow->addWidget(m_typeCombo);
    m_fmlaBar = new CRFmlaEditINode(this);
    m_fmlaBar->setObjectName(QStringLiteral("1168"));
    m_fmlaBar->SetTree(this);
    fmlaRow->addWidget(m_fmlaBar, 1);
    layout->addLayout(fmlaRow);

    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QStringLiteral("1107"));
    layout->addWidget(m_root, 1);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    layout->addWidget(help);

    m_grid = m_root->AddNew<CRGuiGrid>();
    m_grid->m_strCnfgKey = RPref::DlgItemTree_CCnfg;
    m_grid->m_pCnfgStore = prefs;
    // The grid takes ownership of the record manager. m_recMgr is a plain pointer kept for the
    // tree work and must not be deleted here.
    auto recMgr = std::make_unique<CRGuiGRecMgrGTree>();
    m_recMgr = recMgr.get();
    m_grid->SetRecMgr(std::move(recMgr));
    resize(760, 440);
}

// Stores the layout under the key from which Open reads it. The child widgets are still alive at
// this point, since Qt deletes them after this body has run.
CDlgItemTree::~CDlgItemTree()
{
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *m_root, RPref::DlgItemTree, true);
}

// Creates one tool bar command. For "Print quantity worksheet\nPrint" the status tip is the first
// part, and "Print" becomes label and tool tip. The entry in m_actions is what lets UpdateCommands
// enable and check the button later.
QAction* CDlgItemTree::AddAction(int id, const char* texts, bool checkable)
{
    const QStringList parts = QString::fromLatin1(texts).split(QLatin1Char('\n'));
    auto* action = m_bar->addAction(ToolGlyphIcon(kGlyphs, id), parts.value(1));
    action->setToolTip(parts.value(1));
    action->setStatusTip(parts.value(0));
    action->setObjectName(QString::number(id));
    action->setData(id);
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

// Gives null for an id without a tool bar action, such as CmdAudit or CmdHideUnused, which are
// check boxes.
QAction* CDlgItemTree::GetAction(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Adds every column of kColumns in table order, then replaces the displayed set with the seven
// defaults. Open runs this before it reads the stored layout, so the user's own arrangement can be
// laid over the defaults.
void CDlgItemTree::BuildColumns()
{
    for (const auto& c : kColumns) {
        const QString name = QString::fromLatin1(c.name);
        std::unique_ptr<CRGui> cell;
        switch (c.cell) {
        case NodeCol: {
            auto tree = std::make_unique<CRGuiNodeCol>();
            tree->m_strName = name;
            cell = std::move(tree);
            break;
        }
        case EditCol: {
            auto edit = std::make_unique<CRGuiEditGTree>();
            edit->m_strName = name;
            // The prefix also covers Value2, Value3 and Value4, so all four quantity columns are
            // right-justified.
            if (name.startsWith(QLatin1String("Value")))
                edit->m_nJustify = JUSTIFY_RIGHT;
            cell = std::move(edit);
            break;
        }
        case ComboCol: {
            auto combo = std::make_unique<CRGuiComboGTree>();
            combo->m_strName = name;
            cell = std::move(combo);
            break;
        }
        case BitmapCol: {
            auto bitmap = std::make_unique<CRGuiBitmapCol>();
            bitmap->m_strName = name;
            cell = std::move(bitmap);
            break;
        }
        }
        m_grid->AddColumn(QString::fromLatin1(c.heading), std::move(cell), name);
    }
    m_grid->ClearDisplayedColumns();
    for (const auto& [col, width] : kDefaultShown) {
        m_grid->AppendDisplayedColumn(col);
        // The column just appended is the last displayed one, hence the count less one.
        m_grid->GetDisplayed(m_grid->GetDisplayedCount() - 1).m_nWidth = width;
    }
}

// Runs once after construction. The order matters: columns first, then the stored layout that
// refers to them, then the window's place, and the rows last.
void CDlgItemTree::Open(const QString& projId)
{
    BuildColumns();
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *m_root, RPref::DlgItemTree, false);
    m_root->EnableDrop();
    // Without a usable stored place the window is simply shown where the system puts it.
    if (!GetAppPrefs()->RestoreWndPlace(RPref::DlgItemTree_WndPlace, this, TRUE))
        show();
    // Set only after the place is restored: until then SavePlacement does nothing, so the move and
    // resize events of opening do not overwrite the stored place.
    m_ready = true;
    Fill(projId);
    m_root->setFocus();
}

// Discards all rows and builds the tree anew from the project's stored lists of open and hidden
// items. An empty id keeps the current project. Because both lists are read back from the store, a
// caller that wants to keep the present state must call SaveOpenState first.
void CDlgItemTree::Fill(const QString& projId)
{
    if (!projId.isEmpty())
        m_projId = projId;
    CSbvProjDBMgr* db = Db();
    // The focus is taken away before the rows are cleared, so that it does not stay on a row about
    // to go.
    m_root->SetFocusElem(nullptr, true);
    m_recMgr->ClearNodes();
    m_hidden.clear();
    QStringList open;
    if (db) {
        QString text;
        qsizetype pos = 0;
        QStringList ids;
        if (db->GetProjPref(m_projId, RProjPref::ItemTreeDoxHide, text, true))
            ReadListStrArray(text, pos, ids);
        m_hidden = QSet<QString>(ids.begin(), ids.end());
        // ReadListStrArray works from this position, so it goes back to the start for the second
        // text.
        pos = 0;
        if (db->GetProjPref(m_projId, RProjPref::ItemTreeOpen, text, true))
            ReadListStrArray(text, pos, open);
    }
    // The project's row is record 0 and is opened at once. Loops that deal with items or doxels
    // alone can therefore start at 1.
    m_recMgr->AppendNode(std::make_unique<CRGTNodeItem>(*this, m_projId));
    Expand(0);
    // In row order: each expansion shows the rows of the next ones to open.
    const QSet<QString> wanted(open.begin(), open.end());
    // The count is read again on each pass because Expand adds rows behind i. If A and its child
    // A1 are both stored as open, opening A brings in A1, which the loop then reaches. If A is
    // closed, A1 has no row and is passed over.
    for (int i = 1; i < m_recMgr->GetRecordCount(); ++i) {
        CRGTNodeItem* item = ItemAt(i);
        if (item && !item->IsExpanded() && wanted.contains(item->GetNodeId()))
            Expand(i);
    }
    Relayout();
    if (!m_root->GetFocusElem() && m_grid->GetRowCount() > 0)
        m_grid->SetFocusCell(0, 0, -1);
    RefreshTypeCombo();
    UpdateCommands();
}

// Brings the grid in line with the records; needed after rows are added or removed. The root is
// laid out first because the grid's row count, passed on to the record manager, depends on it.
// Painting is held back meanwhile so that the steps between are not seen.
void CDlgItemTree::Relayout()
{
    setUpdatesEnabled(false);
    m_root->Relayout();
    m_recMgr->SetVisibleRows(m_grid->GetRowCount());
    // With no focus the row is -1, and the rebuild starts at 0 instead.
    m_grid->Rebuild(std::max(0, m_grid->GetFocusRow()));
    setUpdatesEnabled(true);
    m_root->update();
}

// Reads the existing rows again and drops those whose item or doxel is gone. It keeps the open
// state but adds no rows; new ones need Fill, Expand or OnDoxAssigned. The project's row is left
// as it is.
void CDlgItemTree::Rebuild()
{
    // From the end: a removed row takes its shown descendants with it.
    for (int i = m_recMgr->GetRecordCount() - 1; i >= 1; --i) {
        if (i >= m_recMgr->GetRecordCount())
            continue;
        CRGridTreeNode* node = m_recMgr->GetNode(i);
        if (auto* item = dynamic_cast<CRGTNodeItem*>(node)) {
            if (!item->Reread())
                m_recMgr->RemoveNode(i);
        } else if (auto* dox = dynamic_cast<CRGTNodeDox*>(node)) {
            dox->Reread();
            if (!dox->GetDox())
                m_recMgr->RemoveNode(i);
        }
    }
    Relayout();
    RefreshFmlaBar();
    UpdateCommands();
}

// Null both for an index out of range and for a row that is not an item. Callers can thus pass the
// -1 of GetFocusRecord or FindItemRecord straight in.
CRGTNodeItem* CDlgItemTree::ItemAt(int record) const
{
    if (record < 0 || record >= m_recMgr->GetRecordCount())
        return nullptr;
    return dynamic_cast<CRGTNodeItem*>(m_recMgr->GetNode(record));
}

// Searches the rows now in the tree. An item below a closed parent has no row and gives -1, even
// though it exists in the project.
int CDlgItemTree::FindItemRecord(const QString& nodeId) const
{
    for (int i = 0; i < m_recMgr->GetRecordCount(); ++i) {
        const CRGTNodeItem* item = ItemAt(i);
        if (item && item->GetNodeId() == nodeId)
            return i;
    }
    return -1;
}

// A doxel can stand under several items; an empty itemId finds it under all of them. The indexes
// come in ascending order, which the callers rely on when they remove rows from the back.
std::vector<int> CDlgItemTree::FindDoxRecords(const QString& doxId, const QString& itemId) const
{
    std::vector<int> out;
    for (int i = 0; i < m_recMgr->GetRecordCount(); ++i) {
        const auto* dox = dynamic_cast<const CRGTNodeDox*>(m_recMgr->GetNode(i));
        if (dox && dox->GetDoxId() == doxId && (itemId.isEmpty() || dox->GetAsn().NodeID == itemId))
            out.push_back(i);
    }
    return out;
}

// The grid counts its focus row from the top visible one. With record 10 at the top, focus row 3
// is record 13. Without a focus the result is -1.
int CDlgItemTree::GetFocusRecord() const
{
    const int row = m_grid->GetFocusRow();
    return row < 0 ? -1 : row + m_recMgr->GetTopIndex();
}

void CDlgItemTree::FocusRecord(int record)
{
    if (record < 0 || record >= m_recMgr->GetRecordCount())
        return;
    // Keeps the user's column, or takes the first if none has the focus.
    const int col = std::max(0, m_grid->GetFocusColumn());
    m_grid->ScrollToRecord(record);
    // This call takes the record number, not the visible row that GetFocusRow returns.
    m_grid->SetFocusCell(col, record, -1);
    m_root->update();
}

// Loads the children of a row and sorts them in below it. Callers test IsExpanded first, since a
// second call would load the children again. The grid is not laid out here, so that several rows
// can be opened before one Relayout.
void CDlgItemTree::Expand(int record)
{
    CRGridTreeNode* node = m_recMgr->GetNode(record);
    std::vector<std::unique_ptr<CRGridTreeNode>> children;
    node->BeginChildren();
    node->LoadChildren(children, 0);
    for (auto& child : children)
        m_recMgr->InsertChildSorted(record, std::move(child));
}

// Removes the rows below instead of hiding them, so the next Expand loads them afresh. The open
// state of items further down is lost with their rows. The node itself stays valid, as just its
// descendants go.
void CDlgItemTree::Collapse(int record)
{
    CRGridTreeNode* node = m_recMgr->GetNode(record);
    m_recMgr->RemoveDescendants(record);
    node->m_bExpanded = 0;
    node->m_nChildren = 0;
}

void CDlgItemTree::ToggleRecord(int record)
{
    if (record < 0 || record >= m_recMgr->GetRecordCount())
        return;
    if (m_recMgr->GetNode(record)->IsExpanded())
        Collapse(record);
    else
        Expand(record);
    Relayout();
}

// Writes the open items and the items with hidden doxels to the project's preferences, where Fill
// finds them. The loop skips the project's row, which Fill opens anyway.
void CDlgItemTree::SaveOpenState()
{
    CSbvProjDBMgr* db = Db();
    if (!db || m_projId.isEmpty())
        return;
    QStringList open;
    for (int i = 1; i < m_recMgr->GetRecordCount(); ++i) {
        const CRGTNodeItem* item = ItemAt(i);
        if (item && item->m_bExpanded)
            open << item->GetNodeId();
    }
    QString text;
    AppendListStrArray(text, open);
    db->SetProjPref(m_projId, RProjPref::ItemTreeOpen, text, true);
    QStringList hidden(m_hidden.begin(), m_hidden.end());
    // A set has no fixed order; sorting gives the same text for the same items.
    hidden.sort();
    text.clear();
    AppendListStrArray(text, hidden);
    db->SetProjPref(m_projId, RProjPref::ItemTreeDoxHide, text, true);
}

// Tries to end whatever input is under way and tells whether the caller may go on. An open modal
// dialog refuses with a message, a formula being edited is decided by its Commit, and otherwise
// the focused cell decides.
bool CDlgItemTree::EndEdit()
{
    if (m_modalOpen) {
        Say(QLatin1String(kFinishFirst), this);
        return false;
    }
    if (m_fmlaBar->IsEditing())
        return m_fmlaBar->Commit();
    if (m_root->CanLeave())
        return true;
    // The refused cell gets the focus back so that the user can correct it.
    m_root->setFocus();
    return false;
}

// Shows or hides the worksheet, leaving the floating mode first in both cases. With reload the
// rows are built anew instead of being shown as they were.
void CDlgItemTree::ShowToggle(bool show, bool reload)
{
    if (m_floating)
        ToggleFloat();
    if (!show) {
        SaveOpenState();
        hide();
        return;
    }
    if (reload) {
        // Saved first because Fill restores the open rows from the stored lists.
        SaveOpenState();
        Fill();
    }
    QDialog::show();
    raise();
    activateWindow();
    m_root->setFocus();
    // The tree may be scrolled, so the focus goes to the topmost visible record, not to record 0.
    if (!m_root->GetFocusElem() && m_grid->GetRowCount() > 0)
        m_grid->SetFocusCell(0, m_recMgr->GetTopIndex(), -1);
    RefreshTypeCombo();
}

// Switches between the normal and the floating window, each with its own stored place, and returns
// the new mode.
bool CDlgItemTree::ToggleFloat()
{
    // Must come before m_floating changes, since SavePlacement picks the preference by that flag;
    // otherwise the old place would be stored for the new mode.
    SavePlacement();
    m_floating = !m_floating;
    CSbvPrefs* prefs = GetAppPrefs();
    const QString target = m_floating ? RPref::DlgItemTree_WndPlaceFlt : RPref::DlgItemTree_WndPlace;
    WINDOWPLACEMENT place;
    // The first time a mode is used it has no place yet. It takes over the current one, so the
    // restore below has something to read.
    if (!prefs->ReadWndPlace(target, place, TRUE))
        prefs->SaveWndPlace(target, this);
    // Qt hides a window when its flags change, so its visibility is noted before and brought back
    // after.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_floating);
    prefs->RestoreWndPlace(target, this, TRUE);
    if (wasVisible)
        QDialog::show();
    m_root->setFocus();
    UpdateCommands();
    return m_floating;
}

// Opens the tree down to the item and focuses its row. Each link of the chain is looked for among
// the rows below the one found before, so the chain has to run from the top down. If a link has no
// row, the focus goes to the deepest one reached; with an empty chain that is the project's row.
void CDlgItemTree::SelectItem(const QString& nodeId)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    CSbvItemNodePtrArray chain;
    db->ListItemAncestors(nodeId, chain);
    int record = 0;
    for (const auto& link : chain) {
        if (!m_recMgr->GetNode(record)->IsExpanded())
            Expand(record);
        int found = -1;
        // The rows below a record are those that follow it with a deeper level. Starting at the
        // first of the levels 1, 2, 3, 2, 1, the search covers the next three rows and stops at
        // the last.
        for (int i = record + 1; i < m_recMgr->GetRecordCount() && m_recMgr->GetNode(i)->m_nLevel > m_recMgr->GetNode(record)->m_nLevel; ++i) {
            const CRGTNodeItem* item = ItemAt(i);
            if (item && item->GetNodeId() == link->NodeID) {
                found = i;
                break;
            }
        }
        if (found < 0)
            break;
        record = found;
    }
    Relayout();
    FocusRecord(record);
}

void CDlgItemTree::ShowDoxUnderItem(const QString& itemId, const QString& doxId)
{
    SelectItem(itemId);
    const int record = FindItemRecord(itemId);
    CRGTNodeItem* item = ItemAt(record);
    if (!item)
        return;
    // The item's doxels are hidden, so rows loaded so far lack them. Both the stored set and the
    // row's flag are changed, and an open row is closed so that the Expand below loads it with its
    // doxels.
    if (item->m_bHidden) {
        m_hidden.remove(itemId);
        item->m_bHidden = 0;
        if (item->IsExpanded())
            Collapse(record);
    }
    if (!item->IsExpanded())
        Expand(record);
    Relayout();
    const std::vector<int> rows = FindDoxRecords(doxId, itemId);
    if (!rows.empty())
        FocusRecord(rows.front());
}

void CDlgItemTree::OnDoxAssigned(const QString& itemId, const QString& doxId, int row)
{
    // The row passed in is a hint and is used only if it still shows this item; otherwise the item
    // is searched for.
    const int record = row >= 0 && ItemAt(row) && ItemAt(row)->GetNodeId() == itemId ? row : FindItemRecord(itemId);
    CRGTNodeItem* item = ItemAt(record);
    CSbvProjDBMgr* db = Db();
    if (!item || !db)
        return;
    item->Reread();
    // A row is added only under an open item that shows its doxels and does not have this one yet.
    // For a closed item there is nothing to insert, as its children are loaded when it is opened.
    if (item->IsExpanded() && !item->m_bHidden && FindDoxRecords(doxId, itemId).empty()) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db->ListItemDoxAsns(itemId, asns);
        for (auto& asn : asns) {
            if (asn->DoxelID == doxId) {
                m_recMgr->InsertChildSorted(record, std::make_unique<CRGTNodeDox>(*this, std::move(asn)));
                break;
            }
        }
    }
    Relayout();
    UpdateCommands();
}

void CDlgItemTree::OnDoxUnassigned(const QString& itemId, const QString& doxId)
{
    const std::vector<int> rows = FindDoxRecords(doxId, itemId);
    // From the back, so that the indexes still to be removed stay right.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_recMgr->RemoveNode(*it);
    if (CRGTNodeItem* item = ItemAt(FindItemRecord(itemId)))
        item->Reread();
    Relayout();
    UpdateCommands();
}

// Removes the doxel under every item that shows it, then rereads the remaining rows, whose values
// may have depended on it.
void CDlgItemTree::OnDoxDeleted(const QString& doxId)
{
    const std::vector<int> rows = FindDoxRecords(doxId);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_recMgr->RemoveNode(*it);
    Rebuild();
}

void CDlgItemTree::OnDoxChanged(const QString& doxId)
{
    // An empty id means that no single doxel is named, so everything is reread. A doxel without a
    // row here costs nothing.
    if (doxId.isEmpty() || !FindDoxRecords(doxId).empty())
        Rebuild();
}

// Leaves audit mode without a notice through the focus hook, unlike the audit command and
// closeEvent, which both call Announce.
void CDlgItemTree::AuditOff()
{
    m_audit = false;
    m_lastFocus.clear();
    Rebuild();
}

// The hook may be unset, which counts as not picking.
bool CDlgItemTree::IsPicking() const
{
    const auto& picking = GetItemTreeHooks().isPicking;
    return picking && picking();
}

// The number is the entry's position in the list: 0 for values, 1 for item links, 2 for bid code
// links.
int CDlgItemTree::GetDragType() const { return m_dragType ? m_dragType->currentIndex() : 0; }

bool CDlgItemTree::HasExchange() const { return bool(GetItemTreeHooks().exchange); }

// The deepest level an item can have, counted from 0: three breakdown levels give 2. Without a
// database or levels it is -1, which IsCommandEnabled takes as no limit.
int CDlgItemTree::DeepestLevel() const
{
    CSbvProjDBMgr* db = Db();
    const int levels = db ? db->GetItemBrkdnCount() : 0;
    return levels > 0 ? levels - 1 : -1;
}

void CDlgItemTree::DropDoxs(CRGridTreeNode* row, const QString& ids)
{
    auto* item = dynamic_cast<CRGTNodeItem*>(row);
    if (!item || !item->GetItem())
        return;
    // The id is kept, not the row: by the time the queued call runs, the row may have been
    // removed.
    const QString itemId = item->GetNodeId();
    // After the drop has returned: an assignment may ask questions.
    QMetaObject::invokeMethod(
        this,
        [this, itemId, ids] {
            if (!m_root->CanLeave())
                return;
            const auto& assign = GetItemTreeHooks().assignDox;
            bool assigned = false;
            // The call stands before the "or", so each doxel is assigned even after an earlier one
            // succeeded. The item's record is looked up each time because an assignment can add
            // rows. A list such as "a; b;" gives a and b.
            for (const QString& id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                assigned = assign(id.trimmed(), itemId, FindItemRecord(itemId)) || assigned;
            // The item's sum is taken again here: during a drag out of the drawing the change
            // broadcast may not see the new assignment yet.
            if (assigned) {
                RecalcItemFormulas(itemId);
                Rebuild();
            }
        },
        Qt::QueuedConnection);
}

void CDlgItemTree::ShowDox(const CSbvDoxAsn& asn)
{
    if (m_floating)
        ToggleFloat();
    if (auto* wnd = qobject_cast<CRWndDwgLt*>(m_dwgWnd.data())) {
        wnd->ShowDox(asn.DoxelID);
        // In audit mode the drawing shows the doxel but the worksheet stays active, so the user
        // can go on through the rows.
        if (!m_audit)
            wnd->activateWindow();
    }
}

void CDlgItemTree::AfterItemEdit(const QString& nodeId, bool valueChanged, bool descChanged)
{
    if (valueChanged) {
        RecalcItemFormulas(nodeId);
        // Queued so that the edit that called this has returned before rows are reread or removed.
        QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
    }
    if (descChanged)
        GetItemTreeHooks().itemsChanged();
}

void CDlgItemTree::AfterDoxEdit(const QString& doxId)
{
    // The hook is optional. This window is passed along as the source of the change.
    if (const auto& changed = GetDoxEdHooks().doxChanged)
        changed(this, doxId, false);
}

// --- commands ---------------------------------------------------------------------------------

bool CDlgItemTree::IsCommandEnabled(int id) const
{
    // Decides from the focused row and the formula bar. Without a focus there is no item, so the
    // commands that need one are off.
    const int record = GetFocusRecord();
    const CRGTNodeItem* item = ItemAt(record);
    const bool onItem = item && !item->IsProject();
    const bool editing = m_fmlaBar->IsEditing();
    const CSbvItemNode* node = onItem ? item->GetItem() : nullptr;
    switch (id) {
    // A new item goes one level below the focused row, so that row must lie above the deepest
    // level. With three breakdown levels, rows of level 0 and 1 can take one and rows of level 2
    // cannot.
    case CmdAdd: {
        const int deepest = DeepestLevel();
        return item && !editing && (deepest < 0 || item->m_nLevel < deepest);
    }
    case CmdClone:
    case CmdProps: return onItem && !editing;
    // Above 0 leaves out both the project's row and a missing focus; doxel rows can be deleted
    // too.
    case CmdDelete: return record > 0 && !editing;
    // Together the two tests keep the decimal places between 0 and 9.
    case CmdMoreDecimals: return node && IsValueType(node->DataType) && node->DecPlaces < 9;
    case CmdFewerDecimals: return node && IsValueType(node->DataType) && node->DecPlaces >= 1;
    case CmdPrint:
    case CmdDragType:
    case CmdAudit:
    case CmdHideUnused: return !editing;
    case CmdSeparators:
    case CmdFloat:
    case CmdRecalc: return true;
    default: return false;
    }
}

bool CDlgItemTree::IsCommandChecked(int id) const
{
    switch (id) {
    case CmdSeparators: return m_separators;
    case CmdAudit: return m_audit;
    case CmdHideUnused: return m_hideUnused;
    case CmdFloat: return m_floating;
    case CmdRecalc: return m_recalcNeeded;
    default: return false;
    }
}

// Brings buttons and check boxes in line with the state; called after the focus, the rows or a
// mode has changed. It may set checks freely, because setChecked fires neither triggered nor
// clicked and so runs no command.
void CDlgItemTree::UpdateCommands()
{
    CSbvProjDBMgr* db = Db();
    // The database is asked only until the flag is found. From then on the notice stays until
    // CmdRecalc clears it.
    if (!m_recalcNeeded && db && !m_projId.isEmpty() && db->IsItemTreeRecalcFlagged(m_projId)) {
        m_recalcNeeded = true;
        m_recalcLabel->setText(QStringLiteral(" Recalc Needed!"));
    }
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(IsCommandEnabled(id));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id));
    }
    m_dragType->setEnabled(IsCommandEnabled(CmdDragType));
    m_auditBox->setEnabled(IsCommandEnabled(CmdAudit));
    m_auditBox->setChecked(m_audit);
    m_hideBox->setEnabled(IsCommandEnabled(CmdHideUnused));
    m_hideBox->setChecked(m_hideUnused);
}

// The one way in for buttons, check boxes and the Insert and Delete keys. The keys do not pass
// through an action, so the enabled state is tested again here. True means that the command was
// started, not that the user saw it through.
bool CDlgItemTree::RunCommand(int id)
{
    if (!IsCommandEnabled(id)) {
        UpdateCommands();
        return false;
    }
    // A cell whose input is refused keeps it: the command does nothing.
    if (id != CmdFloat && id != CmdSeparators && !m_root->CanLeave()) {
        m_root->setFocus();
        return false;
    }
    const int record = GetFocusRecord();
    switch (id) {
    case CmdAdd: AddItem(record, nullptr); break;
    case CmdClone:
        // A clone is a new item under the same parent, with the focused item as its pattern;
        // CmdAdd passes null instead.
        if (CRGTNodeItem* item = ItemAt(record))
            AddItem(m_recMgr->FindParentIndex(record), item->GetItem());
        break;
    case CmdDelete: DeleteRecord(record, QApplication::keyboardModifiers() & Qt::ShiftModifier); break;
    case CmdProps: EditProps(record); break;
    case CmdMoreDecimals: ChangeDecimals(1); break;
    case CmdFewerDecimals: ChangeDecimals(-1); break;
    case CmdSeparators:
        m_separators = !m_separators;
        GetAppPrefs()->WriteInt(RPref::DlgItemTree_Comma, m_separators ? 1 : 0);
        Relayout();
        break;
    case CmdAudit:
        m_audit = !m_audit;
        // With the last focus forgotten, the forced notice names the focused row when the mode
        // goes on, and clears the focus object when it goes off.
        m_lastFocus.clear();
        Announce(true);
        Rebuild();
        break;
    case CmdHideUnused:
        m_hideUnused = !m_hideUnused;
        // Hiding or showing items can bring rows back, which Rebuild cannot do, so the tree is
        // filled anew from the state saved here.
        SaveOpenState();
        Fill();
        break;
    case CmdPrint: {
        CRPrtItem printable(*this);
        RunPrintJob(printable);
        activateWindow();
        break;
    }
    case CmdFloat:
        ToggleFloat();
        activateWindow();
        break;
    case CmdRecalc: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (CSbvProjDBMgr* db = Db())
            db->RecalcItemTree(m_projId);
        QApplication::restoreOverrideCursor();
        m_recalcLabel->clear();
        // Cleared before Fill, whose UpdateCommands asks the database again and puts the notice
        // back if the project is still flagged.
        m_recalcNeeded = false;
        SaveOpenState();
        Fill();
        break;
    }
    default: return false;
    }
    UpdateCommands();
    return true;
}

// Tells the hook which object has the focus: kind 4 for an item, 3 for a doxel, 2 with an empty id
// for none. In audit mode an unchanged id is not sent twice unless forced. Outside audit mode only
// a forced call sends anything, and that clears the focus object.
void CDlgItemTree::Announce(bool force)
{
    const auto& tell = GetItemTreeHooks().setFocusObj;
    if (!m_audit) {
        if (force)
            tell(2, QString());
        return;
    }
    const int record = GetFocusRecord();
    CRGridTreeNode* node = record >= 0 ? m_recMgr->GetNode(record) : nullptr;
    int kind = 2;
    QString id;
    if (auto* item = dynamic_cast<CRGTNodeItem*>(node)) {
        kind = 4;
        id = item->GetNodeId();
    } else if (auto* dox = dynamic_cast<CRGTNodeDox*>(node)) {
        kind = 3;
        id = dox->GetDoxId();
    }
    if (!force && id == m_lastFocus)
        return;
    m_lastFocus = id;
    tell(kind, id);
}

// --- the rows' codes --------------------------------------------------------------------------

int CDlgItemTree::RecordOfArg(RGuiArg arg) const
{
    // The argument names a row that may be gone: it is only compared.
    for (int i = 0; i < m_recMgr->GetRecordCount(); ++i) {
        if (reinterpret_cast<RGuiArg>(m_recMgr->GetNode(i)) == arg)
            return i;
    }
    // No row matches the argument, so the code applies to the focused one.
    return GetFocusRecord();
}

// Handles the grid's notices. The meaning of arg depends on the code: a record number for a
// toggle, a key for KeyNotHandled, and a row's address for the row codes.
void CDlgItemTree::OnGridNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::ListFocus:
    case RGuiCode::FocusChanged:
        RefreshTypeCombo();
        Announce(false);
        UpdateCommands();
        return;
    case CRGuiGrid::CodeToggleNode: ToggleRecord(int(arg)); return;
    case RGuiCode::KeyNotHandled:
        if (arg == VK_INSERT)
            RunCommand(CmdAdd);
        else if (arg == VK_DELETE)
            RunCommand(CmdDelete);
        return;
    case RWksCode::FocusFmla:
        if (!m_fmlaBar->IsReadOnly())
            m_fmlaBar->setFocus();
        return;
    default:
        // The test relies on the row codes being numbered without a gap from AddItem to
        // SaveProjCs; a new one belongs between them.
        if (code >= RWksCode::AddItem && code <= RWksCode::SaveProjCs)
            RunRowCode(code, RecordOfArg(arg));
    }
}

bool CDlgItemTree::event(QEvent* e)
{
    // The grid's notices arrive as events of their own type and end here; everything else goes on
    // to QDialog.
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* note = static_cast<CRGuiNotifyEvent*>(e);
        OnGridNotify(note->m_nCode, note->m_nArg);
        return true;
    }
    if (e->type() == QEvent::WindowActivate && m_ready)
        m_root->setFocus();
    return QDialog::event(e);
}

// Escape leads here in a dialog. The window is hidden, not closed, so it is not deleted and keeps
// its rows. A cell that refuses its input keeps the window open.
void CDlgItemTree::reject()
{
    if (!m_root->CanLeave())
        return;
    SaveOpenState();
    hide();
}

void CDlgItemTree::closeEvent(QCloseEvent* e)
{
    // An input that cannot be ended stops the close before anything is saved or switched off.
    if (!EndEdit() || !m_root->CanLeave()) {
        e->ignore();
        return;
    }
    SaveOpenState();
    if (m_audit) {
        // Switched off before the forced notice, so that Announce sends the empty focus object and
        // not the current row.
        m_audit = false;
        Announce(true);
    }
    if (m_floating && window() != this && m_dwgWnd && m_dwgWnd->window()->isMinimized())
        m_dwgWnd->window()->showNormal();
    else if (m_floating && m_dwgWnd && m_dwgWnd->window()->isMinimized())
        m_dwgWnd->window()->showNormal();
    QDialog::closeEvent(e);
}

// Stores the place under the key of the current mode. Nothing is stored before Open has restored
// the old place or while the window is hidden, since such a position is not the user's choice.
void CDlgItemTree::SavePlacement()
{
    if (m_ready && isVisible())
        GetAppPrefs()->SaveWndPlace(m_floating ? RPref::DlgItemTree_WndPlaceFlt : RPref::DlgItemTree_WndPlace, this);
}

void CDlgItemTree::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    SavePlacement();
}

void CDlgItemTree::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}
