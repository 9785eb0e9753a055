// Worksheet item operations: item nodes, their trees and codes, measurement assignments of
// items, breakdown levels, item users and the recalculation flag.
#include "stores/SbvProjDBMgr.h"

#include "data/DBaseCtr.h"
#include "foundation/CNum.h"
#include "foundation/BidCode.h"
#include "foundation/GuidText.h"
#include "foundation/PrefNames.h"
#include "foundation/StrmTxt.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/itemcalc/SbvItemCalc.h"
#include "model/records/Trace.h"
#include "model/projects/SbvItemNode.h"

#include <QSet>


// Keeps worksheet items as a tree of rows, each naming its parent in ContID, and provides the
// lookups, copies, deletions and recalculation built on that tree. Adding or updating a node
// stores its row first and then has a CSbvItemCalc evaluate its formula. In ItemNode, index 0
// finds a node by its ID, index 1 the children of a parent and index 2 the items with a bid code
// in a project. Several of the tree walks stop loops with a depth limit or a set of IDs already
// seen. ItemUser rows record which items use another item, and the breakdown levels are held in
// m_brkdns, which SaveItemBrkdns reloads.
void CSbvProjDBMgr::WriteItemNode(const CSbvItemNode& node, CRDataRec& record)
{
    Put(record, ItemNode_DataType, ItemDataTypeLetter(node.DataType));
    PutNum(record, ItemNode_Level, node.Level);
    PutFlag(record, ItemNode_DoxAsn, node.DoxAsn);
    PutFlag(record, ItemNode_TraceOvrd, node.TraceOvrd);
    // The description is cut to what DescColumnLength allows for the column's width; a width of 60
    // is assumed when the column is not found.
    const int columnBytes = C(ItemNode_Desc) ? C(ItemNode_Desc)->GetLength() : 60;
    Put(record, ItemNode_Desc, node.Desc.left(node.DescColumnLength(columnBytes)));
    Put(record, ItemNode_BrkdnCode, node.BrkdnCode);
    Put(record, ItemNode_NodeID, node.NodeID);
    Put(record, ItemNode_ContID, node.ContID);
    Put(record, ItemNode_ValidID, node.ValidID);
    Put(record, ItemNode_Value, node.Value);
    PutNum(record, ItemNode_DecPlaces, node.DecPlaces);
    QString trace;
    node.GetTrace().ToStr(trace);
    Put(record, ItemNode_Trace, trace);
    // A base unit of -1 is one without a known index, so its text is written as it stands and an
    // unknown unit survives being read and stored again. A display unit of -1 is stored as empty
    // text.
    Put(record, ItemNode_UomBase, node.UomBase == -1 ? node.UomBaseText : GetUomKey(node.UomBase));
    Put(record, ItemNode_UomDisplay, node.UomDisplay == -1 ? QString() : GetUomKey(node.UomDisplay));
    Put(record, ItemNode_ItemGuid, node.ItemGuid);
    Put(record, ItemNode_StdExtID, node.StdExtID);
    Put(record, ItemNode_DTypNoun, node.DTypNoun);
    Put(record, ItemNode_BidCode, node.BidCode);
    Put(record, ItemNode_ValStatus, node.ValStatus);
    // The project is derived from the node's ID rather than taken from the caller. It has to be
    // right because the bid code lookups search by project and code together.
    Put(record, ItemNode_ProjID, node.NodeID.isEmpty() ? QString() : ProjIdOf(node.NodeID));
    if (node.HasStreamData()) {
        CRStrmStrOut out;
        node.WriteStream(out);
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
    }
}

