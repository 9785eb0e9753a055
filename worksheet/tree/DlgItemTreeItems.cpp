// The quantity worksheet's item commands: adding and cloning items through Item Properties,
// editing an item's properties or trace, deleting rows, the decimal places and the type combo,
// and the rows' codes (expanding, collapsing, hiding or showing the measurements below a row).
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
#include "worksheet/tree/ToolGlyph.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

using itemtree::Db;
using itemtree::kDeleted;
using itemtree::Say;

// Adds an item under the record's row, or a clone when a source is given. The dialog edits a local
// item; only after OK is it stored, calculated, read back and given a row. Cancelling or a failed
// store leaves the database and the rows as they were.
void CDlgItemTree::AddItem(int parentRecord, const CSbvItemNode* source)
{
    CRGTNodeItem* parent = ItemAt(parentRecord);
    CSbvProjDBMgr* db = Db();
    if (!parent || !db)
        return;
    // A negative deepest level means no limit. With a limit of 3, a parent on level 2 can take a
    // child, while one on level 3 returns here without a message.
    const int deepest = DeepestLevel();
    if (deepest >= 0 && parent->m_nLevel >= deepest)
        return;
    auto item = std::make_unique<CSbvItemNode>();
    if (source) {
        *item = *source;
        // The copy must not pass for its source, so its ID, GUID and calculated value go. The bid
        // code goes too when the preferences want it unique.
        item->NodeID.clear();
        item->Value.clear();
        item->ItemGuid.clear();
        if (GetBidCodePrefs().WksUnique)
            item->BidCode.clear();
    }
    item->Level = parent->m_nLevel + 1;
    item->ContID = parent->GetNodeId();
    CDlgItemProp dlg(m_projId, *item, this);
    if (source)
        dlg.SetCloning(source->NodeID);
    // The flag covers just the time the dialog runs and is cleared before the answer is looked at,
    // so no early return below can leave it set.
    m_modalOpen = true;
    const int answer = dlg.exec();
    m_modalOpen = false;
    if (answer != QDialog::Accepted) {
        m_root->setFocus();
        return;
    }
    *item = dlg.GetItem();
    QString error;
    if (!db->AddItemNode(m_projId, *item, &error)) {
        Say(error, this);
        m_root->setFocus();
        return;
    }
    CSbvItemCalc calc(*db);
    // The members are copied before calculating, so that CalcSubtree covers them too. Without
    // members only the item itself is calculated.
    if (source && dlg.CloneMembers()) {
        db->CopyItemSubtree(m_projId, item->NodeID, source->NodeID);
        calc.CalcSubtree(item->NodeID);
    } else {
        calc.CalcItem(item->NodeID);
    }
    // The calculation was given only the ID, so this copy does not have its result yet. Reading
    // the item again gives the new row the stored value.
    db->GetItemNode(item->NodeID, 0, item.get());
    GetItemTreeHooks().itemsChanged();
    // The ID is kept here because the item is moved into its row below, and the focus call still
    // needs it.
    const QString newId = item->NodeID;
    parentRecord = FindItemRecord(parent->GetNodeId());
    // An open parent takes just the one row at its sorted place. A closed one is expanded instead,
    // which brings in its children, the new item among them.
    if (m_recMgr->GetNode(parentRecord)->IsExpanded())
        m_recMgr->InsertChildSorted(parentRecord, std::make_unique<CRGTNodeItem>(*this, std::move(item)));
    else
        Expand(parentRecord);
    ItemAt(parentRecord)->m_bHasChildren = 1;
    Relayout();
    FocusRecord(FindItemRecord(newId));
    m_root->setFocus();
}

