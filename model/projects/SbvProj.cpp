// Project records and their additional information.
#include "model/projects/SbvProj.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/ValueList.h"
#include "model/records/ProjPrefStore.h"
#include "model/projects/ProjFolderList.h"

#include <QDateTime>

// Resets project records, builds their folder paths, and loads and stores the AddlInfo setting.
// Parse and Format are the two directions of one list and must keep the same order of fields. Load
// notes the row version that Save later hands back, so a Save follows a Load. Change does the
// whole round of reading, editing and storing, and SetFlag and SetBackupTime go through it.
void CSbvProj::ResetTo(const QString& desc, const QString& remoteId)
{
    *this = CSbvProj();
    Desc = desc;
    RemoteID = remoteId;
}

void CSbvProj::RegisterInFolder() const { AddToFolderList(Folder, ProjID); }

QString CSbvProj::GetFolder(const QString& subFolder) const
{
    QString folder = Folder;
    SetPathSeparators(folder, false);
    if (!SubFolder)
        return folder;
    qsizetype cursor = 0;
    for (CRPathPart part = CRPathPart::ParseNext(subFolder, cursor); part.kind != CRPathPart::End;
         part = CRPathPart::ParseNext(subFolder, cursor)) {
        // Dot parts and parts that are not names are dropped, not resolved: "plans/../A1" adds
        // plans and then A1.
        if (part.kind == CRPathPart::Name && part.text != QLatin1String(".") && part.text != QLatin1String(".."))
            AppendPathPart(folder, part.text);
    }
    return folder;
}

void FreeProjArray(CSbvProjArray& projects) { projects.clear(); }

int CSbvProjAddlInfo::Load(const QString& projId)
{
    QString value;
    // Cleared first, so a missing store or setting leaves no version from an earlier project.
    RowVersion.clear();
    RProjPrefStore* store = GetProjPrefStore();
    const int found = store ? store->GetProjPrefVersion(projId, RProjPref::AddlInfo, value, FALSE, RowVersion) : 0;
    Parse(value, found != 0);
    ProjID = projId;
    Loaded = 1;
    return found;
}

void CSbvProjAddlInfo::Parse(const QString& value, bool found)
{
    if (found) {
        // Each read moves pos on, so the reads must follow Format's order. A time that is not a
        // number becomes 0.
        qsizetype pos = 0;
        Flag = ReadListFlag(value, pos) ? 1 : 0;
        // Times are decimal texts: older lists hold 32-bit numbers, newer ones 64-bit.
        for (std::int64_t& t : Times)
            t = ReadListStr(value, pos).toLongLong();
        Text = ReadListStr(value, pos);
    } else {
        Flag = 1;
        for (std::int64_t& t : Times)
            t = 0;
        Text.clear();
    }
}

QString CSbvProjAddlInfo::Format() const
{
    QString value;
    AppendListFlag(value, Flag != 0);
    for (const std::int64_t t : Times)
        AppendListStr(value, QString::number(t));
    AppendListStr(value, Text);
    return value;
}

int CSbvProjAddlInfo::Save(QString* error)
{
    RProjPrefStore* store = GetProjPrefStore();
    QString message;
    // Without a store the error text is empty, though the result is still 0.
    if (!store || !store->SetProjPrefIfVersion(ProjID, RProjPref::AddlInfo, Format(), FALSE, RowVersion, message)) {
        if (error)
            *error = message;
        return 0;
    }
    return 1;
}

int CSbvProjAddlInfo::Change(const QString& projId, const std::function<void(CSbvProjAddlInfo&)>& edit,
                             QString* error)
{
    ProjID = projId;
    Loaded = 1;
    RProjPrefStore* store = GetProjPrefStore();
    if (!store)
        return 0;
    // The edit can run more than once, each time on newly parsed values, so it should only set
    // fields and have no other effect.
    return ChangeProjPref(
        *store, projId, RProjPref::AddlInfo, FALSE,
        [&](QString& value, bool found) {
            Parse(value, found);
            edit(*this);
            value = Format();
        },
        error, &RowVersion);
}

void CSbvProjAddlInfo::SetFlag(const QString& projId, int flag)
{
    Change(projId, [flag](CSbvProjAddlInfo& info) { info.Flag = flag; });
}

void CSbvProjAddlInfo::SetBackupTime(const QString& projId, std::int64_t time)
{
    // The time is fixed before Change, so a repeated edit stores the same moment.
    const std::int64_t at = time ? time : QDateTime::currentSecsSinceEpoch();
    Change(projId, [at](CSbvProjAddlInfo& info) { info.Times[2] = at; });
}