void CSbvProjDBMgr::ReadItemNode(CSbvItemNode& node)
{
    node.DataType = ItemDataTypeFromLetter(CurText(ItemNode_DataType));
    node.Level = CurInt(ItemNode_Level);
    node.DoxAsn = CurFlag(ItemNode_DoxAsn);
    node.TraceOvrd = CurFlag(ItemNode_TraceOvrd);
    node.Desc = CurText(ItemNode_Desc);
    node.BrkdnCode = CurText(ItemNode_BrkdnCode);
    node.NodeID = CurText(ItemNode_NodeID);
    node.ContID = CurText(ItemNode_ContID);
    node.ValidID = CurText(ItemNode_ValidID);
    node.Value = CurText(ItemNode_Value);
    node.DecPlaces = CurInt(ItemNode_DecPlaces);
    node.SetTraceText(CurText(ItemNode_Trace));
    const QString base = CurText(ItemNode_UomBase);
    node.SetBaseUnit(FindUomByKey(base), base);
    const QString display = CurText(ItemNode_UomDisplay);
    // Empty text means no display unit and becomes -1, the value WriteItemNode turns back into
    // empty text.
    node.UomDisplay = display.isEmpty() ? -1 : FindUomByKey(display);
    node.ItemGuid = CurText(ItemNode_ItemGuid);
    node.StdExtID = CurText(ItemNode_StdExtID);
    node.DTypNoun = CurText(ItemNode_DTypNoun);
    node.BidCode = CurText(ItemNode_BidCode);
    node.ValStatus = CurText(ItemNode_ValStatus);
    // These three have no column here and the stream is read only when there is variable text.
    // Clearing them keeps a node object that is reused for several rows, as in GetItemFullCode,
    // from carrying over the last row's values.
    node.Fmla.clear();
    node.CostBook.clear();
    node.QuoteID.clear();
    const QString var = CurVarText(ItemNode);
    if (!var.isEmpty()) {
        CRStrmStrIn in(var.toUtf8());
        node.ReadStream(in);
    }
}

// The optional copy is the whole current record, the form in which UpdateItemNode takes the old
// row.
void CSbvProjDBMgr::ReadCurItemNode(CSbvItemNode& node, std::unique_ptr<CRDataRec>* copy)
{
    if (copy)
        *copy = T(ItemNode)->GetCurRec();
    ReadItemNode(node);
}

// A null node makes this a test for existence that also leaves the row current, locked if the
// caller asked for it.
int CSbvProjDBMgr::GetItemNode(const QString& nodeId, int lock, CSbvItemNode* node)
{
    if (!SeekKey(ItemNode, 0, {nodeId}, lock))
        return 0;
    if (node)
        ReadItemNode(*node);
    return 1;
}

// Each call uses a calculator of its own, so nothing it has read is carried over to the next edit.
// AddItemNode passes keepUsers as true and UpdateItemNode as false.
void CSbvProjDBMgr::EvalFormula(CSbvItemNode& node, bool keepUsers)
{
    CSbvItemCalc calc(*this);
    calc.EvalFmla(node, keepUsers);
}

int CSbvProjDBMgr::AddItemNode(const QString& projId, CSbvItemNode& node, QString* error)
{
    // The new ID is written straight into the node, and callers such as CopySubtree read it from
    // there after the add.
    if (node.NodeID.isEmpty() && !NewProjItemId(projId, node.NodeID, true)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(projId);
        return 0;
    }
    if (node.ItemGuid.isEmpty())
        node.ItemGuid = NewGuidText();
    std::unique_ptr<CRDataRec> rec = NewClearRec(ItemNode);
    WriteItemNode(node, *rec);
    const int r = T(ItemNode)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, QStringLiteral("Item node \"%1\" already exists").arg(node.NodeID));
        return 0;
    }
    Report(node.NodeID);
    AddGuid(node.ItemGuid, QStringLiteral("I"), node.NodeID);
    // The formula is evaluated once the row exists, because the calculator works through this
    // manager and its tables.
    EvalFormula(node, true);
    return 1;
}

int CSbvProjDBMgr::UpdateItemNode(const CSbvItemNode& node, const CRDataRec* old, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Item has been deleted by another user"),
                             QStringLiteral("Item has been changed by another user"), QString()};
    if (!UpdateRow(ItemNode, {node.NodeID}, [&](CRDataRec& r) { WriteItemNode(node, r); }, old, node.NodeID, texts,
                   error))
        return 0;
    // The evaluation needs a node it can change, and the caller's is const. The caller's object
    // therefore does not show what the evaluation sets; read the node again to see it.
    CSbvItemNode copy(node);
    EvalFormula(copy, false);
    Report(node.NodeID);
    return 1;
}