// Works one level of the import at a time and calls itself for items that already have a row. The
// result counts inserted rows only: marking a closed row as having children still returns false.
bool CDlgItemTree::InsertImported(const CSbvItemNodeLink& link,
                                  const std::function<int(const CSbvItemNodeLink&)>& stateOf, int record)
{
    // The link states of an import: 0 and 4 stay out, 3 the project has already.
    constexpr int kExists = 3;
    constexpr int kOffKids = 4;
    CRGTNodeItem* row = ItemAt(record);
    CSbvProjDBMgr* db = Db();
    if (!row || !db)
        return false;
    bool inserted = false;
    for (const auto& child : link.Children()) {
        const CSbvItemNode* node = child->GetNode();
        const int state = stateOf(*child);
        // An item whose addition failed has no NodeID.
        if (!node || node->NodeID.isEmpty() || state == 0 || state == kOffKids)
            continue;
        if (state == kExists) {
            // An item the project had already needs no second row, but its own children may be
            // new, so the walk goes on below it. When it has no row here, it is treated like an
            // added one.
            if (const int shown = FindChildRecord(record, node->NodeID); shown >= 0) {
                if (!child->Children().empty())
                    inserted = InsertImported(*child, stateOf, shown) || inserted;
                continue;
            }
        }
        // A closed row only learns that it has children. Inserting below it would show rows under
        // a row that is still closed.
        if (!row->IsExpanded()) {
            row->m_bHasChildren = 1;
            continue;
        }
        auto item = std::make_unique<CSbvItemNode>();
        // The row is built from the database and not from the import's node, so it shows what was
        // stored. An item that cannot be read is passed over.
        if (!db->GetItemNode(node->NodeID, 0, item.get()))
            continue;
        m_recMgr->InsertChildSorted(record, std::make_unique<CRGTNodeItem>(*this, std::move(item)));
        row->m_bHasChildren = 1;
        inserted = true;
    }
    return inserted;
}

int CDlgItemTree::FindChildRecord(int record, const QString& nodeId) const
{
    // The rows below an item follow it directly with higher levels, so the first row on the same
    // or a lower level ends the search. For a record on level 1 followed by levels 2, 3, 2 and 1,
    // the two rows on level 2 are compared and the last row stops the loop. The record must be a
    // valid one.
    const int level = m_recMgr->GetNode(record)->m_nLevel;
    for (int i = record + 1; i < m_recMgr->GetRecordCount() && m_recMgr->GetNode(i)->m_nLevel > level; ++i) {
        const CRGTNodeItem* item = ItemAt(i);
        if (item && item->m_nLevel == level + 1 && item->GetNodeId() == nodeId)
            return i;
    }
    return -1;
}

// Callers must return at once on false: the message has been shown by then and a refill is on its
// way. A project store that is not open takes the same path as a deleted item.
bool CDlgItemTree::ReadItem(const QString& nodeId, CSbvItemNode& item)
{
    CSbvProjDBMgr* db = Db();
    if (db && db->GetItemNode(nodeId, 0, &item))
        return true;
    // Another user deleted it meanwhile: said, then the rows follow the database.
    Say(QLatin1String(kDeleted), this);
    m_root->setFocus();
    // The refill waits for the event loop, so it runs after the caller has returned and not while
    // it still works with its row. If the window is gone by then, nothing happens.
    QTimer::singleShot(0, this, [self = QPointer<CDlgItemTree>(this)] {
        if (self)
            self->Fill();
    });
    return false;
}

void CDlgItemTree::PassTraceOn(const CSbvItemNode& item)
{
    CSbvProjDBMgr* db = Db();
    CRTrace trace;
    // The drawing is told only when the item overrides and at least one measurement's trace was
    // changed. The empty ID stands for no single measurement. Callers store the item first and
    // then come here.
    if (db && item.GetOverrideTrace(trace) && db->SetItemDoxTraces(item.NodeID, trace) > 0) {
        if (const auto& changed = GetDoxEdHooks().doxChanged)
            changed(this, QString(), false);
    }
}

// Edits the item as stored now, not as the row shows it. The project row has no properties to edit
// here and is left out.
void CDlgItemTree::EditProps(int record)
{
    CRGTNodeItem* row = ItemAt(record);
    CSbvProjDBMgr* db = Db();
    if (!row || row->IsProject() || !db)
        return;
    CSbvItemNode item;
    std::unique_ptr<CRDataRec> old;
    if (!ReadItem(row->GetNodeId(), item))
        return;
    // Read before the dialog opens, so the update below is given the record as it was when the
    // editing began, not as it is after OK.
    db->ReadCurItemNode(item, &old);
    CDlgItemProp dlg(m_projId, item, this);
    m_modalOpen = true;
    const int answer = dlg.exec();
    m_modalOpen = false;
    if (answer != QDialog::Accepted) {
        m_root->setFocus();
        return;
    }
    const CSbvItemNode& edited = dlg.GetItem();
    // Compared with the item as it was before the dialog. Switching the override flag counts as a
    // change even when the trace itself is the same.
    const bool traceChanged = !edited.GetTrace().IsSame(item.GetTrace(), true) || edited.TraceOvrd != item.TraceOvrd;
    QString error;
    if (!db->UpdateItemNode(edited, old.get(), error)) {
        Say(error, this);
        m_root->setFocus();
        return;
    }
    // The value and the measurements' traces are brought up to date before Rebuild, since Rebuild
    // reads the rows again and would otherwise show the old state.
    CSbvItemCalc(*db).CalcItem(edited.NodeID);
    if (traceChanged)
        PassTraceOn(edited);
    Rebuild();
    GetItemTreeHooks().itemsChanged();
    m_root->setFocus();
}

