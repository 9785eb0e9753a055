// Label, drawing-search and search-pattern operations.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/StrmTxt.h"
#include "model/online/SbvIssue.h"
#include "model/search/PSrchPatDef.h"


// Stores labels, drawing searches and search patterns as table rows. Each kind has a writer and a
// reader: adds fill a cleared record through the writer, updates hand the writer to UpdateRow as a
// callback, and lists run the reader on the row a walk stands on. The readers take no key but read
// the table's current row, so a seek, an add or a walk has to come first. Labels nest through
// ContID and searches hang on a pattern through PatDefID, so deletes take the dependents before
// the row itself.
void CSbvProjDBMgr::WriteLabel(const CSbvLabel& label, CRDataRec& record)
{
    Put(record, Label_LabelID, label.LabelID);
    Put(record, Label_ContID, label.ContID);
    Put(record, Label_RemoteID, label.RemoteID);
    Put(record, Label_Name, label.Name);
    PutNum(record, Label_LastUpdate, double(label.LastUpdate));
    Put(record, Label_DnldURL, label.DnldURL);
    PutNum(record, Label_Sequence, label.Sequence);
    PutNum(record, Label_PostDate, double(label.PostDate));
    PutNum(record, Label_DocCount, label.DocCount);
    PutFlag(record, Label_ExtDesc, label.ExtDesc);
}

// Reads back each column WriteLabel puts. A new column belongs in both, or an update that starts
// from a label read here would overwrite the stored value with the member's default.
void CSbvProjDBMgr::ReadLabel(CSbvLabel& label)
{
    label.LabelID = CurText(Label_LabelID);
    label.ContID = CurText(Label_ContID);
    label.RemoteID = CurText(Label_RemoteID);
    label.Name = CurText(Label_Name);
    // Whole seconds and days are exact in the column's double up to 2^53.
    label.LastUpdate = std::int64_t(CurNum(Label_LastUpdate));
    label.DnldURL = CurText(Label_DnldURL);
    label.Sequence = CurInt(Label_Sequence);
    label.PostDate = std::int64_t(CurNum(Label_PostDate));
    label.DocCount = CurInt(Label_DocCount);
    label.ExtDesc = CurFlag(Label_ExtDesc);
}

// Returns 1 once the row is stored, else 0 with the reason in error if one was passed. A missing
// LabelID is generated and left in the label for the caller; one already set is kept, and the add
// then refuses it if it is taken.
int CSbvProjDBMgr::AddLabel(CSbvLabel& label, QString* error)
{
    if (label.LabelID.isEmpty()) {
        // The container is either a project or another record. With the dot that ListLabels puts
        // between project and item, a ContID of "P1.7" gives project "P1", while a plain "P1"
        // already is the project's ID.
        const QString projId = HasIdSeparator(label.ContID) ? ProjIdOf(label.ContID) : label.ContID;
        if (!NewProjItemId(projId, label.LabelID, true)) {
            if (error)
                *error = QStringLiteral("Project \"%1\" not found").arg(projId);
            return 0;
        }
    }
    // Checked before a record is made, so a refused name never reaches the table.
    if (!CheckName(Label_Name, label.Name, error))
        return 0;
    std::unique_ptr<CRDataRec> rec = NewClearRec(Label);
    WriteLabel(label, *rec);
    const int r = T(Label)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, QStringLiteral("Label \"%1\" already exists").arg(label.LabelID));
        return 0;
    }
    // Reported only once the row is stored, so a failed add announces nothing.
    Report(label.LabelID);
    return 1;
}

// With a null label this only tells whether the row exists, leaving the table on it. No lock is
// released here, so one asked for is the caller's to give up.
int CSbvProjDBMgr::SeekLabel(const QString& labelId, int lock, CSbvLabel* label)
{
    if (!SeekKey(Label, 0, {labelId}, lock))
        return 0;
    if (label)
        ReadLabel(*label);
    return 1;
}

// UpdateRow gets old as the copy to compare with the stored row. The third text, where UpdateProj
// has its duplicate-ID message, stays empty: the row is found by the same LabelID that is written,
// so its key cannot move onto another label's.
int CSbvProjDBMgr::UpdateLabel(const CSbvLabel& label, const CRDataRec* old, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Label has been deleted by another user"),
                             QStringLiteral("Label has been changed by another user"), QString()};
    if (!CheckName(Label_Name, label.Name, &error))
        return 0;
    return UpdateRow(Label, {label.LabelID}, [&](CRDataRec& r) { WriteLabel(label, r); }, old, label.LabelID, texts,
                     error);
}

int CSbvProjDBMgr::DeleteLabel(const QString& labelId, bool withSubLabels, QString& error)
{
    return DeleteLabelAt(labelId, withSubLabels, error, 0);
}

