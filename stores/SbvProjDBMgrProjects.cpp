// Projects and per-project settings, and the project list files of project folders.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DBaseCtr.h"
#include "data/DataItr.h"
#include "foundation/CNum.h"
#include "foundation/DateText.h"
#include "foundation/GuidText.h"
#include "foundation/PathFns.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"
#include "model/projects/SbvProj.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Folders compare after making them canonical, and case matters on this file system.
bool SameFolder(const QString& a, const QString& b) { return MakeCanonicalPath(a) == MakeCanonicalPath(b); }

}  // namespace

// Fills a record from the project, or returns 0 if the folder or description is refused. Both
// checks come before the first Put, so a refused project never leaves a half-filled record.
int CSbvProjDBMgr::WriteProj(const CSbvProj& proj, CRDataRec& record, QString* error)
{
    // A cut folder would name another folder: refuse it rather than store it.
    if (!Fits(Projects_ProjFolder, proj.Folder)) {
        if (error)
            *error = FormatMsg("Project folder \"%s\" is too long", {proj.Folder});
        return 0;
    }
    if (!CheckName(Projects_ProjDesc, proj.Desc, error))
        return 0;
    PutFlag(record, Projects_AutoSave, proj.AutoSave);
    Put(record, Projects_ProjDesc, proj.Desc);
    Put(record, Projects_ProjFolder, proj.Folder);
    Put(record, Projects_ProjID, proj.ProjID);
    Put(record, Projects_LastProjSpecID, proj.LastProjSpecID);
    Put(record, Projects_ProjScale, proj.Scale);
    Put(record, Projects_RemoteID, proj.RemoteID);
    PutFlag(record, Projects_SubFolder, proj.SubFolder);
    Put(record, Projects_ProjGuid, proj.Guid);
    // The bid date as decimal text of the 64-bit time.
    Put(record, Projects_BidDate, QString::number(proj.BidDate));
    PutFlag(record, Projects_Hidden, proj.Hidden);
    Put(record, Projects_Customer, proj.Customer);
    Put(record, Projects_Location, proj.Location);
    PutFlag(record, Projects_AutoRef, proj.AutoRef);
    PutNum(record, Projects_ProjSize, proj.ProjSize);
    Put(record, Projects_ProjType, proj.ProjType);
    return 1;
}

void CSbvProjDBMgr::ReadProj(CSbvProj& proj)
{
    proj.AutoSave = CurFlag(Projects_AutoSave);
    proj.Desc = CurText(Projects_ProjDesc);
    proj.Folder = CurText(Projects_ProjFolder);
    proj.ProjID = CurText(Projects_ProjID);
    proj.LastProjSpecID = CurText(Projects_LastProjSpecID);
    proj.Scale = CurText(Projects_ProjScale);
    proj.RemoteID = CurText(Projects_RemoteID);
    proj.SubFolder = CurFlag(Projects_SubFolder);
    proj.Guid = CurText(Projects_ProjGuid);
    const QString bid = CurText(Projects_BidDate);
    proj.BidDate = 0;
    // Two forms are accepted: a slash marks date text, which is parsed, and anything else is taken
    // as the decimal number WriteProj stores. So "86400" is read as 86400, while text that is
    // neither a date nor a number gives 0.
    if (bid.contains(QLatin1Char('/'))) {
        QString error;
        std::int64_t t = 0;
        if (ParseDateTimeText(bid, t, error))
            proj.BidDate = t;
    } else {
        proj.BidDate = bid.trimmed().toLongLong();
    }
    proj.Hidden = CurFlag(Projects_Hidden);
    proj.Customer = CurText(Projects_Customer);
    proj.Location = CurText(Projects_Location);
    proj.AutoRef = CurFlag(Projects_AutoRef);
    proj.ProjSize = CurNum(Projects_ProjSize);
    proj.ProjType = CurText(Projects_ProjType);
}