// Rewrites the Value column alone, under a lock, and leaves the other columns as they are in the
// row. No formula is evaluated here, unlike in UpdateItemNode.
int CSbvProjDBMgr::SetItemNodeValue(const QString& nodeId, const QString& value)
{
    if (!SeekKey(ItemNode, 0, {nodeId}, 1)) {
        T(ItemNode)->Unlock();
        return 0;
    }
    const int r = RewriteCur(ItemNode, [&](CRDataRec& rec) { Put(rec, ItemNode_Value, value); });
    T(ItemNode)->Unlock();
    if (r == DataOk)
        Report(nodeId);
    return 1;
}

int CSbvProjDBMgr::DeleteItemNode(const QString& nodeId, QString& error) { return DeleteItemNodeAt(nodeId, error, 0); }

int CSbvProjDBMgr::DeleteItemNodeAt(const QString& nodeId, QString& error, int depth)
{
    // A loop through several nodes ends at this limit. The failure is passed up through each
    // caller, so no node on that path reaches its own DeleteRow.
    if (depth > kMaxTreeDepth) {
        error = QStringLiteral("Item tree too deep at \"%1\"").arg(nodeId);
        return 0;
    }
    DeleteItemDoxAsns(nodeId);
    // Children go first; one that cannot be deleted keeps this node (and its place) too.
    QStringList childIds;
    ListChildNodeIds(nodeId, childIds);
    // The IDs were gathered before the first delete, so removing rows does not disturb the walk
    // that found them.
    for (const QString& childId : childIds) {
        if (childId == nodeId) {
            error = QStringLiteral("Item node \"%1\" contains itself").arg(nodeId);
            return 0;
        }
        if (!DeleteItemNodeAt(childId, error, depth + 1))
            return 0;
    }
    // Both directions are cleared: the rows in which this node uses other items, then the rows in
    // which others use it.
    DeleteItemUsersByUser(nodeId);
    DeleteItemUsersByItem(nodeId);
    return DeleteRow(ItemNode, {nodeId}, ItemNode_ItemGuid, nodeId, QStringLiteral("Item node already deleted"),
                     "Unable to delete item node (%d)", error);
}

// Deletes the children with all that lies below them and keeps the node itself. It stops at the
// first child that fails and returns how many went before it: if the third of five is refused, the
// result is 2 and the last three stay.
int CSbvProjDBMgr::DeleteChildNodes(const QString& nodeId, QString* error)
{
    QStringList ids;
    ListChildNodeIds(nodeId, ids);
    int n = 0;
    QString message;
    for (const QString& id : ids) {
        // The children start at depth 1, as they would if the delete had begun at their parent.
        if (id == nodeId || !DeleteItemNodeAt(id, message, 1))
            break;
        ++n;
    }
    if (error)
        *error = message;
    return n;
}

int CSbvProjDBMgr::CopyItemSubtree(const QString& projId, const QString& newParentId, const QString& sourceParentId)
{
    return CopySubtree(projId, newParentId, sourceParentId, 0);
}

// Returns the number of nodes copied on all levels. A source with two children, one of them
// holding three leaves, gives 1 + 3 + 1 = 5.
int CSbvProjDBMgr::CopySubtree(const QString& projId, const QString& newParentId, const QString& sourceParentId,
                               int depth)
{
    if (depth > kMaxTreeDepth)
        return 0;
    const int unique = GetBidCodePrefs().WksUnique;
    CSbvItemNodePtrArray children;
    // The children are all in memory before the first copy is added, so new rows cannot turn up in
    // this listing.
    ListChildNodes(sourceParentId, children);
    int n = 0;
    for (auto& child : children) {
        // The source ID is needed after AddItemNode has given the node a new one, to find the
        // children still to be copied.
        const QString oldId = child->NodeID;
        // A copy under its own source would copy itself without end.
        if (oldId == newParentId)
            continue;
        // An empty ID makes AddItemNode assign a fresh one; with the old ID the add would meet the
        // source row as a duplicate.
        child->NodeID.clear();
        child->ContID = newParentId;
        // When the preference asks for unique bid codes, the copy starts without one rather than
        // repeating the code of its source.
        if (unique)
            child->BidCode.clear();
        child->ItemGuid = NewGuidText();
        // A child that cannot be added is passed over with its whole branch, since there is no new
        // parent to hang it on. Its siblings are still copied.
        if (!AddItemNode(projId, *child))
            continue;
        ++n;
        n += CopySubtree(projId, child->NodeID, oldId, depth + 1);
    }
    return n;
}