void CDlgItemTree::EditTrace(int record)
{
    CRGTNodeItem* row = ItemAt(record);
    CSbvProjDBMgr* db = Db();
    if (!row || row->IsProject() || !db)
        return;
    CSbvItemNode item;
    if (!ReadItem(row->GetNodeId(), item))
        return;
    CDlgTrace dlg(2, this);
    dlg.SetTrace(&item.GetTrace());
    dlg.SetTitle(QString::asprintf("%s Trace Edit", item.Desc.toUtf8().constData()));
    m_modalOpen = true;
    const int answer = dlg.exec();
    m_modalOpen = false;
    if (answer == QDialog::Accepted) {
        // The dialog's trace goes into the item only after OK, and the rest of the record is
        // stored as it was read.
        item.GetTrace().Copy(dlg.GetTrace());
        QString error;
        if (!db->UpdateItemNode(item, nullptr, error)) {
            Say(error, this);
        } else {
            // No comparison with the old trace is made here as in EditProps. PassTraceOn itself
            // does nothing for an item that does not override.
            PassTraceOn(item);
            Rebuild();
        }
    }
    m_root->setFocus();
}

void CDlgItemTree::DeleteRecord(int record, bool shift)
{
    CSbvProjDBMgr* db = Db();
    // Record 0 is the project row and -1 means no row, so neither can be deleted.
    if (record <= 0 || !db)
        return;
    CRGridTreeNode* node = m_recMgr->GetNode(record);
    if (auto* dox = dynamic_cast<CRGTNodeDox*>(node)) {
        // Both IDs are copied first, because the row and its assignment may be gone once the hook
        // has run. A measurement row is only unassigned from its item, without a question.
        const QString doxId = dox->GetDoxId();
        const QString itemId = dox->GetAsn().NodeID;
        // The broadcast takes the row away and recomputes the item.
        GetItemTreeHooks().unassignDox(doxId, itemId);
        // If the row is still there after the hook, it is taken away directly.
        if (!FindDoxRecords(doxId, itemId).empty())
            OnDoxUnassigned(itemId, doxId);
        m_root->setFocus();
        return;
    }
    auto* row = dynamic_cast<CRGTNodeItem*>(node);
    QString message;
    // CanDelete gives the reason for a refusal. With no reason given, nothing is deleted and
    // nothing is said.
    if (!row || !row->CanDelete(message)) {
        if (!message.isEmpty())
            Say(message, this);
        return;
    }
    const QString id = row->GetNodeId();
    const int members = db->CountChildNodes(id, true);
    // The items whose formulas use this one are collected while it still exists. They are counted
    // in the question and recalculated after the deletion.
    QStringList users;
    db->ListItemUserIds(id, users);
    int answer = IDYES;
    // Shift skips the question only for an item without members that no formula uses. With 3
    // members and 2 formulas the question gets both extra lines, whether Shift is held or not.
    if (members > 0 || !users.isEmpty() || !shift) {
        QString question = QString::asprintf("Are you sure you want to delete item \"%s\"",
                                             row->GetItem()->BrkdnCode.toUtf8().constData());
        if (members > 0)
            question += QString::asprintf("\n and its %d member items", members);
        if (!users.isEmpty())
            question += QString::asprintf("\n INVALIDATING %d remaining formulas", int(users.size()));
        question += QLatin1Char('?');
        answer = RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this);
    }
    if (answer != IDYES) {
        m_root->setFocus();
        return;
    }
    // The assignments have to be listed before the item goes, as they are looked up by its ID. The
    // drawing is then told about each of these measurements.
    QStringList doxIds;
    db->ListItemDoxIds(id, doxIds);
    QString error;
    if (!db->DeleteItemNode(id, error)) {
        Say(error, this);
        m_root->setFocus();
        return;
    }
    RecalcItemsFormulas(users);
    for (const QString& doxId : doxIds) {
        if (const auto& changed = GetDoxEdHooks().doxChanged)
            changed(this, doxId, false);
    }
    m_recMgr->RemoveNode(record);
    Rebuild();
    // The record number now belongs to the row that moved up. After deleting the last of 10 rows,
    // record 9, the highest one left is 8, and min picks that.
    FocusRecord(std::min(record, m_recMgr->GetRecordCount() - 1));
    Announce(false);
    GetItemTreeHooks().itemsChanged();
    m_root->setFocus();
}