int CSbvProjDBMgr::AddProj(CSbvProj& proj, QString* error)
{
    // Set before the record is filled, so that the row, the GUID entry made below and the caller's
    // object all carry the same one.
    if (proj.Guid.isEmpty())
        proj.Guid = NewGuidText();
    std::unique_ptr<CRDataRec> rec = NewClearRec(Projects);
    QString message;
    if (!WriteProj(proj, *rec, &message)) {
        if (error)
            *error = message;
        return 0;
    }
    const int r = T(Projects)->Add(*rec);
    if (r != DataOk) {
        // Nothing that hangs on the project is registered for a row that is not there.
        if (error)
            *error = AddFailText(r, FormatMsg("A project with ID \"%s\" already exists", {proj.ProjID}));
        return 0;
    }
    Report(proj.ProjID);
    proj.RegisterInFolder();
    AddGuid(proj.Guid, QStringLiteral("P"), proj.ProjID);
    if (m_hooks.storeStdExtChgCnt)
        m_hooks.storeStdExtChgCnt(proj.ProjID);
    return 1;
}

// Leaves the table on the project's row, which the getters below rely on to read further columns.
// The folder is not touched when the project is not found.
int CSbvProjDBMgr::SeekProj(const QString& projId, int lock, QString* folder)
{
    const int found = SeekKey(Projects, 0, {projId}, lock);
    if (found && folder)
        *folder = CurText(Projects_ProjFolder);
    return found;
}

int CSbvProjDBMgr::GetProj(const QString& projId, CSbvProj& proj, std::unique_ptr<CRDataRec>* copy)
{
    if (!SeekProj(projId, 0))
        return 0;
    // Taken from the same row as proj, so the pair can later be passed to UpdateProj: the copy to
    // detect other users' changes, the project to detect a move.
    if (copy)
        *copy = T(Projects)->GetCurRec();
    ReadProj(proj);
    return 1;
}

// The two earlier states serve different ends: old is the raw row to compare with, while oldProj
// only shows whether the folder changed. Without oldProj the folder lists stay as they are.
int CSbvProjDBMgr::UpdateProj(const CSbvProj& proj, const CRDataRec* old, QString& error, const CSbvProj* oldProj)
{
    // A trial run on a scratch record. The callback given to UpdateRow ignores WriteProj's result,
    // so a project that would be refused has to be stopped here.
    std::unique_ptr<CRDataRec> rec = NewClearRec(Projects);
    if (!WriteProj(proj, *rec, &error))
        return 0;
    QString oldFolder;
    const bool moved = oldProj && !SameFolder(oldProj->Folder, proj.Folder);
    if (oldProj)
        oldFolder = oldProj->Folder;
    const RUpdateTexts texts{QStringLiteral("Project has been deleted by another user"),
                             QStringLiteral("Project has been changed by another user"),
                             FormatMsg("A project with ID \"%s\" already exists", {proj.ProjID})};
    const int ok = UpdateRow(Projects, {proj.ProjID},
                             [&](CRDataRec& r) {
                                 WriteProj(proj, r);
                                 // The stored counter, read under the row's lock, is never taken back
                                 // by a copy read earlier: the numbers given out meanwhile would be
                                 // given again.
                                 const QString stored = CurText(Projects_LastProjSpecID);
                                 // Compared as numbers, since as text a stored "12" would lose
                                 // against "9". Text that is not a number counts as 0.
                                 if (stored.trimmed().toLongLong() > proj.LastProjSpecID.trimmed().toLongLong())
                                     Put(r, Projects_LastProjSpecID, stored);
                             },
                             old, proj.ProjID, texts, error);
    // The list files lie outside the database, so they follow only once the row is stored.
    if (ok && moved) {
        RemoveFromFolderList(oldFolder, proj.ProjID);
        AddToFolderList(proj.Folder, proj.ProjID);
    }
    return ok;
}