void CSbvProjDBMgr::ListChildNodes(const QString& nodeId, CSbvItemNodePtrArray& nodes)
{
    WalkRecords(ItemNode, 1, {nodeId}, false, &CSbvProjDBMgr::ReadItemNode, nodes);
}

void CSbvProjDBMgr::ListChildNodeIds(const QString& nodeId, QStringList& ids)
{
    WalkTexts(ItemNode, 1, {nodeId}, false, ItemNode_NodeID, ids);
}

// Counts level by level and leaves out the node itself. With two children, one of which has three
// of its own, the result is 2 for the direct level and 5 for all levels.
int CSbvProjDBMgr::CountChildNodes(const QString& nodeId, bool allLevels)
{
    QStringList level{nodeId};
    // The starting node counts as seen from the outset, so a loop leading back to it neither adds
    // to the count nor keeps the search going.
    QSet<QString> seen{nodeId};
    int n = 0;
    for (int depth = 0; !level.isEmpty() && depth <= kMaxTreeDepth; ++depth) {
        QStringList next;
        for (const QString& id : level)
            ListChildNodeIds(id, next);
        QStringList fresh;
        for (const QString& id : next) {
            if (!seen.contains(id)) {
                seen.insert(id);
                fresh.append(id);
            }
        }
        n += int(fresh.size());
        if (!allLevels)
            break;
        level = fresh;
    }
    return n;
}

// Lists the path from the top node down to the given node, which comes last. The climb ends at
// level 0, at a missing parent or at an ID already visited, so a broken chain gives a shorter
// list.
void CSbvProjDBMgr::ListItemAncestors(const QString& nodeId, CSbvItemNodePtrArray& nodes)
{
    nodes.clear();
    QSet<QString> seen;
    QString id = nodeId;
    while (!seen.contains(id)) {
        seen.insert(id);
        auto node = std::make_unique<CSbvItemNode>();
        if (!GetItemNode(id, 0, node.get()))
            break;
        // The parent ID and the level are taken before the move below leaves the pointer empty.
        id = node->ContID;
        const int level = node->Level;
        nodes.insert(nodes.begin(), std::move(node));
        if (level <= 0)
            break;
    }
}

// Collects container IDs, so the node itself is not in the list but the container of the top node
// is. For C under B under A, with A at level 0 inside P, the result is P, A, B, where
// ListItemAncestors gives the nodes A, B, C.
void CSbvProjDBMgr::ListAncestorIds(const QString& nodeId, QStringList& ids)
{
    ids.clear();
    QSet<QString> seen;
    QString id = nodeId;
    CSbvItemNode node;
    while (!seen.contains(id) && GetItemNode(id, 0, &node)) {
        seen.insert(id);
        ids.prepend(node.ContID);
        if (node.Level <= 0)
            break;
        id = node.ContID;
    }
}

int CSbvProjDBMgr::GetItemParentId(const QString& nodeId, QString& parentId)
{
    if (!SeekKey(ItemNode, 0, {nodeId}, 0))
        return 0;
    parentId = CurText(ItemNode_ContID);
    return 1;
}

// Builds the part of the code that comes from the ancestors; the caller appends the node's own
// BrkdnCode. With parents "01" and "200" and a dot as separator on both levels the result is
// "01.200.", and a node "30" then reads "01.200.30". A node at level 0 has no such part and gives
// empty text.
void CSbvProjDBMgr::GetItemFullCode(const CSbvItemNode& node, QString& code)
{
    code.clear();
    if (node.Level == 0)
        return;
    QSet<QString> seen;
    QString id = node.ContID;
    CSbvItemNode parent;
    while (!seen.contains(id) && GetItemNode(id, 0, &parent)) {
        seen.insert(id);
        QString part = parent.BrkdnCode;
        // The separator belongs to the parent's level and follows that parent's code. An unknown
        // level or a null separator adds nothing.
        const CSbvItemBrkdn* level = GetItemBrkdn(parent.Level);
        if (level && !level->Separator.isNull())
            part += level->Separator;
        code.prepend(part);
        if (parent.Level <= 0)
            break;
        id = parent.ContID;
    }
}

