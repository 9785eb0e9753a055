// Requests from other programs and from a second instance: a quantity to pick and its reply,
// a drill-down to a measurement or item, a changed assignment count, a breakdown XML text,
// and files handed over (project transfer files are imported and their project opened; link
// and information files go to their readers).
#include "shell/CmdMgr.h"

#include "shell/ShellIds.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDox.h"
#include "model/records/BrkdnXmlDoc.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "shell/LinkFileHooks.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/WksHooks.h"
#include "standards/dialogs/DlgBrkdnCatProp.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kDeleted = QStringLiteral("The item or measurement has been deleted");

// Null unless the project database exists and is open.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// The first measurement assigned to an item of the bid code; empty when there is none.
QString FirstDoxOfBidCode(CSbvProjDBMgr& db, const QString& projId, const QString& bidCode)
{
    QStringList items;
    db.ListItemIdsByBidCode(projId, bidCode, items);
    // Items without assignments are passed over, so a later item of the same bid code can supply
    // the answer.
    for (const QString& item : items) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db.ListItemDoxAsns(item, asns);
        if (!asns.empty())
            return asns.front()->DoxelID;
    }
    return {};
}

// The item tree is asked first; if it refuses, the document is not asked to save. Having no
// document counts as nothing to save.
bool MayChangeProject()
{
    CSorbelDoc* doc = GetSorbelDoc();
    return CanLeaveItemTree() && (!doc || doc->SaveModified());
}

}  // namespace

// The requester, its code and its connection are stored before any test, so a reply can still be
// sent when no project is named, the user stays where they are or the project is not found. The
// rest only brings the requested project up.
void CSbvCmdMgr::GrabQuantity(long requester, long replyCode, const QString& projGuid, quint64 connection)
{
    m_requester = requester;
    m_replyCode = replyCode;
    m_requesterConn = connection;
    if (projGuid.isEmpty() || !MayChangeProject())
        return;
    CSbvProjDBMgr* db = OpenDb();
    QString type;
    QString projId;
    // A GUID can belong to other kinds of record; only type "P" is a project.
    if (!db || !db->FindGuid(projGuid, &type, &projId) || type != QLatin1String("P"))
        return;
    if (IsProjOpen() && projId == GetCurProjId())
        return;
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.psrchConfirmLeave && !hooks.psrchConfirmLeave(projId))
        return;
    OpenProject(projId, true, true, true, true);
}

// Returns 1 when the answer went out. The request is forgotten only then: a failed send leaves it
// pending for another try, and a second call after a success returns 0.
int CSbvCmdMgr::ReplyToRequester(const QString& text)
{
    CMainFrame* frame = GetMainFrame();
    // The answer goes back only on the connection that asked, never to a window the request
    // named.
    if (!m_requester || !frame || !frame->ReplyOnConnection(m_requesterConn, DWORD(m_replyCode), text.toUtf8()))
        return 0;
    m_requester = 0;
    m_requesterConn = 0;
    return 1;
}