// Index 2 finds projects by remote ID, and the first match is taken. The outputs are optional
// without a lock, and stay untouched when nothing matches.
int CSbvProjDBMgr::FindProjByRemoteId(const QString& remoteId, QString* projId, int lock, QString* folder)
{
    int found = 0;
    Walk(Projects, 2, {remoteId}, false, [&] {
        found = 1;
        if (projId)
            *projId = CurText(Projects_ProjID);
        if (folder)
            *folder = CurText(Projects_ProjFolder);
        return false;
    });
    if (found && lock)
        found = SeekKey(Projects, 0, {*projId}, 1);
    return found;
}

// Replaces the array's contents. Hidden projects are counted whether or not they are listed: of
// five projects with two hidden, the list has three, or five with withHidden, and the count is 2
// either way.
void CSbvProjDBMgr::ListProjs(CSbvProjPtrArray& projects, bool withHidden, int* hiddenCount)
{
    FreeProjArray(projects);
    if (hiddenCount)
        *hiddenCount = 0;
    CRDataSrc* t = T(Projects);
    for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0)) {
        auto proj = std::make_unique<CSbvProj>();
        ReadProj(*proj);
        if (proj->Hidden) {
            if (hiddenCount)
                ++*hiddenCount;
            if (!withHidden)
                continue;
        }
        projects.push_back(std::move(proj));
    }
}

int CSbvProjDBMgr::GetProjDesc(const QString& projId, QString& desc)
{
    if (!SeekProj(projId, 0))
        return 0;
    desc = CurText(Projects_ProjDesc);
    return 1;
}

// Takes the ID of any record in a project, since ProjIdOf cuts it down to the project's part.
int CSbvProjDBMgr::GetProjDescOfId(const QString& recordId, QString& desc) { return GetProjDesc(ProjIdOf(recordId), desc); }

// One seek serves both columns, so description and GUID come from the same row.
int CSbvProjDBMgr::GetProjDescGuid(const QString& recordId, QString& desc, QString& guid)
{
    if (!SeekProj(ProjIdOf(recordId), 0))
        return 0;
    desc = CurText(Projects_ProjDesc);
    guid = CurText(Projects_ProjGuid);
    return 1;
}

int CSbvProjDBMgr::GetProjRemoteId(const QString& projId, QString& remoteId)
{
    if (!SeekProj(projId, 0))
        return 0;
    remoteId = CurText(Projects_RemoteID);
    return 1;
}

int CSbvProjDBMgr::GetProjScale(const QString& projId, QString& scale)
{
    if (!SeekProj(projId, 0))
        return 0;
    scale = CurText(Projects_ProjScale);
    return 1;
}

// The path is handed out even when the folder does not exist: with create off nothing is checked
// on disk, and a failed creation returns 0 with the path already set. Only a missing project
// leaves folder unchanged.
int CSbvProjDBMgr::GetProjTempFolder(const QString& projId, QString& folder, bool create)
{
    QString projFolder;
    if (!SeekProj(projId, 0, &projFolder))
        return 0;
    folder = projFolder;
    AppendPathPart(folder, QStringLiteral("VeltranoTemp"));
    if (!create || FileExists(folder))
        return 1;
    QString error;
    return CreateFolderPath(folder, &error) ? 1 : 0;
}

// Hidden projects count too, as only the presence of a first row is tested. The call moves the
// table's current row.
bool CSbvProjDBMgr::HasProjects() { return T(Projects)->First(0, 0) == DataOk; }