void CDlgItemTree::ChangeDecimals(int step)
{
    CRGTNodeItem* row = ItemAt(GetFocusRecord());
    CSbvProjDBMgr* db = Db();
    if (!row || !row->GetItem() || !db)
        return;
    CSbvItemNode item(*row->GetItem());
    // Places run from 0 to 9, and a step beyond either end changes nothing.
    const int places = item.DecPlaces + step;
    if (places < 0 || places > 9)
        return;
    item.DecPlaces = places;
    // Fewer places can be had by formatting the stored value again. An empty value or one starting
    // with "#" is not a number to format and stays as it is.
    if (step < 0 && !item.Value.isEmpty() && !item.Value.startsWith(QLatin1Char('#')))
        item.Value = item.FormatValue(item.Value.toDouble());
    QString error;
    if (!db->UpdateItemNode(item, nullptr, error)) {
        Say(error, this);
        return;
    }
    // More places need a new calculation, because the stored text has lost the digits: 12.35
    // cannot tell what its third decimal was.
    if (step > 0)
        CSbvItemCalc(*db).CalcItem(item.NodeID);
    Rebuild();
}

void CDlgItemTree::RefreshTypeCombo()
{
    if (m_fmlaBar->IsEditing())
        return;
    // Clearing and filling the combo moves its current index. ChangeType returns while this flag
    // is set, so filling is not taken for a choice by the user.
    m_fillingType = true;
    m_typeCombo->clear();
    CRGridTreeNode* node = GetFocusRecord() >= 0 ? m_recMgr->GetNode(GetFocusRecord()) : nullptr;
    auto* item = dynamic_cast<CRGTNodeItem*>(node);
    const CSbvItemNode* data = item ? item->GetItem() : nullptr;
    if (data) {
        FillItemTypeCombo(*m_typeCombo, false, data->StdExtID);
        SelectItemTypeInCombo(*m_typeCombo, data->DataType, data->DTypNoun);
    } else if (auto* dox = dynamic_cast<CRGTNodeDox*>(node)) {
        // A measurement's row shows the type that matches its trace, for information only: the
        // combo is disabled below because there is no item data.
        FillItemTypeCombo(*m_typeCombo, false, QString());
        const CRTrace* trace = dox->GetDox() ? dox->GetDox()->GetTrace() : nullptr;
        // Indexed by the trace's kind, so kind 3 gives ItemTypeLength. Without a trace, or with a
        // kind outside 0 to 4, nothing is selected.
        static const int kByKind[] = {ItemTypeNone, ItemTypeArea, ItemTypeCount, ItemTypeLength, ItemTypePerim};
        const int kind = trace ? trace->GetKind() : -1;
        m_typeCombo->setCurrentIndex(kind >= 0 && kind <= 4 ? m_typeCombo->findData(kByKind[kind]) : -1);
    }
    m_typeCombo->setEnabled(data != nullptr);
    m_fillingType = false;
    RefreshFmlaBar();
}

void CDlgItemTree::RefreshFmlaBar()
{
    if (m_fmlaBar->IsEditing())
        return;
    CRGTNodeItem* item = ItemAt(GetFocusRecord());
    const CSbvItemNode* data = item ? item->GetItem() : nullptr;
    // Only formula items are loaded. For any other row the bar gets null, which empties it and
    // makes it read-only.
    m_fmlaBar->LoadItem(data && data->DataType == ItemTypeFormula ? data : nullptr, m_projId);
}

