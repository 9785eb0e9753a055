// The import of an RFI a project web site sends: the issue, the measurements and detail scales
// of its drawings, and its assignments.
#include "shell/CmdMgr.h"

#include "foundation/ErrorSet.h"
#include "foundation/GuidText.h"
#include "foundation/LogSet.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "foundation/Strm.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/online/SbvDnldRfi.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/DnldDoc.h"
#include "online/rfi/SbvRfiUpld.h"
#include "shell/PlanroomHooks.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/xfer/SbvStrmMgr.h"

namespace {

// Gives null both when there is no manager and when its database is closed, so one test by the
// caller covers both.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// The checks' errors become lines of the import's log.
void MoveErrors(CRErrorSet& errors, CRLogSet& log)
{
    for (int i = 0; i < errors.GetCount(); ++i)
        log.AddError(errors.GetErrorText(i));
    errors.Clear();
}

// A GUID of the RFI names a record of the open project only; one of another project (or of
// another kind) is not taken over.
bool FindOwnGuid(CSbvProjDBMgr& db, const QString& guid, const QString& type, const QString& projId, QString& id)
{
    QString foundType;
    // An empty type accepts a record of whatever kind. The dot is part of the prefix so that one
    // project's ID cannot match a longer one: for project "12", "12.7" passes and "123.7" does
    // not. FindGuid gets id before the prefix is tested, so id counts only when the result is
    // true.
    return !guid.isEmpty() && db.FindGuid(guid, &foundType, &id) && (type.isEmpty() || foundType == type) &&
           id.startsWith(projId + QLatin1Char('.'));
}

}  // namespace

