// The grid's column menu (insert, delete, sort, saved configurations), the "Add column to end of
// grid" menu, the stored configurations and their save dialog.
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridCnfg.h"

#include "foundation/MsgBox.h"
#include "foundation/Prefs.h"
#include "foundation/ValueList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds the grid's popup menus, turns the chosen command id back into a change of columns, and
// keeps named column layouts in a preferences store. A Show method assembles a tree of menu items,
// lets the root track it and passes the returned id to its Run method, which decodes the id by
// range. The menu's configuration list is not handed on: the Run method reads it again, so the id
// offsets rely on both reads giving the same order. In the store, configurations fill slots
// numbered from 0 without gaps, and an empty slot ends the list.
enum : int {
    // An insert id is 6 plus the column's index in m_cols, so 40 columns use 6 to 45.
    // RunColumnCommand tests this range before the configuration ids, so it has to end below
    // IdSaveCnfg.
    IdInsertFirst = 6,
    IdDeleteColumn = 1,
    IdSortAsc = 2,
    IdSortDesc = 3,
    IdSubSortAsc = 4,
    IdSubSortDesc = 5,
    IdSaveCnfg = 10000,
    IdLoadFirst = 10001,
    // Leaves 10001 to 19999 for the load ids, one per stored configuration.
    IdDeleteCnfgFirst = 20000,
    // May overlap the insert ids, because it belongs to a separate menu whose result goes to
    // RunAddColumnCommand.
    IdAddFirst = 100,
};

}  // namespace

// --- configurations -------------------------------------------------------------------------

QString CRGridCnfg::Format() const
{
    QString text;
    // The name goes in as a list string so that ReadConfigItem can take it off the front again
    // with ReadListStr.
    AppendListStr(text, m_strName);
    return text + QLatin1Char(';') + m_strColDsp;
}

void CRGridCnfg::Write(CRPrefs& store, const QString& key) const
{
    store.WriteStr(key + QString::number(m_nNumber), Format());
}

// Ids count positions in the sorted list, not store slots: the third entry of the load menu gets
// 10003. An empty list gives a null head.
std::unique_ptr<CRGuiMenuItem> BuildConfigMenu(int firstId, const RGridCnfgList& list)
{
    std::unique_ptr<CRGuiMenuItem> head;
    for (size_t i = 0; i < list.size(); ++i)
        CRGuiMenuItem::AddToList(head, firstId + int(i), list[i]->m_strName, 0);
    return head;
}

std::unique_ptr<CRGridCnfg> ReadConfigItem(CRPrefs& store, const QString& key, int n)
{
    QString value;
    // A slot holding an empty string counts as free, which is how DeleteConfigItem marks the end
    // of the list.
    if (!store.ReadStr(key + QString::number(n), value) || value.isEmpty())
        return nullptr;
    auto cnfg = std::make_unique<CRGridCnfg>();
    qsizetype pos = 0;
    // Reading the name moves pos forward, and whatever follows it is the column layout.
    cnfg->m_strName = ReadListStr(value, pos);
    cnfg->m_strColDsp = value.mid(pos);
    cnfg->m_nNumber = n;
    return cnfg;
}

// Reads from slot 0 up to the first free one and sorts by name while inserting. m_nNumber keeps
// the slot, since it can differ from the list position: with "Wide" in slot 0 and "Audit" in slot
// 1, "Audit" comes first in the list but still has number 1.
void ReadConfigList(CRPrefs& store, const QString& key, RGridCnfgList& list)
{
    list.clear();
    for (int n = 0;; ++n) {
        std::unique_ptr<CRGridCnfg> cnfg = ReadConfigItem(store, key, n);
        if (!cnfg)
            break;
        auto at = list.end();
        // The test is strictly greater, so names that differ only in case stay in slot order.
        while (at != list.begin() && (*(at - 1))->m_strName.compare(cnfg->m_strName, Qt::CaseInsensitive) > 0)
            --at;
        list.insert(at, std::move(cnfg));
    }
}

// Closes the gap by moving the later slots down one, because ReadConfigList would stop at a hole.
// Deleting slot 1 of 0 to 3 copies 2 to 1 and 3 to 2, then blanks 3. Numbers read earlier no
// longer fit the store after that.
void DeleteConfigItem(CRPrefs& store, const QString& key, int n)
{
    int last = n;
    for (;; ++last) {
        QString next;
        if (!store.ReadStr(key + QString::number(last + 1), next) || next.isEmpty())
            break;
        store.WriteStr(key + QString::number(last), next);
    }
    store.WriteStr(key + QString::number(last), QString());
}

// The match is case-sensitive although the list is sorted without regard to case, so "Wide" and
// "wide" are two configurations. On a miss, position keeps its old value.
CRGridCnfg* FindConfigItem(const RGridCnfgList& list, const QString& name, int* position)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->m_strName == name) {
            if (position)
                *position = int(i);
            return list[i].get();
        }
    }
    return nullptr;
}