// Letter case is ignored, so "a1" finds "A1", and the first match ends the walk. Without a match
// nodeId keeps its old content.
bool CSbvProjDBMgr::FindChildByCode(const QString& parentId, const QString& code, QString* nodeId)
{
    bool found = false;
    Walk(ItemNode, 1, {parentId}, false, [&] {
        if (CurText(ItemNode_BrkdnCode).compare(code, Qt::CaseInsensitive) != 0)
            return true;
        found = true;
        if (nodeId)
            *nodeId = CurText(ItemNode_NodeID);
        return false;
    });
    return found;
}

std::unique_ptr<CSbvItemNode> CSbvProjDBMgr::FetchChildByCode(const QString& parentId, const QString& code)
{
    QString id;
    if (!FindChildByCode(parentId, code, &id))
        return nullptr;
    auto node = std::make_unique<CSbvItemNode>();
    // The node is read after the walk has ended; if its row has gone by then, the result is null
    // as for an unknown code.
    if (!GetItemNode(id, 0, node.get()))
        return nullptr;
    return node;
}

// The item that carries the code counts as one, so a duplicate needs two rows, and the walk stops
// at the second. The comparison is exact: "a1" and "A1" are no duplicates here, though
// FindChildByCode treats them as the same.
bool CSbvProjDBMgr::IsChildCodeDup(const QString& parentId, const QString& code)
{
    int n = 0;
    Walk(ItemNode, 1, {parentId}, false, [&] {
        if (CurText(ItemNode_BrkdnCode) == code)
            ++n;
        return n < 2;
    });
    return n >= 2;
}

// Gives the first item with this code; ListItemIdsByBidCode is the one to use when the code may
// occur more than once in the project.
bool CSbvProjDBMgr::FindItemByBidCode(const QString& projId, const QString& bidCode, QString& nodeId)
{
    bool found = false;
    Walk(ItemNode, 2, {projId, bidCode}, false, [&] {
        found = true;
        nodeId = CurText(ItemNode_NodeID);
        return false;
    });
    return found;
}

int CSbvProjDBMgr::ListItemIdsByBidCode(const QString& projId, const QString& bidCode, QStringList& ids)
{
    ids.clear();
    Walk(ItemNode, 2, {projId, bidCode}, false, [&] {
        ids.append(CurText(ItemNode_NodeID));
        return true;
    });
    return int(ids.size());
}

// An item is in use when it has a child or a measurement assignment. One row settles either
// question, so both walks stop at the first, and the assignments are looked at only when there is
// no child.
bool CSbvProjDBMgr::IsItemUsed(const QString& nodeId)
{
    bool child = false;
    Walk(ItemNode, 1, {nodeId}, false, [&] {
        child = true;
        return false;
    });
    return child || HasItemDoxAsns(nodeId);
}

// The node's own value and assignments are checked first, so the subtree is searched only when
// both are missing and deep is set. The search ends at the first valued descendant.
bool CSbvProjDBMgr::IsItemValued(const CSbvItemNode& node, bool deep)
{
    if (node.HasValue() || HasItemDoxAsns(node.NodeID))
        return true;
    if (!deep)
        return false;
    QStringList ids;
    ListChildNodeIds(node.NodeID, ids);
    for (const QString& id : ids) {
        if (id != node.NodeID && IsItemIdValued(id, true))
            return true;
    }
    return false;
}

bool CSbvProjDBMgr::IsItemIdValued(const QString& nodeId, bool deep)
{
    CSbvItemNode node;
    return GetItemNode(nodeId, 0, &node) && IsItemValued(node, deep);
}

// A missing item clears the value but leaves dataType untouched, so look at the result before
// using the type.
int CSbvProjDBMgr::GetItemValue(const QString& nodeId, QString& value, int* dataType)
{
    if (!SeekKey(ItemNode, 0, {nodeId}, 0)) {
        value.clear();
        return 0;
    }
    value = CurText(ItemNode_Value);
    if (dataType)
        *dataType = ItemDataTypeFromLetter(CurText(ItemNode_DataType));
    return 1;
}