// Deletes the project and what is stored under it as one unit of work: settings, rows found by ID
// prefix, breakdown defaults, and the project row last. The first failure skips the remaining
// steps, and EndWork(false) takes back those already done.
int CSbvProjDBMgr::DeleteProj(const QString& projId, QString& error)
{
    m_numberBlocks.remove(projId);
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    // The Projects row is locked first, so that a missing project touches nothing and no one
    // else changes it while its rows go; the whole cascade is one unit.
    db->BeginWork();
    if (const int found = SeekRow(Projects, 0, {projId}, 1); found != DataOk) {
        db->EndWork(false);
        error = SeekFailText(found, FormatMsg("Project \"%s\" already deleted", {projId}));
        return 0;
    }
    // Read while the table still stands on the project; both are needed after the row has been
    // deleted.
    const QString folder = CurText(Projects_ProjFolder);
    const QString guid = CurText(Projects_ProjGuid);
    bool complete = true;
    // Once a step has failed, complete stays false, whatever is reported later.
    auto step = [&](bool done) {
        complete = complete && done;
        return complete;
    };
    bool done = true;
    DeleteProjPrefs(projId, &done);
    step(done);
    struct Cascade {
        Table table;
        int guidColumn;
    };
    // Links come before the rows they join, such as IssueAsn before Issue and DwgLabelAsn before
    // Label, and Documents comes last. A new table whose IDs start with the project's belongs in
    // this list, placed before whatever it refers to; -1 means that no GUID column is given.
    const Cascade cascade[] = {{IssueAsn, -1},   {Issue, Issue_Guid},        {DwgLabelAsn, -1}, {Label, -1},
                               {DoxelAsn, -1},   {ItemUser, -1},             {ItemNode, ItemNode_ItemGuid},
                               {Doxels, Doxels_DoxGuid}, {DocDwgCmp, -1}, {DocScales, -1}, {PSrchDwgSrch, -1},
                               {PSrchPatDef, -1}, {Documents, -1}};
    for (const Cascade& c : cascade) {
        if (!complete)
            break;
        DeleteRowsWithPrefix(c.table, 0, projId, c.guidColumn, &done);
        step(done);
    }
    // These rows carry the project as a key column of its own, not as the start of an ID, so they
    // are matched by key instead of prefix.
    if (complete) {
        DeleteRowsWithKey(WBProjDflt, 0, projId, &done);
        step(done);
    }
    int r = DataOk;
    if (complete) {
        // The project is sought and locked anew before its delete. If it cannot be found here, the
        // result becomes DataNotFound and the whole unit is undone.
        r = SeekKey(Projects, 0, {projId}, 1) ? T(Projects)->DeleteCur() : DataNotFound;
        if (r == DataOk)
            DeleteGuid(guid);
    }
    if (!complete || r != DataOk) {
        db->EndWork(false);
        // Only the project row's own delete leaves a code in r. If a dependent row failed, r is
        // still DataOk and there is no number to show.
        error = r != DataOk ? FormatMsg("Unable to delete project \"%s\" (%d)", {projId, r})
                            : FormatMsg("Unable to delete project \"%s\": a row of the project could not be deleted", {projId});
        return 0;
    }
    // Closing the unit can fail as well, and only its result tells that the project is gone.
    r = db->EndWork(true);
    if (r != DataOk) {
        error = FormatMsg("Unable to delete project \"%s\" (%d)", {projId, r});
        return 0;
    }
    // The list file cannot be rolled back with the database, so it waits until the unit has been
    // committed.
    RemoveFromFolderList(folder, projId);
    return 1;
}

// Settings are keyed by project, user and key; an empty user part marks the one that holds for the
// whole project.
QString CSbvProjDBMgr::CurrentUserPart(bool perUser) { return perUser ? CurrentUserId() : QString(); }

int CSbvProjDBMgr::SeekProjPref(const QString& projId, const QString& userId, const QString& key, int lock)
{
    return SeekKey(ProjPrefs, 0, {projId, userId, key}, lock);
}

// Returns 0 and leaves value alone when there is no setting, so a caller can preset a default.
int CSbvProjDBMgr::GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser)
{
    bool found = SeekProjPref(projId, CurrentUserPart(perUser), key, 0);
    // A project-wide value wins over the user's own; a per-user read never falls back.
    if (!found && !perUser)
        found = SeekProjPref(projId, CurrentUserId(), key, 0);
    if (!found)
        return 0;
    value = CurVarText(ProjPrefs);
    return 1;
}