void CDlgItemTree::ChangeType(int index)
{
    CRGTNodeItem* row = ItemAt(GetFocusRecord());
    CSbvProjDBMgr* db = Db();
    // The filling flag keeps out changes made by RefreshTypeCombo, and a negative index means that
    // nothing is selected.
    if (m_fillingType || !row || !row->GetItem() || !db || index < 0)
        return;
    const int type = m_typeCombo->itemData(index).toInt();
    // Several entries can share the type ItemTypeExtVar, so the entry's text tells them apart. For
    // other types the noun is empty, which also clears an old one.
    const QString noun = type == ItemTypeExtVar ? m_typeCombo->itemText(index) : QString();
    CSbvItemNode item;
    if (!ReadItem(row->GetNodeId(), item))
        return;
    // Choosing the type the item has already must not reach the lines below, which would wipe its
    // formula and value.
    if (item.DataType == type && item.DTypNoun == noun)
        return;
    item.DataType = type;
    item.DTypNoun = noun;
    item.Fmla.clear();
    item.Value.clear();
    QString error;
    if (!db->UpdateItemNode(item, nullptr, error)) {
        Say(error, this);
        return;
    }
    CSbvItemCalc(*db).CalcItem(item.NodeID);
    Rebuild();
    RefreshTypeCombo();
}

void CDlgItemTree::OnFmlaEditDone(bool committed)
{
    // A cancelled edit stored nothing, so the rows need no new reading. The bar has ended its
    // editing before calling, since RefreshTypeCombo does nothing while it edits.
    if (committed) {
        Rebuild();
        GetItemTreeHooks().itemsChanged();
    }
    RefreshTypeCombo();
    m_root->setFocus();
    UpdateCommands();
}

void CDlgItemTree::ExpandBelow(int record, bool allLevels)
{
    CRGridTreeNode* top = m_recMgr->GetNode(record);
    const int level = top->m_nLevel;
    if (!top->IsExpanded())
        Expand(record);
    // The record count is read anew on each turn because Expand adds rows. With all levels wanted,
    // the rows just added are visited next and opened in their turn, down to the deepest.
    for (int i = record + 1; i < m_recMgr->GetRecordCount() && m_recMgr->GetNode(i)->m_nLevel > level; ++i) {
        CRGTNodeItem* item = ItemAt(i);
        if (item && !item->IsExpanded() && item->HasChildren() && (allLevels || item->m_nLevel == level + 1))
            Expand(i);
    }
}

void CDlgItemTree::CollapseBelow(int record)
{
    const int level = m_recMgr->GetNode(record)->m_nLevel;
    // Goes from the bottom up, so inner rows close before the rows that hold them. A collapse
    // takes rows away, so an index can lie past the new end and is then passed over. The record's
    // own row stays open.
    for (int i = m_recMgr->GetRecordCount() - 1; i > record; --i) {
        if (i >= m_recMgr->GetRecordCount())
            continue;
        CRGTNodeItem* item = ItemAt(i);
        if (item && item->IsExpanded() && item->m_nLevel > level && m_recMgr->FindParentIndex(i) >= record)
            Collapse(i);
    }
}

void CDlgItemTree::SetDoxsHidden(int record, bool hide)
{
    CRGTNodeItem* item = ItemAt(record);
    if (!item || item->IsProject())
        return;
    // The row's flag and the set of IDs are changed together. The set answers IsDoxHidden, so the
    // choice does not depend on this row object.
    item->m_bHidden = hide ? 1 : 0;
    if (hide)
        m_hidden.insert(item->GetNodeId());
    else
        m_hidden.remove(item->GetNodeId());
    if (!item->IsExpanded())
        return;
    if (hide) {
        // Backwards, because removing a row shifts those after it. The parent test spares the
        // measurements of items further down.
        for (int i = m_recMgr->GetRecordCount() - 1; i > record; --i) {
            auto* dox = dynamic_cast<CRGTNodeDox*>(m_recMgr->GetNode(i));
            if (dox && dox->m_pParent == item)
                m_recMgr->RemoveNode(i);
        }
    } else if (CSbvProjDBMgr* db = Db()) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db->ListItemDoxAsns(item->GetNodeId(), asns);
        for (auto& asn : asns) {
            // Measurements that already have a row under this item are left alone, so showing
            // twice makes no duplicates.
            if (FindDoxRecords(asn->DoxelID, item->GetNodeId()).empty())
                m_recMgr->InsertChildSorted(record, std::make_unique<CRGTNodeDox>(*this, std::move(asn)));
        }
    }
}