CDlgCCnfgSave::CDlgCCnfgSave(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Column Configuration"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Enter or Select Configuration Name"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_pCombo = new QComboBox(this);
    m_pCombo->setEditable(true);
    // Without this, pressing Enter in the edit field would add the typed text to the drop-down
    // list.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setObjectName(QStringLiteral("6003"));
    layout->addWidget(m_pCombo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCCnfgSave::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgCCnfgSave::reject);
    layout->addWidget(buttons);
}

// Fills the dialog when it is first shown rather than in the constructor, so the caller can set
// m_pList in between. Later shows keep the contents.
void CDlgCCnfgSave::showEvent(QShowEvent* e)
{
    if (!m_bInitDone)
        OnInitDialog();
    QDialog::showEvent(e);
}

void CDlgCCnfgSave::OnInitDialog()
{
    m_bInitDone = true;
    m_pCombo->clear();
    if (m_pList) {
        QStringList names;
        for (const auto& c : *m_pList)
            names << c->m_strName;
        names.sort(Qt::CaseInsensitive);
        m_pCombo->addItems(names);
    }
    // Adding items to an empty combo box selects the first one, so the selection is taken back and
    // the user starts with a blank name.
    m_pCombo->setCurrentIndex(-1);
    m_pCombo->setEditText({});
    m_pCombo->setFocus();
}

void CDlgCCnfgSave::OnOK()
{
    m_strName = m_pCombo->currentText();
    if (m_strName.isEmpty()) {
        RMessageBox(QStringLiteral("You must enter a name for the configuration"), MB_OK, {}, this);
        return;
    }
    // Reset on each attempt, because an earlier one may have found a name and been answered with
    // No. A value of -1 tells the caller that the name is new.
    m_nChosen = -1;
    if (m_pList && FindConfigItem(*m_pList, m_strName, &m_nChosen)) {
        const QString q = QStringLiteral("Override the existing configuration for \"%1\"?").arg(m_strName);
        if (RMessageBox(q, MB_YESNO, {}, this) != IDYES)
            return;
    }
    // The early returns above leave the dialog open for another try; this base class call is what
    // closes it as accepted.
    QDialog::accept();
}

// --- column menu ----------------------------------------------------------------------------

std::unique_ptr<CRGuiMenuItem> CRGuiGrid::BuildColumnMenu(int firstId)
{
    std::unique_ptr<CRGuiMenuItem> head;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRGuiGridCol& col = *m_cols[size_t(c)];
        // Ids use the index in m_cols, so a skipped column leaves a gap instead of shifting the
        // rest: if column 1 of 3 can't be removed, the insert ids are 6 and 8. Columns already on
        // display are offered as well.
        if (!col.m_pProto || col.m_pProto->CanRemoveColumn())
            CRGuiMenuItem::AddToList(head, firstId + c, col.m_strHeading, 0);
    }
    return head;
}

void CRGuiGrid::ShowColumnMenu(int x, int y)
{
    const int col = GetColumnAt(x);
    if (col < 0 || !m_pRoot)
        return;
    // GetColumnAt gives a position among the displayed columns; m_dsp translates it to the column
    // definition in m_cols.
    const CRGuiGridCol& clicked = *m_cols[size_t(m_dsp[size_t(col)]->m_nCol)];
    const QString& h = clicked.m_strHeading;
    RGridCnfgList configs;
    const bool withConfigs = m_pCnfgStore && !m_strCnfgKey.isEmpty();
    if (withConfigs)
        ReadConfigList(*m_pCnfgStore, m_strCnfgKey, configs);

    std::unique_ptr<CRGuiMenuItem> menu;
    // Items that just open a submenu have id 0, which RunColumnCommand ignores.
    CRGuiMenuItem* insert = CRGuiMenuItem::AddToList(menu, 0, QStringLiteral("Insert column before \"%1\"").arg(h), 0);
    insert->m_pFirstChild = BuildColumnMenu(IdInsertFirst);
    if (!clicked.m_pProto || clicked.m_pProto->CanRemoveColumn())
        menu->AddItem(IdDeleteColumn, QStringLiteral("Delete column \"%1\"").arg(h), 0);
    if (m_pRecMgr && m_pRecMgr->CanSort() && GetRecordCount() > 0) {
        menu->AddSeparator();
        menu->AddItem(IdSortAsc, QStringLiteral("Sort by \"%1\", Ascending").arg(h), 0);
        menu->AddItem(IdSortDesc, QStringLiteral("Sort by \"%1\", Descending").arg(h), 0);
        // A sub-sort refines an existing order, so it is offered once the records are sorted.
        if (m_pRecMgr->IsSorted()) {
            menu->AddItem(IdSubSortAsc, QStringLiteral("Sub-Sort by \"%1\", Ascending").arg(h), 0);
            menu->AddItem(IdSubSortDesc, QStringLiteral("Sub-Sort by \"%1\", Descending").arg(h), 0);
        }
    }
    if (withConfigs) {
        menu->AddSeparator();
        menu->AddItem(IdSaveCnfg, QStringLiteral("Save Column Configuration..."), 0);
        if (!configs.empty()) {
            menu->AddItem(0, QStringLiteral("Load Column Configuration"), 0)->m_pFirstChild =
                BuildConfigMenu(IdLoadFirst, configs);
            menu->AddItem(0, QStringLiteral("Delete Column Configuration"), 0)->m_pFirstChild =
                BuildConfigMenu(IdDeleteCnfgFirst, configs);
        }
    }
    const int id = m_pRoot->TrackPopupMenu(menu.get(), x, y);
    RunColumnCommand(id, col);
}