void CSbvProjDBMgr::CollectSubtreeUsers(const QString& nodeId, QMap<QString, int>& nodes, QMap<QString, int>& users)
{
    CollectUsers(nodeId, nodes, users, 0);
}

// Both maps serve as sets, and the 1 stored in them is no count. The nodes map also marks what has
// been visited, so IDs already in it when the call starts are skipped together with their
// branches.
void CSbvProjDBMgr::CollectUsers(const QString& nodeId, QMap<QString, int>& nodes, QMap<QString, int>& users,
                                 int depth)
{
    if (depth > kMaxTreeDepth || nodes.contains(nodeId))
        return;
    nodes.insert(nodeId, 1);
    QStringList userIds;
    ListItemUserIds(nodeId, userIds);
    for (const QString& u : userIds)
        users.insert(u, 1);
    QStringList children;
    ListChildNodeIds(nodeId, children);
    for (const QString& c : children)
        CollectUsers(c, nodes, users, depth + 1);
}

// Lists the users of the subtree that lie outside it, while the result counts the nodes below
// nodeId, not the users. For a node with two children, used by one of them and by one item
// elsewhere, users holds that one item and the result is 2.
int CSbvProjDBMgr::ListOutsideUsers(const QString& nodeId, QStringList& users)
{
    QMap<QString, int> nodes;
    QMap<QString, int> userMap;
    CollectSubtreeUsers(nodeId, nodes, userMap);
    users.clear();
    for (auto it = userMap.cbegin(); it != userMap.cend(); ++it) {
        if (!nodes.contains(it.key()))
            users.append(it.key());
    }
    return int(nodes.size()) - 1;
}

void CSbvProjDBMgr::LoadItemTree(CSbvItemTree& entry) { LoadItemTreeAt(entry, 0); }

// Fills in the children of an entry whose NodeID is already set. An item that names itself as its
// parent is left out, since it would nest inside itself.
void CSbvProjDBMgr::LoadItemTreeAt(CSbvItemTree& entry, int depth)
{
    if (depth > kMaxTreeDepth)
        return;
    Walk(ItemNode, 1, {entry.NodeID}, false, [&] {
        auto child = std::make_unique<CSbvItemTree>();
        child->Label = CurText(ItemNode_BrkdnCode) + QLatin1Char(' ') + CurText(ItemNode_Desc);
        child->NodeID = CurText(ItemNode_NodeID);
        child->Assignable = CurFlag(ItemNode_DoxAsn);
        if (child->NodeID != entry.NodeID)
            entry.AddChildSorted(std::move(child));
        return true;
    });
    // The deeper levels are loaded after the walk has finished: each of them walks the same table
    // and index, which would move the row this walk stands on.
    for (auto& child : entry.Children)
        LoadItemTreeAt(*child, depth + 1);
}

void CSbvProjDBMgr::RecalcItemTree(const QString& projId)
{
    CSbvItemCalc calc(*this);
    calc.CalcChildren(projId);
    // The flag is reset after the calculation, so it stays set while the values are still being
    // worked out.
    SetProjPref(projId, RProjPref::ItemTreeRecalc, QStringLiteral("0"), false);
}

// The preference is text that is read as a number: "1" means flagged, while "0" or a missing entry
// does not.
bool CSbvProjDBMgr::IsItemTreeRecalcFlagged(const QString& projId)
{
    QString value;
    return GetProjPref(projId, RProjPref::ItemTreeRecalc, value, false) &&
           RTruncToInt(RStrToD(value.toLatin1().constData())) != 0;
}

int CSbvProjDBMgr::RecalcItemTreeIfFlagged(const QString& projId)
{
    if (!IsItemTreeRecalcFlagged(projId))
        return 0;
    RecalcItemTree(projId);
    return 1;
}