// Reads the sheet's stream once and carries state from object to object, so their order matters:
// an Asn gives its text to the Dox after it, a DetScl its detail scale, and a Scale that differs
// too much affects the takeoffs that follow. A failing object is logged and the loop goes on.
bool CSbvCmdMgr::ImportRfiDwgStream(CSbvIssue& issue, const CSbvMemDnldRfiSht& sheet, const std::vector<RIssDwgRef>& dwgs,
                                    CRLogSet& log)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return false;
    const QString projId = GetCurProjId();
    CSbvStrmMgrIss mgr;
    mgr.SetDwgList(&dwgs);
    CRStrmStrIn in(sheet.Annotations.toUtf8());
    CRErrorSet errors;
    bool changed = false;
    // Once false this stays false to the end of the stream, whatever page the later measurements
    // are on.
    bool scaleMatch = true;
    std::unique_ptr<CRScaleDet> pending;
    QString asnText;
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        const QString name = in.GetName();
        if (name == QLatin1String("Asn")) {
            CSbvIssAsn asn;
            asn.ReadProps(in, &mgr);
            asnText = asn.View;
            // An assignment of the drawing itself is added at once. For a measurement the target
            // is not known yet, so only the text is kept until its Dox has been stored.
            if (asn.Kind == CSbvIssAsn::KindDwg)
                issue.AddAsn(sheet.DwgID, CSbvIssAsn::KindDwg, asnText, -1);
        } else if (name == QLatin1String("DetScl")) {
            pending = std::make_unique<CRScaleDet>();
            pending->ReadStrm(in);
        } else if (name == QLatin1String("Scale")) {
            CRScaleDet sent;
            sent.ReadStrm(in);
            CRScaleDet local;
            // A page that already has a scale keeps it: the sent one is only compared. Only a page
            // without one takes over the sent scale.
            if (db->GetPageScale(sheet.DwgID, sent.Page, &local)) {
                const double diff = ScaleDiffPcnt(local.Scale, sent.Scale);
                // The small addition keeps rounding noise at exactly 5 percent from counting as a
                // mismatch: 5.0000000001 passes, 5.01 is logged and clears scaleMatch.
                if (diff > 5.0 + 1e-9) {
                    log.AddWarning(QString::asprintf("Existing and Import Drawing scales differ by %0.2lf%%", diff) +
                                   QStringLiteral("\n  Existing: %1\n    Import: %2")
                                       .arg(local.Scale.GetText(), sent.Scale.GetText()));
                    scaleMatch = false;
                }
            } else {
                QString error;
                sent.Desc.clear();
                // The scale is tied to this project's drawing before it gets its ID, and
                // AddDetailScale runs only if SetNewScaleId succeeded.
                sent.SetDwgID(sheet.DwgID);
                if (!db->SetNewScaleId(sheet.DwgID, sent) || !db->AddDetailScale(sent, error))
                    log.AddError(QStringLiteral("The drawing scale could not be stored\n  ") + error);
            }
        } else if (name == QLatin1String("Dox")) {
            QString readError;
            std::unique_ptr<CSbvDox> dox = ReadDoxel(in, &mgr, &readError);
            // The text is taken and cleared before the first way out of this branch, so a
            // measurement that is unreadable or skipped cannot leave its assignment text to the
            // next one.
            const QString text = asnText;
            asnText.clear();
            if (!dox) {
                log.AddError(readError.isEmpty() ? QStringLiteral("A measurement could not be read") : readError);
                continue;
            }
            // A takeoff that brings its own detail scale does not depend on the page's scale, and
            // neither does a measurement that is no takeoff, so both are still imported after a
            // mismatch.
            if (!scaleMatch && !pending && dox->IsTko()) {
                log.AddWarning(QStringLiteral("Measurement \"%1\" skipped due to drawing scale mismatch").arg(dox->GetDisplayDesc()));
                continue;
            }
            dox->SetDwgID(sheet.DwgID);
            QString error;
            QString storedId;
            std::unique_ptr<CSbvDox> stored;
            // Only a measurement of this drawing is rewritten through its GUID.
            if (FindOwnGuid(*db, dox->GetVals().Guid, QString(), projId, storedId))
                stored = db->LoadDox(storedId, 0, 0);
            // A record found by GUID but lying on another drawing is not rewritten; the
            // measurement then goes on below as a new one.
            if (stored && stored->GetVals().DwgID == sheet.DwgID) {
                const QString target = stored->GetID();
                dox->SetID(stored->GetOwnID());
                // The stored takeoff's scale ID replaces the sent one, so an update leaves the
                // measurement on the scale it already uses here.
                if (stored->IsTko() && dox->IsTko())
                    static_cast<CSbvDoxTko&>(*dox).SetScaleID(static_cast<const CSbvDoxTko&>(*stored).GetScaleID());
                dox->SetRowVersion(stored->GetRowVersion());
                // The detail scale belonged to this measurement and is not needed for an update;
                // left in place, it would be applied to the next one in the stream.
                pending.reset();
                changed = true;
                if (db->UpdateDox(*dox, error)) {
                    issue.AddAsn(target, CSbvIssAsn::KindDox, text, -1);
                    NotifyDoxChanged(nullptr, dox->GetOwnID(), true);
                } else {
                    log.AddError(error);
                }
                continue;
            }
            // The GUID is in use, by another project or elsewhere in this one, so the new record
            // gets its own and no two records share one. An empty GUID is left as it is.
            if (!dox->GetVals().Guid.isEmpty() && db->FindGuid(dox->GetVals().Guid, nullptr, nullptr))
                dox->SetGuid(NewGuidText());
            bool prepared;
            if (pending) {
                // The detail scale sent just ahead is used for this one measurement and then
                // dropped, whether or not the check succeeds.
                prepared = CheckImportDetScale(*db, *pending, *dox, errors);
                pending.reset();
                changed = true;
            } else {
                prepared = CheckDoxDetScales(*db, *dox, errors);
            }
            // The errors are moved before the result is tested, so the reason for a rejected
            // measurement still reaches the log.
            MoveErrors(errors, log);
            if (!prepared)
                continue;
            // The new ID must be given before GetID is read below, because the issue's assignment
            // points to it.
            if (!db->NewDoxId(*dox)) {
                log.AddError(db->NewDoxIdFailure());
                continue;
            }
            const QString target = dox->GetID();
            if (db->AddDox(*dox, error)) {
                issue.AddAsn(target, CSbvIssAsn::KindDox, text, -1);
                NotifyDoxAdded(nullptr, dox->GetOwnID(), QString(), true, sheet.DwgID);
                changed = true;
            } else {
                log.AddError(error);
            }
        } else {
            // An object of another name is left as a whole, so that its contents are not taken for
            // objects of the sheet.
            in.LeaveLevels(-1);
        }
    }
    // True tells the caller that measurements may need a refresh, not that each one was stored: an
    // update counts even if the database refused it.
    return changed;
}