void CRGuiGrid::RunColumnCommand(int id, int col)
{
    if (id <= 0 || col < 0 || col >= GetDisplayedCount())
        return;
    // Paste undos address cells by displayed column and record number. Changing the columns or the
    // order would point them at other cells, so they are dropped along with the copy frame.
    auto resetCopy = [this] {
        ShowCopyRange(false);
        ClearActions();
    };
    int fcol = -1;
    int frow = -1;
    if (id == IdDeleteColumn) {
        resetCopy();
        DropFocus(fcol, frow);
        m_dsp.erase(m_dsp.begin() + col);
        // Focus on or right of the deleted column moves one to the left: deleting 2 turns focus 3
        // into 2 and focus 2 into 1. If column 0 had the focus and was deleted, focus stays at 0
        // while columns remain.
        if (fcol >= col) {
            --fcol;
            if (fcol < 0 && !m_dsp.empty())
                fcol = 0;
        }
        RestoreFocus(fcol, frow);
    } else if (id >= IdSortAsc && id <= IdSubSortDesc) {
        resetCopy();
        // Ids 2 and 4 sort ascending, 3 and 5 descending; from 4 up it is a sub-sort.
        Sort(col, id == IdSortAsc || id == IdSubSortAsc, id >= IdSubSortAsc);
    } else if (id >= IdInsertFirst && id < IdInsertFirst + GetColumnCount()) {
        resetCopy();
        DropFocus(fcol, frow);
        auto dsp = std::make_unique<CRGuiGridColDsp>();
        dsp->m_nCol = id - IdInsertFirst;
        m_dsp.insert(m_dsp.begin() + col, std::move(dsp));
        // The new column takes position col, so a focus at or beyond it moves right with its cell.
        if (fcol >= col)
            ++fcol;
        RestoreFocus(fcol, frow);
    } else if (!m_pCnfgStore || m_strCnfgKey.isEmpty()) {
        return;
    } else {
        RGridCnfgList configs;
        ReadConfigList(*m_pCnfgStore, m_strCnfgKey, configs);
        if (id == IdSaveCnfg) {
            CDlgCCnfgSave dlg(m_pRoot ? m_pRoot->parentWidget() : nullptr);
            dlg.m_pList = &configs;
            if (dlg.exec() != QDialog::Accepted)
                return;
            CRGridCnfg cnfg;
            cnfg.m_strName = dlg.m_strName;
            cnfg.m_strColDsp = FormatColDsp();
            // Overwriting reuses the slot of the chosen entry. A new name takes the list size,
            // which is the first free slot as long as slots have no gaps: with 0, 1 and 2 in use
            // it gets 3.
            cnfg.m_nNumber = dlg.m_nChosen >= 0 ? configs[size_t(dlg.m_nChosen)]->m_nNumber : int(configs.size());
            cnfg.Write(*m_pCnfgStore, m_strCnfgKey);
        } else if (id >= IdLoadFirst && id < IdLoadFirst + int(configs.size())) {
            resetCopy();
            DropFocus(fcol, frow);
            ParseColDsp(configs[size_t(id - IdLoadFirst)]->m_strColDsp);
            RestoreFocus(fcol, frow);
        } else if (id >= IdDeleteCnfgFirst && id < IdDeleteCnfgFirst + int(configs.size())) {
            // Passes the slot number, since the id gives the place in the sorted list.
            DeleteConfigItem(*m_pCnfgStore, m_strCnfgKey, configs[size_t(id - IdDeleteCnfgFirst)]->m_nNumber);
        }
    }
}

void CRGuiGrid::ShowAddColumnMenu(int x, int y)
{
    if (!m_pRoot)
        return;
    std::unique_ptr<CRGuiMenuItem> menu;
    CRGuiMenuItem* add = CRGuiMenuItem::AddToList(menu, 0, QStringLiteral("Add column to end of grid"), 0);
    add->m_pFirstChild = BuildColumnMenu(IdAddFirst);
    RunAddColumnCommand(m_pRoot->TrackPopupMenu(menu.get(), x, y));
}

void CRGuiGrid::RunAddColumnCommand(int id)
{
    // Ids below 100, such as the 0 of the parent item, fall outside the range and do nothing.
    if (id >= IdAddFirst && id < IdAddFirst + GetColumnCount())
        AppendDisplayedColumn(id - IdAddFirst);
}