// Takes the ID of a record in the project and works out the project from it. The preference is
// written only when the flag is not yet set, which spares a write on repeated calls.
int CSbvProjDBMgr::FlagItemTreeRecalc(const QString& recordId)
{
    const QString projId = ProjIdOf(recordId);
    if (!IsItemTreeRecalcFlagged(projId))
        SetProjPref(projId, RProjPref::ItemTreeRecalc, QStringLiteral("1"), false);
    return 1;
}

int CSbvProjDBMgr::DeleteItemDoxAsns(const QString& nodeId)
{
    return DeleteReported(DoxelAsn, 0, nodeId);
}

bool CSbvProjDBMgr::HasItemDoxAsns(const QString& nodeId)
{
    bool found = false;
    Walk(DoxelAsn, 0, {nodeId}, false, [&] {
        found = true;
        return false;
    });
    return found;
}

void CSbvProjDBMgr::ReadItemBrkdn(CSbvItemBrkdn& level)
{
    level.Level = CurText(ItemBrkdn_Level);
    level.Desc = CurText(ItemBrkdn_Desc);
    level.SetCharTypeText(CurText(ItemBrkdn_CharType));
    level.Length = CurInt(ItemBrkdn_Length);
    level.SetPaddingText(CurText(ItemBrkdn_Padding));
    // Empty text becomes a null character, meaning none. WriteItemBrkdn maps it back, and
    // GetItemFullCode tests for it before adding a separator.
    const QString pad = CurText(ItemBrkdn_PadChar);
    level.PadChar = pad.isEmpty() ? QChar() : pad[0];
    const QString sep = CurText(ItemBrkdn_Separator);
    level.Separator = sep.isEmpty() ? QChar() : sep[0];
}

void CSbvProjDBMgr::WriteItemBrkdn(const CSbvItemBrkdn& level, CRDataRec& record)
{
    Put(record, ItemBrkdn_Level, level.Level);
    Put(record, ItemBrkdn_Desc, level.Desc);
    Put(record, ItemBrkdn_CharType, level.GetCharTypeText());
    PutNum(record, ItemBrkdn_Length, level.Length);
    Put(record, ItemBrkdn_Padding, level.GetPaddingText());
    Put(record, ItemBrkdn_PadChar, level.PadChar.isNull() ? QString() : QString(level.PadChar));
    Put(record, ItemBrkdn_Separator, level.Separator.isNull() ? QString() : QString(level.Separator));
}

void CSbvProjDBMgr::ListItemBrkdns(CSbvItemBrkdnPtrArray& levels)
{
    levels.clear();
    CRDataSrc* t = T(ItemBrkdn);
    for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0)) {
        auto level = std::make_unique<CSbvItemBrkdn>();
        ReadItemBrkdn(*level);
        levels.push_back(std::move(level));
    }
}

void CSbvProjDBMgr::ReloadItemBrkdns() { ListItemBrkdns(m_brkdns); }

// The number is a position in m_brkdns, not a match on the stored Level text, and one out of range
// gives null. The pointer belongs to that array and must not be kept across ReloadItemBrkdns.
const CSbvItemBrkdn* CSbvProjDBMgr::GetItemBrkdn(int level) const
{
    return level >= 0 && level < int(m_brkdns.size()) ? m_brkdns[size_t(level)].get() : nullptr;
}

// Stored rows are overwritten in order, surplus ones deleted and missing ones added. Four rows and
// three levels mean three rewrites and one delete; two rows and three levels mean two rewrites and
// one add.
void CSbvProjDBMgr::SaveItemBrkdns(const CSbvItemBrkdnPtrArray& levels)
{
    CRDataSrc* t = T(ItemBrkdn);
    const size_t n = levels.size();
    // The rows are walked in Level order by key, each found anew, so that a rewrite or a
    // delete never loses the walk's place.
    std::vector<QString> keys;
    for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0))
        keys.push_back(CurText(ItemBrkdn_Level));
    size_t i = 0;
    for (const QString& key : keys) {
        // A row that has gone since the keys were read is passed over. The index has not moved, so
        // its level goes to the next row or is added at the end.
        if (!SeekKey(ItemBrkdn, 0, {key}, 1))
            continue;
        if (i < n) {
            std::unique_ptr<CRDataRec> rec = NewClearRec(ItemBrkdn);
            WriteItemBrkdn(*levels[i], *rec);
            t->Update(*rec, nullptr);
            ++i;
        } else {
            t->DeleteCur();
        }
        t->Unlock();
    }
    for (; i < n; ++i) {
        std::unique_ptr<CRDataRec> rec = NewClearRec(ItemBrkdn);
        WriteItemBrkdn(*levels[i], *rec);
        t->Add(*rec);
    }
    // Pointers handed out earlier by GetItemBrkdn are stale after this reload.
    ReloadItemBrkdns();
}