// Works depth first: the label's drawing links go, then its children, then its own row. For A
// holding B holding C the rows go in the order C, B, A, so each child can still be found through
// its container until it is gone. The first failure ends the whole descent with 0.
int CSbvProjDBMgr::DeleteLabelAt(const QString& labelId, bool withSubLabels, QString& error, int depth)
{
    // Ends a loop of several labels, such as A in B and B in A, which the comparison of child and
    // parent below cannot see. Rows go only on the way back up, so the labels of such a loop keep
    // theirs.
    if (depth > kMaxTreeDepth) {
        error = QStringLiteral("Label tree too deep at \"%1\"").arg(labelId);
        return 0;
    }
    DeleteLabelDwgLinks(labelId);
    if (withSubLabels) {
        // The IDs are collected before anything is deleted, because the recursion moves the Label
        // table's current row and would disturb a walk still under way.
        QStringList children;
        ListChildLabelIds(labelId, children);
        for (const QString& child : children) {
            // The self test comes first, so a label that is its own container is refused without
            // descending. If the recursion fails instead, the text it left in error is kept.
            if (child == labelId || !DeleteLabelAt(child, true, error, depth + 1)) {
                if (child == labelId)
                    error = QStringLiteral("Label \"%1\" contains itself").arg(labelId);
                return 0;
            }
        }
    }
    return DeleteRow(Label, {labelId}, -1, labelId, QStringLiteral("Label already deleted"),
                     "Unable to delete label (%d)", error);
}

// Empties a label but keeps its own row and drawing links. The result counts direct children whose
// whole subtree went, not rows: with children B and C, where B holds two more labels, it is 2
// although four rows go.
int CSbvProjDBMgr::DeleteChildLabels(const QString& labelId, QString* error)
{
    QStringList children;
    ListChildLabelIds(labelId, children);
    QString message;
    int n = 0;
    for (const QString& child : children) {
        // Starts at depth 1 because the children already lie one level below the label, which
        // keeps the depth limit the same as for DeleteLabel.
        if (child == labelId || !DeleteLabelAt(child, true, message, 1))
            break;
        ++n;
    }
    // Assigned on success too, so no message from an earlier call lingers.
    if (error)
        *error = message;
    return n;
}

// Index 1 finds labels by container, so this gives one level only: the direct children of a label,
// or the labels standing straight under a project.
void CSbvProjDBMgr::ListChildLabels(const QString& contId, CSbvLabelPtrArray& labels)
{
    WalkRecords(Label, 1, {contId}, false, &CSbvProjDBMgr::ReadLabel, labels);
}

// Walks the same index as ListChildLabels but takes only the ID column, which is all the deletes
// need.
void CSbvProjDBMgr::ListChildLabelIds(const QString& contId, QStringList& ids)
{
    WalkTexts(Label, 1, {contId}, false, Label_LabelID, ids);
}

// Finds a project's labels at any depth, by the start of their ID instead of their container. The
// dot belongs to the prefix: without it project "P1" would also take the rows of "P10". The array
// is added to, not cleared.
void CSbvProjDBMgr::ListLabels(const QString& projId, CSbvLabelPtrArray& labels)
{
    Walk(Label, 0, {projId + QLatin1Char('.')}, true, [&] {
        auto label = std::make_unique<CSbvLabel>();
        ReadLabel(*label);
        labels.push_back(std::move(label));
        // True asks Walk for the next row; false would end the walk.
        return true;
    });
}

// Removes the rows that tie drawings to this one label and leaves the label itself. DeleteLabelAt
// calls it for each label it visits, so sublabels lose their links as well.
int CSbvProjDBMgr::DeleteLabelDwgLinks(const QString& labelId)
{
    return DeleteReported(DwgLabelAsn, 0, labelId);
}

// The IDs, page and status have columns, so that rows can be found and filtered without parsing;
// what WriteProps produces travels as UTF-8 text in the row's variable part.
void CSbvProjDBMgr::WriteDwgSearch(const CPSrchDwgSrch& search, CRDataRec& record)
{
    Put(record, PSrchDwgSrch_DwgSrchID, search.DwgSrchID);
    Put(record, PSrchDwgSrch_PatDefID, search.PatDefID);
    Put(record, PSrchDwgSrch_DrawingID, search.DrawingID);
    PutNum(record, PSrchDwgSrch_Page, search.Page);
    Put(record, PSrchDwgSrch_UserID, search.UserID);
    PutNum(record, PSrchDwgSrch_Status, search.Status);
    Put(record, PSrchDwgSrch_AreaID, search.AreaID);
    CRStrmStrOut out;
    search.WriteProps(out, 0);
    // With no properties the text part is not set, and ReadDwgSearch in turn skips parsing when it
    // finds none.
    if (!out.GetBuffer().isEmpty())
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
}