int CSbvProjDBMgr::GetProjPrefBool(const QString& projId, const QString& key, int& flag, bool perUser)
{
    QString value;
    if (!GetProjPref(projId, key, value, perUser))
        return 0;
    // Only a leading "0" means off: "0" gives 0, while "1" and "yes" both give 1. A missing
    // setting leaves flag as the caller set it.
    flag = value.startsWith(QLatin1Char('0')) ? 0 : 1;
    return 1;
}

// Adds or rewrites one setting, for the plain setters and the compared one alike. A null version
// writes unconditionally. Otherwise the stored row must still have the given version, an empty one
// meaning that there was no row; on success it becomes the new row's version, ready for the next
// write.
int CSbvProjDBMgr::PutProjPref(const QString& projId, const QString& key, const QString& value, bool perUser,
                               QByteArray* version, QString* error)
{
    const QString user = CurrentUserPart(perUser);
    CRDataSrc* t = T(ProjPrefs);
    const bool found = SeekProjPref(projId, user, key, 1);
    int r = DataOk;
    // Compared under the lock the find took, so no write comes between the check and ours.
    if (version && (found ? CurRowVersion(ProjPrefs) : QByteArray()) != *version) {
        // Covers a row that was rewritten, one that was deleted, and one that appeared where none
        // had been read.
        r = DataChanged;
    } else if (found) {
        r = RewriteCur(ProjPrefs, [&](CRDataRec& rec) { rec.SetVarText(value); });
    } else {
        std::unique_ptr<CRDataRec> rec = NewClearRec(ProjPrefs);
        Put(*rec, ProjPrefs_ProjID, projId);
        Put(*rec, ProjPrefs_UserID, user);
        Put(*rec, ProjPrefs_PrefKey, key);
        rec->SetVarText(value);
        r = t->Add(*rec);
        // Another user added the row since it was found missing.
        if (r == DataDuplicate)
            r = DataChanged;
    }
    // Read before the unlock, so it is the version of this write and not of one that follows.
    if (r == DataOk && version)
        *version = CurRowVersion(ProjPrefs);
    t->Unlock();
    if (r != DataOk && error) {
        *error = r == DataChanged || r == DataNotFound ? QStringLiteral("Project has been changed by another user")
                 : r == DataNoServer                   ? ServerNotResponding()
                                                       : FormatMsg("Unable to store the project setting \"%s\" (%d)", {key, r});
    }
    return r == DataOk ? 1 : 0;
}

void CSbvProjDBMgr::SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser)
{
    PutProjPref(projId, key, value, perUser, nullptr, nullptr);
}

// The version speaks for the row that SetProjPrefIfVersion will write, not always for the one the
// value came from. If there is no project-wide row and the value is the user's own, the version is
// empty, and a compared write then adds the project-wide row.
int CSbvProjDBMgr::GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                                      QByteArray& version)
{
    // The version is read before the value: a write in between then fails the compared write
    // instead of going unseen.
    version = SeekProjPref(projId, CurrentUserPart(perUser), key, 0) ? CurRowVersion(ProjPrefs) : QByteArray();
    return GetProjPref(projId, key, value, perUser);
}

int CSbvProjDBMgr::SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value,
                                        bool perUser, QByteArray& version, QString& error)
{
    return PutProjPref(projId, key, value, perUser, &version, &error);
}

void CSbvProjDBMgr::SetProjPrefBool(const QString& projId, const QString& key, bool flag, bool perUser)
{
    SetProjPref(projId, key, flag ? QStringLiteral("1") : QStringLiteral("0"), perUser);
}

// Removes exactly the addressed row, without the fallback that reads have. After a project-wide
// setting is deleted, GetProjPref may therefore still find the user's own.
int CSbvProjDBMgr::DeleteProjPref(const QString& projId, const QString& key, bool perUser)
{
    CRDataSrc* t = T(ProjPrefs);
    int deleted = 0;
    if (SeekProjPref(projId, CurrentUserPart(perUser), key, 1))
        deleted = t->DeleteCur() == DataOk ? 1 : 0;
    t->Unlock();
    return deleted;
}

