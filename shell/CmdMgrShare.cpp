// A shared-information file handed to the program: its project and drawing are opened and the
// share import starts on the drawing.
#include "shell/CmdMgr.h"

#include "foundation/MsgBox.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/DnldReq.h"
#include "online/share/ShareNode.h"
#include "projects/share/SbvShrInfo.h"
#include "shell/DwgHistory.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// The project of the shared information: by its GUID when it has one, else by its remote ID.
QString FindShareProj(CSbvProjDBMgr& db, const CSbvProj& proj)
{
    QString type;
    QString id;
    if (!proj.Guid.isEmpty())
        return db.FindGuid(proj.Guid, &type, &id) && type == QLatin1String("P") ? id : QString();
    if (!proj.RemoteID.isEmpty() && db.FindProjByRemoteId(proj.RemoteID, &id, 0))
        return id;
    return {};
}

}  // namespace

bool CSbvCmdMgr::OpenShareFile(const QString& path, QString& error)
{
    // A project's FTP information exported from its FTP settings shares the extension.
    CSbvDnldReq exported;
    QString ignored;
    if (exported.ReadLinkFile(path, ignored) && !exported.FtpInfoText.isEmpty())
        return OpenFtpInfoText(path, exported.FtpInfoText, error);
    const std::unique_ptr<CSbvShrInfo> share = ReadShareFile(path, error);
    if (!share)
        return false;
    OpenShareInfo(*share);
    return true;
}

void CSbvCmdMgr::OpenShareInfo(const CSbvShrInfo& share)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return;
    const CSbvProj& shared = share.GetProj();
    // A project that is not here is not made from the file's FTP settings.
    const QString projId = FindShareProj(*db, shared);
    if (projId.isEmpty()) {
        RMessageBox(QString::asprintf("Unable to find or create project \"%s\"", qUtf8Printable(shared.Desc)),
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!(IsProjOpen() && GetCurProjId() == projId) && !OpenProject(projId, true, false, true, true))
        return;
    if (share.GetDwgs().empty())
        return;
    const CSbvShrDwg& first = *share.GetDwgs().front();
    const CSbvDwgTag& tag = first.GetDwgTag();
    // The plan room's drawing by its remote ID; a drawing of this project by its own ID.
    CSbvDwgTag* record = FindDwgByRemoteId(tag.RemoteURL);
    if (!record && !tag.DocID.isEmpty())
        record = FindDwgById(tag.DocID);
    if (!record) {
        RMessageBox(QString::asprintf("Unable to find drawing \"%s\"", qUtf8Printable(tag.Desc)),
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (record->DocID.isEmpty() && !OpenDwgRecord(*record))
        return;
    CSorbelDoc* doc = GetSorbelDoc();
    if (!doc || record->DocID.isEmpty() || !doc->GetHistory().GoToDwg(record->DocID, first.GetView(), {}, false))
        return;
    GetShellHooks().importShare(share);
}
