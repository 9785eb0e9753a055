// Where a standard extension is still used (measurements and worksheet items of every
// project), and the rewrite of a project's takeoffs once their extension templates changed.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/Progress.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDox.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"

#include <cmath>

bool CSbvProjDBMgr::ScanWithProgress(Table table, RProgress* progress, const std::function<bool()>& visit,
                                     bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    CRDataSrc* t = T(table);
    int shown = -1;
    int r = t->First(FALSE, 0);
    while (r == DataOk) {
        if (progress) {
            const double percent = t->GetPercent(0);
            if (int(percent) != shown) {
                shown = int(percent);
                progress->SetPercent(int(percent + 0.5));
                const std::unique_ptr<CRDataKey> here = t->NewKeyFromCur(0);
                if (!progress->PumpMessages()) {
                    if (cancelled)
                        *cancelled = true;
                    return false;
                }
                // What ran while the window pumped may have moved the table: come back to the row.
                if (t->FindGreaterEq(*here, FALSE) != DataOk)
                    break;
            }
        }
        if (!visit())
            return false;
        r = t->Next(FALSE, 0);
    }
    return true;
}

int CSbvProjDBMgr::FindDoxUsingExt(const QString& extId, RProgress* progress, QString& message)
{
    if (!IsOpen() || extId.isEmpty())
        return 0;
    int found = 0;
    CRStrmStrIn body;
    ScanWithProgress(Doxels, progress, [&] {
        if (CurText(Doxels_DoxType) != QLatin1String("Tko"))
            return true;
        std::unique_ptr<CSbvDox> dox = ReadDox(0, &body);
        const CRTrace* trace = dox && dox->HasTrace() ? dox->GetTrace() : nullptr;
        if (!trace || trace->GetExtID() != extId)
            return true;
        QString projDesc;
        GetProjDescOfId(dox->GetOwnID(), projDesc);
        message = FormatMsg("Extension used by measurement \"%s\"\nin project \"%s\"",
                            {dox->GetDisplayDesc(), projDesc});
        found = 1;
        return false;
    });
    return found;
}

int CSbvProjDBMgr::FindExtensionUse(const QString& extId, RProgress* progress, QString& message)
{
    if (!IsOpen() || extId.isEmpty())
        return 0;
    int found = 0;
    ScanWithProgress(ItemNode, progress, [&] {
        if (CurText(ItemNode_StdExtID) != extId)
            return true;
        CSbvItemNode node;
        ReadItemNode(node);
        QString projDesc;
        GetProjDescOfId(node.NodeID, projDesc);
        QString code;
        GetItemFullCode(node, code);
        code += node.BrkdnCode;
        message = FormatMsg("Extension used by item node:\n    Proj: %s\n    Code: %s\n    Desc: %s",
                            {projDesc, code, node.Desc});
        found = 1;
        return false;
    });
    return found;
}

int CSbvProjDBMgr::ResaveDwgTkos(const QString& prefix)
{
    if (!IsOpen() || prefix.isEmpty())
        return 0;
    QStringList ids;
    Walk(Doxels, 0, {prefix + QLatin1Char('.')}, true, [&] {
        if (CurText(Doxels_DoxType) == QLatin1String("Tko"))
            ids.append(CurText(Doxels_DoxID));
        return true;
    });
    // Each row is read again under its lock: the rewrite carries what the takeoff computes now
    // from its template, over the row as it is, not as the list saw it.
    int rewritten = 0;
    CRStrmStrIn body;
    for (const QString& id : ids) {
        if (SeekRow(Doxels, 0, {id}, 1) != DataOk) {
            T(Doxels)->Unlock();
            continue;
        }
        std::unique_ptr<CSbvDox> dox = ReadDox(3, &body);
        QString error;
        if (dox && dox->GetExtInst() && UpdateDox(*dox, error))
            ++rewritten;
        T(Doxels)->Unlock();
    }
    if (rewritten)
        Report(prefix);
    return rewritten;
}