// Assignments and activities are first gathered in the issue, which is stored once near the end.
// Measurements, however, are written while the sheets are read, so they remain even if storing the
// issue fails.
void CSbvCmdMgr::ImportRfi(CSbvMemDnldRfi& rfi)
{
    CSbvProjDBMgr* db = Db();
    const QString projId = GetCurProjId();
    if (!db || projId.isEmpty())
        return;
    CRLogSet log;
    log.AddInfo(QStringLiteral("Importing RFI \"%1\"\n").arg(rfi.Name));
    CSbvIssue issue;
    issue.FromDnld(rfi);
    QString existingId;
    const bool overwrite = FindOwnGuid(*db, rfi.ID, QStringLiteral("R"), projId, existingId);
    if (overwrite) {
        // Declining returns before a drawing is fetched or a record is written.
        if (RMessageBox(QStringLiteral("The issue:\n    %1\nAlready Exists.\nDo you wish to overwrite it?").arg(rfi.Name),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CSbvIssue existing;
        // The stored row version and ID make the later UpdateIssue address the existing record.
        if (db->GetIssue(existingId, existing))
            issue.RowVersion = existing.RowVersion;
        issue.SetID(existingId);
    } else if (db->FindGuid(rfi.ID, nullptr, nullptr)) {
        // The GUID is another project's: this project gets an issue of its own.
        issue.Guid = NewGuidText();
    }

    CSbvDwgTag* show = nullptr;
    RIssDwgRefArray dwgs;
    const RPlanroomHooks& planroom = GetPlanroomHooks();
    for (auto& sheet : rfi.Sheets) {
        // A sheet is named by the drawing's plan-room reference, as the upload names it.
        CSbvDwgTag* record = FindDwgByRemoteId(sheet->SheetID);
        if (!record)
            continue;
        // The first drawing that matches is the one opened at the end, even if its file could not
        // be fetched.
        if (!show)
            show = record;
        // A drawing is usable if it has a file, if it has no source to fetch it from, or if the
        // download hook is set and returns 1.
        const bool ready = !record->DocFile.isEmpty() || !record->GetSource() ||
                           (planroom.downloadDwg && planroom.downloadDwg(*record) == 1);
        if (!ready)
            continue;
        // A drawing fetched just now joins the project, so that its measurements can.
        if (record->DocID.isEmpty())
            SyncDwgWithProj(*record);
        // DocID can still be empty if the drawing did not join the project; the next loop then
        // passes over the sheet.
        sheet->DwgID = record->DocID;
        sheet->DwgDesc = record->Desc;
        if (!record->DocID.isEmpty())
            dwgs.push_back({sheet->SheetID, record->DocID});
    }
    bool changed = false;
    // A second loop, because each stream is read with the complete list of drawings, which exists
    // only once the sheets have all been matched.
    for (const auto& sheet : rfi.Sheets) {
        if (sheet->DwgID.isEmpty() || sheet->Annotations.isEmpty())
            continue;
        log.AddInfo(QStringLiteral("Processing drawing \"%1\"").arg(sheet->DwgDesc));
        if (ImportRfiDwgStream(issue, *sheet, dwgs, log))
            changed = true;
    }
    // Activities come after the measurements because their GUIDs are looked up in the database,
    // where the measurements just imported can now be found.
    for (const auto& act : rfi.Activities) {
        CSbvIssAct* added = issue.AddActFromDnld(*act);
        for (const auto& sheet : act->Sheets) {
            CRStrmStrIn in(sheet->Annotations.toUtf8());
            while (in.Next()) {
                if (in.IsObject()) {
                    in.LeaveLevels(-1);
                    continue;
                }
                QString id;
                if (in.GetName() == QLatin1String("Guid")) {
                    // A GUID that does not lead to a record of this project adds no target and is
                    // not logged.
                    if (FindOwnGuid(*db, in.GetStr(), QString(), projId, id))
                        added->AddTarget(id);
                } else if (in.GetName() == QLatin1String("DwgAsn")) {
                    if (const CSbvDwgTag* record = FindDwgByRemoteId(in.GetStr()); record && !record->DocID.isEmpty())
                        added->AddTarget(record->DocID);
                }
            }
        }
    }

    QString error;
    bool saved;
    if (overwrite) {
        // The stored assignments are deleted first, so those in the issue replace them instead of
        // adding to them. Their row versions are cleared because the rows they could refer to are
        // gone.
        db->DeleteIssueAsnsOfIssue(existingId);
        for (const auto& asn : issue.Assignments)
            asn->RowVersion.clear();
        saved = db->UpdateIssue(issue, error) != 0;
    } else {
        saved = db->AddIssue(projId, issue, &error) != 0;
    }
    if (!saved)
        log.AddError(error.isEmpty() ? QStringLiteral("The issue could not be stored") : error);

    int warnings = 0;
    const int errorCount = log.CountErrors(&warnings);
    // Information lines, such as the one for each drawing, do not raise the question by
    // themselves.
    if ((errorCount || warnings) &&
        RMessageBox(QString::asprintf("%d errors and %d warnings were generated during the import\nDo you wish to review them?",
                                      errorCount, warnings),
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        log.Show(false);
    // If no sheet matched a drawing, the first of the list is opened.
    if (!show && !m_dwgs.empty())
        show = m_dwgs.front().get();
    if (show)
        OpenDwgFromList(*show);
    if (changed)
        NotifyDoxChanged(nullptr, QString(), false);
    if (saved)
        OnIssuesImported(projId, issue.GetID(), changed);
}

// Needs a drawing in the list whose source is a CSbvDnldDoc, since the preferences are saved
// through that source; without one it returns silently.
void CSbvCmdMgr::ImportRfiFromLink(const QString& rfiId, bool projectKnown)
{
    const auto firstSourced = [this]() -> CSbvDwgTag* {
        for (const auto& record : m_dwgs) {
            if (dynamic_cast<const CSbvDnldDoc*>(record->GetSource()))
                return record.get();
        }
        return nullptr;
    };
    CSbvDwgTag* first = firstSourced();
    if (!first)
        return;
    // A plan-room project no project carries yet is made for its first drawing; the folder
    // synchroniser hears of it.
    if (!projectKnown) {
        if (!MakeProjForDwg(*first))
            return;
        GetLabelMgr();
        // Making the project may have read the list again.
        first = firstSourced();
    }
    CSbvProjDBMgr* db = Db();
    const QString projId = GetCurProjId();
    const auto* source = first ? dynamic_cast<const CSbvDnldDoc*>(first->GetSource()) : nullptr;
    // Checked only now because the project may have been made just above and the list read anew.
    if (!db || projId.isEmpty() || !source)
        return;
    source->SavePrefs(projId);
    CSbvRfiUpld exchange(db);
    QString error;
    // A null result means that the download failed, and error then holds the text for the message.
    std::unique_ptr<CSbvMemDnldRfi> rfi = exchange.Download(projId, rfiId, error);
    if (rfi)
        ImportRfi(*rfi);
    else
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}