void CSbvProjDBMgr::ReadItemUser(CSbvItemUser& user)
{
    user.AllFlag = CurFlag(ItemUser_AllFlag);
    user.DoxFlag = CurFlag(ItemUser_DoxFlag);
    user.ValFlag = CurFlag(ItemUser_ValFlag);
    user.UserID = CurText(ItemUser_UserID);
    user.ItemID = CurText(ItemUser_ItemID);
}

// Keeps one row for each pair of item and user. Flags are merged into an existing row: one that
// has DoxFlag and gets a user with only ValFlag ends up with both.
void CSbvProjDBMgr::SetItemUser(const CSbvItemUser& user)
{
    CRDataSrc* t = T(ItemUser);
    if (SeekKey(ItemUser, 0, {user.ItemID, user.UserID}, 1)) {
        // Flags only ever get set here; a formula that stops using a value deletes its rows.
        RewriteCur(ItemUser, [&](CRDataRec& rec) {
            if (user.AllFlag)
                PutFlag(rec, ItemUser_AllFlag, true);
            if (user.DoxFlag)
                PutFlag(rec, ItemUser_DoxFlag, true);
            if (user.ValFlag)
                PutFlag(rec, ItemUser_ValFlag, true);
        });
    } else {
        std::unique_ptr<CRDataRec> rec = NewClearRec(ItemUser);
        Put(*rec, ItemUser_ItemID, user.ItemID);
        Put(*rec, ItemUser_UserID, user.UserID);
        PutFlag(*rec, ItemUser_AllFlag, user.AllFlag);
        PutFlag(*rec, ItemUser_DoxFlag, user.DoxFlag);
        PutFlag(*rec, ItemUser_ValFlag, user.ValFlag);
        t->Add(*rec);
    }
    // One release serves both branches, since the seek asked for a lock whether or not it found
    // the row.
    t->Unlock();
}

void CSbvProjDBMgr::ListItemUsers(const QString& itemId, CSbvItemUserPtrArray& users)
{
    users.clear();
    Walk(ItemUser, 0, {itemId}, false, [&] {
        auto user = std::make_unique<CSbvItemUser>();
        ReadItemUser(*user);
        users.push_back(std::move(user));
        return true;
    });
}

// Adds to the list without clearing it, unlike ListItemUsers, so pass an empty list to get the
// users of one item alone.
void CSbvProjDBMgr::ListItemUserIds(const QString& itemId, QStringList& ids)
{
    Walk(ItemUser, 0, {itemId}, false, [&] {
        ids.append(CurText(ItemUser_UserID));
        return true;
    });
}

// Index 1 is keyed by the user and index 0 starts with the item. DeleteItemNodeAt needs both
// methods to remove a node from either side of the relation.
int CSbvProjDBMgr::DeleteItemUsersByUser(const QString& userId) { return DeleteMatching(ItemUser, 1, {userId}, -1, false); }

int CSbvProjDBMgr::DeleteItemUsersByItem(const QString& itemId) { return DeleteMatching(ItemUser, 0, {itemId}, -1, false); }

// Works on the shared manager, so callers need not hold one; without an open database it does
// nothing.
void RecalcItemFormulas(const QString& nodeId)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!mgr || !mgr->IsOpen())
        return;
    CSbvItemCalc calc(*mgr);
    calc.CalcItem(nodeId);
}

void RecalcItemsFormulas(const QStringList& nodeIds)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!mgr || !mgr->IsOpen())
        return;
    // One calculator: the measurements the items share are read once.
    CSbvItemCalc calc(*mgr);
    for (const QString& id : nodeIds)
        calc.CalcItem(id);
}