void CDlgItemTree::HideBelow(int record, bool hide, bool allLevels)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int level = m_recMgr->GetNode(record)->m_nLevel;
    // Walk by node: showing inserts rows.
    std::vector<CRGTNodeItem*> rows;
    for (int i = record + 1; i < m_recMgr->GetRecordCount() && m_recMgr->GetNode(i)->m_nLevel > level; ++i) {
        CRGTNodeItem* item = ItemAt(i);
        // Rows already in the wanted state are left out, so they are neither read again nor
        // opened.
        if (item && (allLevels || item->m_nLevel == level + 1) && (item->m_bHidden != 0) != hide)
            rows.push_back(item);
    }
    for (CRGTNodeItem* item : rows) {
        // Showing one item's measurements pushes later rows down, so each record number is looked
        // up just before it is used.
        const int at = m_recMgr->FindNode(item);
        SetDoxsHidden(at, hide);
        // A closed item without child items is opened, as its measurements would stay out of sight
        // otherwise. One with child items stays closed.
        if (!hide && !item->IsExpanded()) {
            CSbvItemNodePtrArray children;
            if (CSbvProjDBMgr* db = Db())
                db->ListChildNodes(item->GetNodeId(), children);
            if (children.empty())
                Expand(at);
        }
    }
    QApplication::restoreOverrideCursor();
}

void CDlgItemTree::OpenWithDoxs(int record)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    QMap<QString, int> used;
    db->MarkItemsWithDoxes(m_projId, used, true);
    const int level = m_recMgr->GetNode(record)->m_nLevel;
    // The starting row is let in by its index, as its level is not above itself. Rows added by
    // Expand are visited too, so a deep item is reached only if the rows above it are open or get
    // opened here.
    for (int i = record; i < m_recMgr->GetRecordCount() && (i == record || m_recMgr->GetNode(i)->m_nLevel > level); ++i) {
        CRGTNodeItem* item = ItemAt(i);
        if (item && !item->IsExpanded() && (item->IsProject() || used.contains(item->GetNodeId())))
            Expand(i);
    }
}

void CDlgItemTree::RunRowCode(int code, int record)
{
    if (record < 0 || record >= m_recMgr->GetRecordCount())
        return;
    switch (code) {
    // These go through RunCommand, which works on the focused row and refuses a disabled command,
    // so the row must get the focus first.
    case RWksCode::AddItem: FocusRecord(record); RunCommand(CmdAdd); return;
    case RWksCode::DeleteItem: FocusRecord(record); RunCommand(CmdDelete); return;
    case RWksCode::CloneItem: FocusRecord(record); RunCommand(CmdClone); return;
    case RWksCode::ItemProps: FocusRecord(record); RunCommand(CmdProps); return;
    case RWksCode::TraceEdit: EditTrace(record); return;
    case RWksCode::HideDoxs:
        // Works as a switch: hidden measurements are shown and shown ones hidden. Codes that end
        // in "break" reach the Relayout at the bottom, the others return.
        if (CRGTNodeItem* item = ItemAt(record))
            SetDoxsHidden(record, !item->m_bHidden);
        break;
    case RWksCode::OpenNext: ExpandBelow(record, false); break;
    case RWksCode::OpenAll: ExpandBelow(record, true); break;
    case RWksCode::CloseAll: CollapseBelow(record); break;
    case RWksCode::HideNext: HideBelow(record, true, false); break;
    case RWksCode::HideAll: HideBelow(record, true, true); break;
    case RWksCode::ShowNext: HideBelow(record, false, false); break;
    case RWksCode::ShowAll: HideBelow(record, false, true); break;
    case RWksCode::OpenWithDoxs: OpenWithDoxs(record); break;
    case RWksCode::PickReply: {
        CRGTNodeItem* item = ItemAt(record);
        // An edit still open in the grid must be able to end before the item is handed over.
        if (item && !item->IsProject() && m_root->CanLeave())
            GetItemTreeHooks().replyQty(item->GetNodeId());
        return;
    }
    case RWksCode::SaveBranch:
    case RWksCode::ImportTmplt:
    case RWksCode::PasteItems:
    case RWksCode::ImportCs:
    case RWksCode::SaveProjCs: {
        const auto& exchange = GetItemTreeHooks().exchange;
        CRGTNodeItem* item = ItemAt(record);
        // An import gives the added items their rows itself.
        if (exchange && item && m_root->CanLeave())
            exchange(*this, code, item->GetNodeId());
        return;
    }
    case RWksCode::Rebuild: Rebuild(); return;
    default: return;
    }
    // Reached after codes that only open, close, hide or show rows.
    Relayout();
}
