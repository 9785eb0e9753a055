// Deleting a drawing with everything that hangs on it: its doxels (multi-page groups hand over
// to their other members), issue links, comparisons, label links, scales and searches.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"

#include <QSet>

int CSbvProjDBMgr::DeleteDwgDoxes(const QString& docId, bool all, bool* complete)
{
    int n = 0;
    bool ok = true;
    // A group member is handed over once per group size; should the handover leave the row in
    // place, the row is deleted the plain way next time, so that the walk always ends.
    QSet<QString> handedOver;
    while (ok) {
        QString doxId;
        Walk(Doxels, 1, {docId}, false, [&] {
            doxId = CurText(Doxels_DoxID);
            return false;
        });
        if (doxId.isEmpty())
            break;
        std::unique_ptr<CSbvDox> dox = LoadDox(doxId, 0, 0);
        const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get());
        const CSbvMPTko* group = tko ? tko->FindMPTko() : nullptr;
        const QString name = dox ? dox->GetDisplayDesc() : doxId;
        QString error;
        const QString state = doxId + QLatin1Char(':') + QString::number(group ? group->GetMemberCount() : 0);
        if (all || !group || group->GetMemberCount() < 2 || handedOver.contains(state)) {
            ok = DeleteDox(doxId, name, error) != 0;
        } else {
            handedOver.insert(state);
            ok = tko->IsMPMember() ? CSbvDoxTko::LeaveMultiPage(*tko, error)
                                   : CSbvDoxTko::PassMultiPageRoot(*tko, error);
        }
        if (ok)
            ++n;
    }
    if (complete)
        *complete = ok;
    return n;
}

int CSbvProjDBMgr::DeleteDwgLabelAsns(const QString& docId, QStringList* labelIds, bool* complete)
{
    if (labelIds) {
        labelIds->clear();
        WalkTexts(DwgLabelAsn, 1, {docId}, false, DwgLabelAsn_LabelID, *labelIds);
    }
    const int n = DeleteMatching(DwgLabelAsn, 1, {docId}, -1, false, complete);
    if (n > 0)
        Report(docId);
    return n;
}

int CSbvProjDBMgr::DeleteDwg(const QString& docId, QString& error, bool allDoxes)
{
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    const QString missing = FormatMsg("Drawing \"%s\" already deleted", {docId});
    // The drawing's row is locked first, so that a drawing that is gone touches nothing; the
    // whole cascade is one unit, so that a failure half-way leaves every row.
    db->BeginWork();
    if (const int found = SeekRow(Documents, 0, {docId}, 1); found != DataOk) {
        db->EndWork(false);
        error = SeekFailText(found, missing);
        return 0;
    }
    bool complete = true;
    const std::function<void(bool*)> steps[] = {
        [&](bool* done) { DeleteDwgDoxes(docId, allDoxes, done); },
        [&](bool* done) { DeleteMatching(IssueAsn, 1, {docId}, -1, false, done); },
        [&](bool* done) { DeleteDwgCmps(docId, done); },
        [&](bool* done) { DeleteDwgLabelAsns(docId, nullptr, done); },
        [&](bool* done) { DeleteMatching(DocScales, 0, {docId}, -1, false, done); },
        [&](bool* done) { DeleteMatching(PSrchDwgSrch, 2, {docId}, -1, false, done); },
    };
    for (const auto& step : steps) {
        step(&complete);
        if (!complete)
            break;
    }
    int done = 0;
    if (!complete) {
        error = FormatMsg("Unable to delete drawing \"%s\": a row that depends on it could not be deleted", {docId});
    } else {
        done = DeleteRow(Documents, {docId}, -1, docId, missing, {"Unable to delete drawing \"%s\" (%d)", docId}, error);
    }
    const int r = db->EndWork(done != 0);
    if (done && r != DataOk) {
        error = FormatMsg("Unable to delete drawing \"%s\" (%d)", {docId, r});
        return 0;
    }
    return done;
}