// The key is the project alone, so the project-wide settings and those of all users go together.
int CSbvProjDBMgr::DeleteProjPrefs(const QString& projId, bool* complete)
{
    return DeleteMatching(ProjPrefs, 0, {projId}, -1, false, complete);
}

// Writes the project-wide settings only, one object each. Users' own settings, empty values and
// drawing passwords stay out of the export.
void CSbvProjDBMgr::ExportProjPrefs(CRStrmOut& out, const QString& projId, const QString& objectName)
{
    const QString noUser;
    Walk(ProjPrefs, 0, {projId, noUser}, false, [&] {
        const QString value = CurVarText(ProjPrefs);
        if (!value.isEmpty() && !IsDwgPasswordPref(CurText(ProjPrefs_PrefKey))) {
            out.BeginObject(objectName);
            WriteProjPrefItem(out, CurText(ProjPrefs_PrefKey), value);
            out.EndObject();
        }
        return true;
    });
}

// Matches by both ends of the key, with case: "Dwg12/Password" is one, "Dwg12/Scale" is not. A
// password stored under another pattern would be exported.
bool IsDwgPasswordPref(const QString& key)
{
    return key.startsWith(QLatin1String("Dwg")) && key.endsWith(QLatin1String("/Password"));
}

// Reads the pair WriteProjPrefItem writes, in either order, ignoring other names. A part that is
// absent leaves the caller's text as it was, so both should be cleared before each item.
void ReadProjPrefItem(CRStrmIn& in, QString& key, QString& value)
{
    while (in.Next()) {
        // Nested objects are left at once, so that a Key or Data inside one is not taken for the
        // item's own.
        if (in.IsObject())
            in.LeaveLevels(-1);
        else if (in.GetName() == QLatin1String("Key"))
            key = in.GetStr();
        else if (in.GetName() == QLatin1String("Data"))
            value = in.GetStr();
    }
}

void WriteProjPrefItem(CRStrmOut& out, const QString& key, const QString& value)
{
    out.WriteStr(QStringLiteral("Key"), key);
    out.WriteStr(QStringLiteral("Data"), value);
}

void CSbvProjDBMgr::RemoveFromFolderList(const QString& folder, const QString& projId)
{
    if (folder.isEmpty())
        return;
    const QString path = FolderListPath(folder);
    QStringList lines;
    const int at = ReadFolderList(path, &lines, &projId);
    // Without the project in the list there is nothing to take out, and the file is not rewritten.
    if (at < 0)
        return;
    // Takes out every occurrence, so a project listed twice is gone as well.
    lines.removeAll(projId);
    WriteFolderList(path, lines);
}

// Tells whether the folder, or one above it, belongs to a stored project, climbing from one list
// file to the next. On the way it drops entries whose project is no longer found. Without an open
// database the answer is false.
bool IsFolderUsed(const QString& folder)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!mgr || !mgr->IsOpen())
        return false;
    QString path = folder;
    QStringList lines;
    while (FindListFolder(path, lines)) {
        bool dropped = false;
        // Runs from the end, so that removing an entry does not shift those still to be looked at.
        for (qsizetype i = lines.size(); i-- > 0;) {
            QString projFolder;
            if (mgr->SeekProj(lines[i], 0, &projFolder)) {
                // The stored folder decides, not the list: a project that has moved elsewhere does
                // not make this folder used, but its entry stays because the project exists.
                if (SameFolder(projFolder, path))
                    return true;
            } else {
                lines.removeAt(i);
                dropped = true;
            }
        }
        if (dropped)
            WriteFolderList(FolderListPath(path), lines);
        const QString parent = QFileInfo(path).path();
        // At the root the parent is the folder itself, as with "/", and the climb would otherwise
        // never end.
        if (parent == path)
            break;
        path = parent;
    }
    return false;
}
