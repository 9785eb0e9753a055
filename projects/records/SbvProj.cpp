// Project records and their additional information.
#include "projects/records/SbvProj.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/ValueList.h"
#include "model/records/ProjPrefStore.h"
#include "projects/records/ProjFolderList.h"

#include <QDateTime>

// Handles project records, their folders and their additional information, which is stored as one
// list text in a project preference. The setters load that text, change one value and write
// everything back.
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
        // Only plain names are appended, so the result stays below the project's folder: "a/../b"
        // adds a and b.
        if (part.kind == CRPathPart::Name && part.text != QLatin1String(".") && part.text != QLatin1String(".."))
            AppendPathPart(folder, part.text);
    }
    return folder;
}

void FreeProjArray(CSbvProjArray& projects) { projects.clear(); }

int CSbvProjAddlInfo::Load(const QString& projId)
{
    QString value;
    RProjPrefStore* store = GetProjPrefStore();
    const int found = store ? store->GetProjPref(projId, RProjPref::AddlInfo, value, FALSE) : 0;
    if (found) {
        qsizetype pos = 0;
        // The read order is the format and must match Save: flag, times, text.
        Flag = ReadListFlag(value, pos) ? 1 : 0;
        // Times are decimal texts: older lists hold 32-bit numbers, newer ones 64-bit.
        for (std::int64_t& t : Times)
            t = ReadListStr(value, pos).toLongLong();
        Text = ReadListStr(value, pos);
    } else {
        // Without a stored value the flag defaults to on.
        Flag = 1;
        for (std::int64_t& t : Times)
            t = 0;
        Text.clear();
    }
    ProjID = projId;
    // Set even when nothing was found; only the return value tells the difference.
    Loaded = 1;
    return found;
}

void CSbvProjAddlInfo::Save() const
{
    QString value;
    AppendListFlag(value, Flag != 0);
    for (const std::int64_t t : Times)
        AppendListStr(value, QString::number(t));
    AppendListStr(value, Text);
    if (RProjPrefStore* store = GetProjPrefStore())
        store->SetProjPref(ProjID, RProjPref::AddlInfo, value, FALSE);
}

void CSbvProjAddlInfo::SetFlag(const QString& projId, int flag)
{
    // Loading first keeps the times and text, which Save would otherwise overwrite.
    Load(projId);
    Flag = flag;
    Save();
}

void CSbvProjAddlInfo::SetBackupTime(const QString& projId, std::int64_t time)
{
    Load(projId);
    // A time of 0 stands for now, in seconds since the epoch.
    Times[2] = time ? time : QDateTime::currentSecsSinceEpoch();
    Save();
}