void CSbvProjDBMgr::ReadDwgSearch(CPSrchDwgSrch& search)
{
    search.DwgSrchID = CurText(PSrchDwgSrch_DwgSrchID);
    search.PatDefID = CurText(PSrchDwgSrch_PatDefID);
    search.DrawingID = CurText(PSrchDwgSrch_DrawingID);
    search.Page = CurInt(PSrchDwgSrch_Page);
    search.UserID = CurText(PSrchDwgSrch_UserID);
    search.Status = CurInt(PSrchDwgSrch_Status);
    search.AreaID = CurText(PSrchDwgSrch_AreaID);
    // The version belongs to the row as read here. UpdateDwgSearch hands it back, so a row changed
    // by someone else in the meantime is refused.
    search.RowVersion = CurRowVersion(PSrchDwgSrch);
    const QString var = CurVarText(PSrchDwgSrch);
    if (!var.isEmpty()) {
        CRStrmStrIn in(var.toUtf8());
        search.ReadProps(in);
    }
}

// The project matters only when the search has no ID yet and one has to be generated; a search
// that brings its ID is stored without looking at projId.
int CSbvProjDBMgr::AddDwgSearch(const QString& projId, CPSrchDwgSrch& search, QString* error)
{
    if (search.DwgSrchID.isEmpty() && !NewProjItemId(projId, search.DwgSrchID, true)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(projId);
        return 0;
    }
    std::unique_ptr<CRDataRec> rec = NewClearRec(PSrchDwgSrch);
    WriteDwgSearch(search, *rec);
    const int r = T(PSrchDwgSrch)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, QStringLiteral("Drawing search \"%1\" already exists").arg(search.DwgSrchID));
        return 0;
    }
    // The table stands on the new row after the add, so the object gets its version and can be
    // updated without being read again.
    search.RowVersion = CurRowVersion(PSrchDwgSrch);
    Report(search.DwgSrchID);
    return 1;
}

int CSbvProjDBMgr::SeekDwgSearch(const QString& searchId, int lock) { return SeekKey(PSrchDwgSrch, 0, {searchId}, lock); }

// Guards against concurrent changes by the row version instead of a copied record, which is why
// old is null here.
int CSbvProjDBMgr::UpdateDwgSearch(const CPSrchDwgSrch& search, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Drawing search has been deleted by another user"),
                             QStringLiteral("Drawing search has been changed by another user"), QString()};
    return UpdateRow(PSrchDwgSrch, {search.DwgSrchID}, [&](CRDataRec& r) { WriteDwgSearch(search, r); }, nullptr,
                     search.DwgSrchID, texts, error, &search.RowVersion);
}

int CSbvProjDBMgr::DeleteDwgSearch(const QString& searchId, QString& error)
{
    return DeleteRow(PSrchDwgSrch, {searchId}, -1, searchId, QStringLiteral("Drawing Search already deleted"),
                     "Unable to delete drawing seearch (%d)", error);
}

int CSbvProjDBMgr::DeleteDwgSearchesOfDwg(const QString& drawingId)
{
    // Index 2 finds searches by drawing, index 1 by pattern. The index number and the kind of ID
    // passed have to change together.
    return DeleteReported(PSrchDwgSrch, 2, drawingId);
}

int CSbvProjDBMgr::DeleteDwgSearchesOfPat(const QString& patDefId)
{
    return DeleteReported(PSrchDwgSrch, 1, patDefId);
}

// An empty userId takes the searches of all users. The results are added to the array, which
// ListPatDefs uses to fill a new pattern's Searches directly.
void CSbvProjDBMgr::ListDwgSearchesOfPat(const QString& patDefId, const QString& userId,
                                         CPSrchDwgSrchPtrArray& searches)
{
    Walk(PSrchDwgSrch, 1, {patDefId}, false, [&] {
        // Tested on the column before an object is built, so another user's row costs no parsing;
        // true moves on to the next row.
        if (!userId.isEmpty() && CurText(PSrchDwgSrch_UserID) != userId)
            return true;
        auto search = std::make_unique<CPSrchDwgSrch>();
        ReadDwgSearch(*search);
        searches.push_back(std::move(search));
        return true;
    });
}

// Uses the map as a set of the places searched for a pattern, each key made from drawing, page and
// area. Two users' searches of the same place fall on one key, and the value 1 is a mere marker.
void CSbvProjDBMgr::ListPatDwgSearches(const QString& patDefId, QMap<QString, int>& keys)
{
    Walk(PSrchDwgSrch, 1, {patDefId}, false, [&] {
        QString key;
        FormatSearchAreaKey(CurText(PSrchDwgSrch_DrawingID), CurInt(PSrchDwgSrch_Page), CurText(PSrchDwgSrch_AreaID),
                            key);
        keys.insert(key, 1);
        return true;
    });
}

