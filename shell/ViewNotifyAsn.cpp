// Assigning measurements to worksheet items and taking assignments back, and the gate on
// recomputing items while the worksheet is hidden.
#include "shell/ViewNotify.h"

#include "stores/SbvProjDBMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/DwgViewWnd.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"

namespace {

// Gives null both when there is no manager and when there is one whose database is closed, so
// callers need to test only the pointer.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// An unfilled slot counts as a hidden worksheet. The slot has to be tested before it is called.
bool IsItemTreeShown()
{
    const auto& shown = GetViewCompanions().itemTreeShown;
    return shown && shown();
}

// A shown worksheet permits recomputing whatever the flag says; a hidden one permits it only while
// the project has no full recalculation flagged. Without an open database the answer is no. The ID
// may be an item's or, from RecalcProjItems, the project's own.
bool MayRecalc(const QString& id)
{
    CSbvProjDBMgr* db = OpenDb();
    return db && (IsItemTreeShown() || !db->IsItemTreeRecalcFlagged(ProjIdOf(id)));
}

QString ItemText(const CSbvItemNode& node) { return node.Desc.isEmpty() ? node.BrkdnCode : node.Desc; }

// Falls back to the bare ID when the extension is unknown or has no description, so the warning
// can still name it.
QString ExtName(const QString& extId)
{
    const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(extId);
    return std && !std->Desc.isEmpty() ? std->Desc : extId;
}

bool SameExt(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Empty when there is no document or no drawing window; the assignment is then stored with an
// empty view text.
QString ActiveViewText()
{
    CSorbelDoc* doc = GetSorbelDoc();
    RDwgViewWnd* wnd = doc ? doc->GetView().GetDwgWnd() : nullptr;
    return wnd ? wnd->GetViewText(true) : QString();
}

// Yes when the measurement may go to the item although their extensions differ.
bool ConfirmExtensions(CSbvProjDBMgr& db, const CSbvItemNode& item, const CSbvDox& dox)
{
    const CRTrace* trace = dox.GetTrace();
    // A measurement without a trace has no extension that could differ, so it passes without a
    // question.
    if (!dox.HasTrace() || !trace)
        return true;
    // The UTF-8 copies are kept in named arrays because asprintf takes plain char pointers, which
    // must stay valid until the question is formatted.
    const QByteArray itemText = ItemText(item).toUtf8();
    const QByteArray itemExt = ExtName(item.StdExtID).toUtf8();
    const QByteArray doxText = (dox.GetDesc().isEmpty() ? trace->Desc : dox.GetDesc()).toUtf8();
    QString question;
    // An item with TraceOvrd set hands its own trace to the measurement in AssignDox, so the
    // measurement's present extension does not matter here. What can clash is another item that
    // already holds the measurement under a different extension.
    if (item.TraceOvrd) {
        QStringList others;
        db.ListDoxAsnNodeIds(dox.GetOwnID(), &others);
        for (const QString& otherId : others) {
            CSbvItemNode other;
            // Skips items that can't be read, have no extension or share this one in any letter
            // case. For an item using "A" and others using "a", none and "B", only the "B" item
            // raises the question.
            if (!db.GetItemNode(otherId, 0, &other) || other.StdExtID.isEmpty() || SameExt(other.StdExtID, item.StdExtID))
                continue;
            question = QString::asprintf(
                "WARNING, worksheet item \"%s\" uses extension \"%s\",\nand trace assignment IS enabled.\n\n"
                "Measurement \"%s\" is already assigned to\nitem \"%s\" using extension \"%s\".\n\n"
                "Do you still want to assign the measurement?",
                itemText.constData(), itemExt.constData(), doxText.constData(), ItemText(other).toUtf8().constData(),
                ExtName(other.StdExtID).toUtf8().constData());
            // The first clash is enough: the user is asked once, however many other items differ.
            break;
        }
    } else if (!SameExt(trace->GetExtID(), item.StdExtID)) {
        question = QString::asprintf(
            "WARNING, worksheet item \"%s\" uses extension \"%s\",\nmeasurement \"%s\" does not\n"
            "and trace assignment is NOT enabled.\n\nDo you still want to assign the measurement?",
            itemText.constData(), itemExt.constData(), doxText.constData());
    }
    // An empty question means no clash was found, and the message box is then never opened.
    return question.isEmpty() || RMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The drawing of an assigned or unassigned measurement counts its assignments again.
void RecountDwgOf(CSbvProjDBMgr& db, const QString& doxId)
{
    QString docId;
    if (db.GetDoxDocId(doxId, docId) && !docId.isEmpty())
        CSbvViewNotify::OnDoxListChanged(docId);
}

}  // namespace

bool CSbvViewNotify::AssignDoxToCurItem(const QString& doxId)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    // The manager's permission and a current item are both needed before its item ID is used; a
    // refusal here is silent.
    if (!mgr || !mgr->CanAssignTo(doxId) || !mgr->HasCurItem())
        return false;
    // Both -1 values are the "none" cases: no unit is shown, and the worksheet finds the item's
    // row by its ID.
    return AssignDox(doxId, mgr->GetCurItemId(), -1, -1);
}

// Everything that can refuse, including the extension question, comes before AddDoxAsn, so an
// early return leaves no row behind. Only after the row is stored are the trace passed on and the
// windows told.
bool AssignDox(const QString& doxId, const QString& itemId, int unit, int row)
{
    const RViewCompanions& windows = GetViewCompanions();
    const QString view = ActiveViewText();
    if (doxId.isEmpty()) {
        RMessageBox(QStringLiteral("Internal error: Doxel not added before assignment"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CSbvProjDBMgr* db = OpenDb();
    CSbvItemNode item;
    if (!db || !db->GetItemNode(itemId, 0, &item)) {
        RMessageBox(QStringLiteral("Item deleted by another user"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const bool passTrace = item.TraceOvrd != 0;
    std::unique_ptr<CSbvDox> dox;
    if (!item.StdExtID.isEmpty() || passTrace)
        dox = db->LoadDox(doxId, 0, 3);
    // The comparison needs both a loaded measurement and an extension on the item; without either
    // the assignment goes on unasked.
    if (dox && !item.StdExtID.isEmpty() && !ConfirmExtensions(*db, item, *dox))
        return false;
    QString error;
    if (!db->AddDoxAsn(CSbvDoxAsn(itemId, doxId, view, unit), error)) {
        RMessageBox(error.isEmpty() ? QStringLiteral("Server not responding") : error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The item passes its trace on, except to a measurement that keeps its own.
    if (passTrace)
        db->SetDoxTrace(doxId, item.GetTrace(), true);
    // Must follow the trace change, since the open drawing reads the measurement again from the
    // database. The null origin keeps that reload from being skipped, and true recomputes the
    // items it is assigned to, now including this one.
    NotifyDoxChanged(nullptr, doxId, true);
    if (windows.itemTreeAddAsn)
        windows.itemTreeAddAsn(itemId, doxId, row);
    if (windows.doxListSelect)
        windows.doxListSelect(doxId);
    RecountDwgOf(*db, doxId);
    return true;
}

void UnassignDox(const QString& doxId, const QString& itemId)
{
    CSbvProjDBMgr* db = OpenDb();
    if (!db)
        return;
    // An assignment that is gone already ("Assignment already deleted") needs no message.
    QString error;
    // The result is not checked: the steps below run even when nothing was deleted, so a stale row
    // still leaves the worksheet.
    db->DeleteDoxAsn(itemId, doxId, error);
    // The item is recomputed by its own ID because, once unassigned, it can no longer be reached
    // through the measurement's assignments.
    RecalcItem(itemId);
    const RViewCompanions& windows = GetViewCompanions();
    if (windows.itemTreeRemoveAsn)
        windows.itemTreeRemoveAsn(itemId, doxId);
    if (windows.doxListSelect)
        windows.doxListSelect(doxId);
    RecountDwgOf(*db, doxId);
}

void RecalcItemsForDoxes(const QStringList& itemIds)
{
    // The empty test guards front(). Only the first ID is checked against the pending
    // recalculation, so the list should hold items of one project.
    if (!itemIds.isEmpty() && MayRecalc(itemIds.front()))
        RecalcItemsFormulas(itemIds);
}

void RecalcItem(const QString& itemId)
{
    if (MayRecalc(itemId))
        RecalcItemFormulas(itemId);
}

void RecalcProjItems(const QString& projId)
{
    if (MayRecalc(projId))
        CSbvProjDBMgr::Get()->RecalcItemTree(projId);
}