// The request is a GUID, or an X followed by a kind letter: XB and XT carry a project ID and a bid
// code, XD a measurement ID, XI an item ID. Each form is reduced to a type, a record ID and a
// project ID; the common part below then opens the project and shows the target.
void CSbvCmdMgr::DrillDown(const QString& request)
{
    if (!MayChangeProject())
        return;
    QString key = request;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (key.size() >= 2 && key.startsWith(QLatin1Char('"')) && key.endsWith(QLatin1Char('"')))
        key = key.mid(1, key.size() - 2);
    CSbvProjDBMgr* db = OpenDb();
    if (!db || key.isEmpty())
        return;
    QChar type;
    QString recordId;
    QString projId;
    QString bidCode;
    if (key[0] == QLatin1Char('X') || key[0] == QLatin1Char('x')) {
        const QChar kind = key.size() > 1 ? key[1].toUpper() : QChar();
        const QString rest = key.mid(2);
        if (kind == QLatin1Char('B') || kind == QLatin1Char('T')) {
            // Only the first dot separates, so a bid code may hold dots itself: "XBabc.12.5" gives
            // project "abc" and bid code "12.5". With no dot, or one in front, both stay empty and
            // the request ends in the message for deleted records.
            const qsizetype dot = rest.indexOf(QLatin1Char('.'));
            projId = dot > 0 ? rest.left(dot) : QString();
            bidCode = dot > 0 ? rest.mid(dot + 1) : QString();
            if (kind == QLatin1Char('B')) {
                // Cleared on failure, so that the test for an empty ID below catches it whatever
                // the search left behind.
                if (projId.isEmpty() || !db->FindItemByBidCode(projId, bidCode, recordId))
                    recordId.clear();
                type = QLatin1Char('I');
            } else {
                // This ID only proves that the bid code has a measurement; the list is later
                // filtered on the bid code itself.
                if (!projId.isEmpty())
                    recordId = FirstDoxOfBidCode(*db, projId, bidCode);
                type = QLatin1Char('T');
            }
        } else if (kind == QLatin1Char('D')) {
            // Loaded only to learn whether the measurement still exists, before any project is
            // changed for it.
            if (!db->LoadDox(rest, 0, 0)) {
                RMessageBox(kDeleted, MB_OK | MB_ICONINFORMATION);
                return;
            }
            type = QLatin1Char('D');
            recordId = rest;
        } else if (kind == QLatin1Char('I')) {
            CSbvItemNode node;
            if (!db->GetItemNode(rest, 0, &node)) {
                RMessageBox(kDeleted, MB_OK | MB_ICONINFORMATION);
                return;
            }
            type = QLatin1Char('I');
            recordId = rest;
        } else {
            return;
        }
    } else {
        QString found;
        if (!db->FindGuid(key, &found, &recordId) || found.isEmpty()) {
            RMessageBox(kDeleted, MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The first letter of the record's type selects the branch below. A type without a branch,
        // such as P, only opens its project.
        type = found[0];
    }
    if (recordId.isEmpty()) {
        RMessageBox(kDeleted, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only XB and XT name their project. A project record is its own project; for other records it
    // is derived from the record ID.
    if (projId.isEmpty())
        projId = type == QLatin1Char('P') ? recordId : ProjIdOf(recordId);
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.psrchConfirmLeave && !hooks.psrchConfirmLeave(projId))
        return;
    // A project already open is kept, so the target is shown without loading it again.
    if ((!IsProjOpen() || projId != GetCurProjId()) &&
        !OpenProject(projId, true, type != QLatin1Char('D'), true, true))
        return;
    CMainFrame* frame = GetMainFrame();
    CSorbelDoc* doc = GetSorbelDoc();
    if (type == QLatin1Char('D')) {
        if (doc && doc->GetView().ShowDox(recordId))
            doc->GetView().FocusDwg();
    } else if (type == QLatin1Char('I') && frame) {
        // The drawing window's command toggles the window: it is sent only to show it.
        const RWksHooks& wks = GetWksHooks();
        // With no hook to ask, the window counts as hidden and the command is sent.
        if (!wks.isItemTreeVisible || !wks.isItemTreeVisible())
            frame->OnCommand(RCmd::ItemTreeWnd);
        if (wks.selectItem)
            wks.selectItem(recordId);
    } else if (type == QLatin1Char('T') && frame) {
        const RWksHooks& wks = GetWksHooks();
        // The same visibility test as for the item tree guards this command.
        if (!wks.isDoxListVisible || !wks.isDoxListVisible())
            frame->OnCommand(RCmd::DoxListWnd);
        if (wks.filterOnBidCode)
            wks.filterOnBidCode(bidCode);
    }
}

// The measurement ID is the first entry of the list text. Measurements of other projects are
// ignored, as nothing on screen shows them.
void CSbvCmdMgr::RefreshDoxAsnCnt(const QString& text)
{
    qsizetype pos = 0;
    const QString doxId = ReadListStr(text, pos);
    if (!doxId.isEmpty() && IsProjOpen() && ProjIdOf(doxId) == GetCurProjId())
        NotifyDoxChanged(nullptr, doxId, false);
}

void CSbvCmdMgr::ImportBrkdnXml(const QString& text)
{
    CSbvBrkdnXmlDoc doc;
    QString error;
    CSbvBrkdnXmlDoc::RApplied applied;
    // The request comes from another program: protected standards get no new categories.
    const bool done = doc.LoadXml(text, error) &&
                      doc.Apply(IsProjOpen() ? GetCurProjId() : QString(), MayEditBrkdnCats(), error, &applied);
    // Tested apart from the result: categories or codes added before a failure must reach the
    // panels too.
    if (applied.catsAdded || applied.codesAdded)
        NotifyBrkdnChanged();
    if (!done)
        RMessageBox(QString::asprintf("Unable to process work breakdown XML:\n    %s", error.toUtf8().constData()),
                    MB_OK | MB_ICONEXCLAMATION);
}

// The extension, compared in lower case, picks the reader. Nothing is opened until the item tree
// may be left and the document has saved its changes.
void CSbvCmdMgr::OpenLinkFile(const QString& path)
{
    CSorbelDoc* doc = GetSorbelDoc();
    if (path.isEmpty() || !CanLeaveItemTree() || (doc && !doc->SaveModified()))
        return;
    const QString ext = QFileInfo(path).suffix().toLower();
    // Project transfers and the plan rooms' launch and link files are the user's: they stay.
    if (ext == QLatin1String("tpx") || ext == QLatin1String("tpxzip")) {
        ImportProjectFile(path);
        return;
    }
    const RLinkFileHooks& links = GetLinkFileHooks();
    // Returns nothing, which lets the branches below call it and leave in one statement.
    const auto open = [&path](const RSlot<void(const QString&)>& reader, const char* kind) {
        if (reader)
            reader(path);
        else
            TellLinkKindUnavailable(path, QString::fromLatin1(kind));
    };
    if (ext == QLatin1String("plnlnk") || ext == QLatin1String("pnllnk"))
        return open(links.openPlanLink, "PlanLink link files (.plnlnk, .pnllnk)");
    if (ext == QLatin1String("mhctl"))
        return open(links.openMhcLaunch, "MHC launch files (.mhctl)");
    if (ext == QLatin1String("vnxptr"))
        return open(links.openPanteraLink, "Pantera link files (.vnxptr)");

    // Everything else is a link file that is read, then deleted when it is a copy made for
    // the hand-over.
    const bool share = ext == QLatin1String("vnxxml");
    const RSlot<bool(const QString&, QString&)>& reader = share ? links.openShareFile : links.openDnldLink;
    if (!reader) {
        TellLinkKindUnavailable(path, share ? QStringLiteral("shared project information files (.vnxxml)")
                                            : QStringLiteral("plan-room download links (.%1)").arg(ext));
        return;
    }
    // Shared information is offered only while no tool dialog is open; the file waits for then.
    if (share && !ViewNoDlgOpen())
        return;
    QString error;
    // A failure whose text comes back empty from LinkErrorText is passed over in silence.
    if (!reader(path, error)) {
        if (const QString shown = LinkErrorText(error); !shown.isEmpty())
            RMessageBox(shown, MB_OK | MB_ICONEXCLAMATION);
    }
    // Reached after a failed read as well, so a disposable copy goes either way; the returns above
    // leave the file where it is.
    if (IsDisposableLinkFile(path))
        QFile::remove(path);
}

// The file's own folder is passed along to the reader. An import that yields no project ID opens
// nothing.
void CSbvCmdMgr::ImportProjectFile(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    CSbvProjImpExp importer;
    QString projId;
    QString guid;
    // Both readers show their own failures.
    const bool imported = file.suffix().compare(QLatin1String("tpxzip"), Qt::CaseInsensitive) == 0
                              ? ImportExportZip(importer, path, folder, projId, guid, 0)
                              : ImportExportFile(importer, path, folder, projId, guid, 0);
    if (!imported || projId.isEmpty())
        return;
    // The list is read again first, so that it already holds the new project when that project
    // opens.
    RefreshProjList();
    OpenProject(projId, true, true, true, true);
}