// Only the ID has a column of its own, so a pattern cannot be filtered by anything else without
// parsing its text.
void CSbvProjDBMgr::WritePatDef(const CPSrchPatDef& pattern, CRDataRec& record)
{
    Put(record, PSrchPatDef_PatDefID, pattern.PatDefID);
    CRStrmStrOut out;
    pattern.WriteProps(out, 0);
    if (!out.GetBuffer().isEmpty())
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
}

void CSbvProjDBMgr::ReadPatDef(CPSrchPatDef& pattern)
{
    pattern.PatDefID = CurText(PSrchPatDef_PatDefID);
    pattern.RowVersion = CurRowVersion(PSrchPatDef);
    const QString var = CurVarText(PSrchPatDef);
    if (!var.isEmpty()) {
        CRStrmStrIn in(var.toUtf8());
        pattern.ReadProps(in);
    }
}

// The pattern is stored before its searches because they refer to its ID, which may be generated
// only here.
int CSbvProjDBMgr::AddPatDef(const QString& projId, CPSrchPatDef& pattern, QString* error)
{
    if (pattern.PatDefID.isEmpty() && !NewProjItemId(projId, pattern.PatDefID, true)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(projId);
        return 0;
    }
    std::unique_ptr<CRDataRec> rec = NewClearRec(PSrchPatDef);
    WritePatDef(pattern, *rec);
    const int r = T(PSrchPatDef)->Add(*rec);
    if (r != DataOk) {
        // Searches of a pattern that is not stored would hang on nothing.
        if (error)
            *error = AddFailText(r, QStringLiteral("Pattern \"%1\" already exists").arg(pattern.PatDefID));
        return 0;
    }
    pattern.RowVersion = CurRowVersion(PSrchPatDef);
    Report(pattern.PatDefID);
    for (auto& search : pattern.Searches) {
        // The searches may date from before the pattern had an ID. Without this, lookups and
        // deletes by pattern would miss them.
        search->PatDefID = pattern.PatDefID;
        AddDwgSearch(projId, *search);
    }
    return 1;
}

int CSbvProjDBMgr::SeekPatDef(const QString& patDefId, int lock) { return SeekKey(PSrchPatDef, 0, {patDefId}, lock); }

// Rewrites the pattern's own row under its version; no search row is touched, whatever
// pattern.Searches holds.
int CSbvProjDBMgr::UpdatePatDef(const CPSrchPatDef& pattern, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Pattern has been deleted by another user"),
                             QStringLiteral("Pattern has been changed by another user"), QString()};
    return UpdateRow(PSrchPatDef, {pattern.PatDefID}, [&](CRDataRec& r) { WritePatDef(pattern, r); }, nullptr,
                     pattern.PatDefID, texts, error, &pattern.RowVersion);
}

int CSbvProjDBMgr::DeletePatDef(const QString& patDefId, QString& error)
{
    CRDataSrc* t = T(PSrchPatDef);
    // The locking seek proves that the pattern is there and can be locked before any search is
    // deleted. Otherwise the searches could be gone while the pattern stays.
    if (const int found = SeekRow(PSrchPatDef, 0, {patDefId}, 1); found != DataOk) {
        error = SeekFailText(found, QStringLiteral("Pattern already deleted"));
        t->Unlock();
        return 0;
    }
    // The lock was only a probe. DeleteRow finds the row anew by its key, and reports a pattern
    // that vanished in between with the same text.
    t->Unlock();
    DeleteDwgSearchesOfPat(patDefId);
    return DeleteRow(PSrchPatDef, {patDefId}, -1, patDefId, QStringLiteral("Pattern already deleted"),
                     "Unable to delete pattern (%d)", error);
}

void CSbvProjDBMgr::ListPatDefs(const QString& projId, const QString& userId, CPSrchPatDefPtrArray& patterns)
{
    patterns.clear();
    // The IDs are gathered first because SeekPatDef in the second loop moves the table's current
    // row, which the walk depends on.
    QStringList ids;
    Walk(PSrchPatDef, 0, {projId + QLatin1Char('.')}, true, [&] {
        ids.append(CurText(PSrchPatDef_PatDefID));
        return true;
    });
    for (const QString& id : ids) {
        // A pattern deleted since the walk is passed over.
        if (!SeekPatDef(id, 0))
            continue;
        auto pattern = std::make_unique<CPSrchPatDef>();
        ReadPatDef(*pattern);
        // The user narrows the searches only: a pattern with none for that user is still listed,
        // with an empty array.
        ListDwgSearchesOfPat(id, userId, pattern->Searches);
        patterns.push_back(std::move(pattern));
    }
}
