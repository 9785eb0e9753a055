// The project transfer stream: the export of a project's objects in their fixed order, and
// the import that reads them into a new project with new record IDs.
#include "projects/xfer/SbvProjXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/model/SorbelDwg.h"
#include "foundation/DateText.h"
#include "foundation/DesktopOpen.h"
#include "foundation/DwgDesc.h"
#include "foundation/GuidText.h"
#include "foundation/Kwd.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/Progress.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "model/records/Trace.h"
#include "online/records/SbvIssue.h"
#include "projects/records/SbvItemNode.h"
#include "projects/records/SbvProj.h"
#include "projects/xfer/SbvLabelFolders.h"
#include "search/records/PSrchPatDef.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

// Writes a project as a stream of named objects and reads such a stream back into a new project.
// Export runs its parts in a fixed order, heading first and item tree second, and ImportFile
// insists on those two before it takes the remaining objects by name. During an import
// CSbvStrmMgrImp turns old IDs, GUIDs and file paths into new ones, so references between records
// still meet. Work that belongs to other subsystems goes through the shared hook table returned
// here, and a hook may be empty.
RProjXferHooks& Hooks() { return RSlotTableOf<RProjXferHooks>::Get(); }

// The message line of the export's progress window.
constexpr int kProgressLine = 1005;

// Export and import share these object names, so changing one makes streams written earlier
// unreadable.
const QString kProject = QStringLiteral("Project");
const QString kItemTree = QStringLiteral("ItemTree");
const QString kNodeLink = QStringLiteral("INodeLink");
const QString kItemNode = QStringLiteral("ItemNode");
const QString kItemExt = QStringLiteral("ItemExt");
const QString kItemPtSym = QStringLiteral("ItemPtSym");

QString InvalidUnexpected() { return QStringLiteral("Invalid file, Unexpected information"); }

// --- The project heading ("Project" object) ---

enum RHeadProp : int {
    // HeadAutoSave has the value 0, the same as the closing entry of the table below; only the
    // null name tells them apart.
    HeadAutoSave, HeadDesc, HeadFolder, HeadScale, HeadRemoteID, HeadSubFolder, HeadGuid, HeadBidDt, HeadHidden,
    HeadCust, HeadLoc, HeadFtpSite, HeadAutoRef, HeadProjSize, HeadProjType,
};

// The names must match those in WriteHeading letter for letter, or the property is written but not
// read back.
const RKwdEntry kHeadProps[] = {
    {HeadAutoSave, "AutoSave"}, {HeadDesc, "Desc"},         {HeadFolder, "Folder"},       {HeadScale, "Scale"},
    {HeadRemoteID, "RemoteID"}, {HeadSubFolder, "SubFolder"}, {HeadGuid, "Guid"},         {HeadBidDt, "BidDt"},
    {HeadHidden, "Hidden"},     {HeadCust, "Cust"},          {HeadLoc, "Loc"},             {HeadFtpSite, "FtpSite"},
    {HeadAutoRef, "AutoRef"},   {HeadProjSize, "ProjSize"},  {HeadProjType, "ProjType"},   {0, nullptr},
};

// The FTP site is passed beside the record because it is stored as a project preference, not as a
// field of the project.
void WriteHeading(CRStrmOut& out, const CSbvProj& proj, const QString& ftpSite)
{
    out.BeginObject(kProject);
    out.WriteBool(QStringLiteral("AutoSave"), proj.AutoSave != 0);
    out.WriteStr(QStringLiteral("Desc"), proj.Desc);
    out.WriteStr(QStringLiteral("Folder"), proj.Folder);
    out.WriteStr(QStringLiteral("Scale"), proj.Scale);
    out.WriteStr(QStringLiteral("RemoteID"), proj.RemoteID);
    out.WriteBool(QStringLiteral("SubFolder"), proj.SubFolder != 0);
    out.WriteStr(QStringLiteral("Guid"), proj.Guid);
    // Times are 64 bits wide, kept as decimal text so that no reader cuts them.
    WriteInt64(out, QStringLiteral("BidDt"), proj.BidDate);
    out.WriteBool(QStringLiteral("Hidden"), proj.Hidden != 0);
    out.WriteStr(QStringLiteral("Cust"), proj.Customer);
    out.WriteStr(QStringLiteral("Loc"), proj.Location);
    if (!ftpSite.isEmpty())
        out.WriteStr(QStringLiteral("FtpSite"), ftpSite);
    out.WriteBool(QStringLiteral("AutoRef"), proj.AutoRef != 0);
    out.WriteDouble(QStringLiteral("ProjSize"), proj.ProjSize, 6);
    out.WriteStr(QStringLiteral("ProjType"), proj.ProjType);
    out.EndObject();
}

// A property that the stream lacks leaves its field as it was, so the caller passes a fresh
// record.
void ReadHeading(CRStrmIn& in, CSbvProj& proj, QString& ftpSite)
{
    ReadPropsOf(in, kHeadProps, [&](int id) {
        switch (id) {
        case HeadAutoSave: proj.AutoSave = in.GetBool(); break;
        case HeadDesc: proj.Desc = in.GetStr(); break;
        case HeadFolder: proj.Folder = in.GetStr(); break;
        case HeadScale: proj.Scale = in.GetStr(); break;
        case HeadRemoteID: proj.RemoteID = in.GetStr(); break;
        case HeadSubFolder: proj.SubFolder = in.GetBool(); break;
        case HeadGuid: proj.Guid = in.GetStr(); break;
        case HeadBidDt: {
            // Older files hold a 32-bit number, or a date and time text.
            const QString text = in.GetStr();
            QString error;
            // The slash decides: a text such as "3/15/2020" is parsed as a date, while plain
            // digits are read as a number.
            if (!text.contains(QLatin1Char('/')))
                proj.BidDate = GetInt64(in);
            else
                ParseDateTimeText(text, proj.BidDate, error);
            break;
        }
        case HeadHidden: proj.Hidden = in.GetBool(); break;
        case HeadCust: proj.Customer = in.GetStr(); break;
        case HeadLoc: proj.Location = in.GetStr(); break;
        case HeadFtpSite: ftpSite = in.GetStr(); break;
        case HeadAutoRef: proj.AutoRef = in.GetBool(); break;
        case HeadProjSize: proj.ProjSize = in.GetDouble(); break;
        case HeadProjType: proj.ProjType = in.GetStr(); break;
        }
    });
}

// The folder a heading names, as an absolute clean path; empty when it is relative or climbs
// with "..", so that a crafted file cannot point the project somewhere unexpected.
QString CleanProjFolder(const QString& folder)
{
    QString path = folder;
    // Backslashes count as separators, so "\jobs\a\.\b" is treated as "/jobs/a/./b" and comes out
    // as "/jobs/a/b".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    // Checked before cleanPath, which would resolve the step up and hide it: "/a/../b" would
    // become "/b".
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return {};
    }
    return QDir::cleanPath(path);
}

// --- Export ---

void WriteItemLinks(CSbvProjDBMgr& db, CRStrmOut& out, const QString& contId, CSbvStrmMgr& mgr, QSet<QString>& seen,
                    int depth)
{
    // Each node becomes a link object holding first its own record, then its extension and point
    // symbol, then the links of its children. The nesting alone carries the tree, and
    // ImportItemLink rebuilds it from there.
    CSbvItemNodePtrArray nodes;
    db.ListChildNodes(contId, nodes);
    for (const auto& node : nodes) {
        // A container chain that loops or runs too deep ends here.
        if (seen.contains(node->NodeID) || depth >= kMaxTreeDepth)
            continue;
        // The set is shared by the whole walk and filled before the descent, so a node is written
        // once even if its chain leads back to it.
        seen.insert(node->NodeID);
        out.BeginObject(kNodeLink);
        out.BeginObject(kItemNode);
        node->WriteProps(out);
        out.EndObject();
        if (!node->StdExtID.isEmpty())
            mgr.ExportExtensionOnce(out, node->StdExtID, kItemExt);
        if (!node->GetTrace().GetPtSymID().isEmpty())
            mgr.ExportPtSymbolOnce(out, node->GetTrace().GetPtSymID(), kItemPtSym);
        // Must come after the ItemNode object, because the import refuses a child link whose
        // parent has not been read.
        WriteItemLinks(db, out, node->NodeID, mgr, seen, depth + 1);
        out.EndObject();
    }
}

// With a null array the project's drawings that have a file are written; with an array exactly
// those listed, so an empty one writes none.
void WriteDocuments(CSbvProjDBMgr& db, CRStrmOut& out, const QString& projId, const CSbvDwgTagArray* dwgs,
                    CSbvStrmMgr& mgr)
{
    QStringList ids;
    if (dwgs) {
        for (const auto& dwg : *dwgs)
            ids.append(dwg->DocID);
    } else {
        db.ListProjDwgIdsWithFile(projId, ids);
    }
    for (const QString& id : ids) {
        CSbvDwgTag dwg;
        // An ID whose record cannot be loaded is left out and the export goes on.
        if (!db.LoadDwgTag(id, dwg))
            continue;
        out.BeginObject(QStringLiteral("Document"));
        dwg.WriteProps(out);
        // The content goes into the same object, behind the record's properties.
        if (Hooks().writeDwgContent)
            Hooks().writeDwgContent(out, dwg, mgr);
        out.EndObject();
    }
}

}  // namespace

// Replaces the whole table, so a hook left empty in the new one is no longer called even if it was
// set before.
void SetProjXferHooks(RProjXferHooks hooks) { Hooks() = std::move(hooks); }

const RProjXferHooks& GetProjXferHooks() { return Hooks(); }

// Gives 1 when every part was written. It gives 0 with an error text when the project is not
// found, and 0 without one when the user cancels; the stream then ends after the part that was
// running.
int CSbvProjImpExp::Export(const QString& projId, CRStrmOut& out, const CSbvDwgTagArray* dwgs, RProgress* progress)
{
    m_error.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj proj;
    if (!db || !db->IsOpen() || !db->GetProj(projId, proj)) {
        m_error = QStringLiteral("Project \"%1\" not found").arg(projId);
        return 0;
    }
    const RProjXferHooks& hooks = Hooks();
    // One manager serves all parts, so what it has noted as exported with the items also holds for
    // the drawings.
    CSbvStrmMgr mgr;
    // Each part names itself first; after it, waiting events are handled and a cancel ends it.
    auto part = [&](const char* message, const std::function<void()>& write) {
        if (progress)
            progress->SetItemText(kProgressLine, QString::fromLatin1(message));
        write();
        return !progress || progress->PumpMessages();
    };
    // The && chain keeps the order and stops at the first part that reports a cancel. The heading
    // and the item tree must stay first and second, as the import requires.
    const bool complete =
        part("Saving Project Heading",
             [&] {
                 QString ftpSite;
                 db->GetProjPref(projId, RProjPref::FtpSite, ftpSite, false);
                 WriteHeading(out, proj, ftpSite);
             }) &&
        part("Saving Quantity Worksheet",
             [&] {
                 QSet<QString> seen;
                 // Written even for a project without items, because ImportBody rejects a stream
                 // that lacks this object.
                 out.BeginObject(kItemTree);
                 WriteItemLinks(*db, out, projId, mgr, seen, 0);
                 out.EndObject();
             }) &&
        part("Saving Breakdown Categories",
             [&] {
                 if (hooks.writeBrkdnCats)
                     hooks.writeBrkdnCats(out, mgr);
             }) &&
        part("Saving Drawing Information", [&] { WriteDocuments(*db, out, projId, dwgs, mgr); }) &&
        part("Saving Issue Information", [&] { db->ExportProjIssues(out, projId, QStringLiteral("Issue")); }) &&
        part("Saving Folder Structure",
             [&] {
                 // A null pointer and an empty list differ here: null stands for no restriction to
                 // chosen drawings, while an empty list names none.
                 QStringList ids;
                 if (dwgs) {
                     for (const auto& dwg : *dwgs)
                         ids.append(dwg->DocID);
                 }
                 ExportFolders(out, projId, dwgs ? &ids : nullptr);
             }) &&
        part("Saving Project Preferences", [&] { db->ExportProjPrefs(out, projId, QStringLiteral("Pref")); }) &&
        part("Saving Search Patterns",
             [&] {
                 CPSrchPatDefPtrArray patterns;
                 db->ListPatDefs(projId, QString(), patterns);
                 for (const auto& pattern : patterns) {
                     out.BeginObject(QStringLiteral("PSrch"));
                     pattern->WriteProps(out, PSrchWriteFull);
                     out.EndObject();
                 }
             }) &&
        part("Saving Work Breakdown Defaults", [&] {
            if (hooks.writeBrkdnDflts)
                hooks.writeBrkdnDflts(out, projId, mgr);
        });
    return complete ? 1 : 0;
}

// --- Import ---

CSbvStrmMgrImp::CSbvStrmMgrImp(CSbvProjImpExp& importer, const QString& projFolder, const QString& importFolder,
                               const QString& oldProjFolder)
    : m_importer(importer), m_projFolder(projFolder), m_importFolder(importFolder), m_oldProjFolder(oldProjFolder)
{
    // This flag lives outside the object, so it is cleared for each import and a value left by an
    // earlier one does not carry over.
    DocImpXstState().applyToAll = false;
}

const QString& CSbvStrmMgrImp::GetProjId() const { return m_importer.GetTargetProjId(); }

// An empty ID stays empty, so a record without a reference does not gain one.
QString CSbvStrmMgrImp::MapId(const QString& oldId)
{
    if (oldId.isEmpty())
        return {};
    QString newId;
    m_importer.MapId(oldId, newId);
    return newId;
}

QString CSbvStrmMgrImp::MapID(int kind, const QString& id)
{
    // IDs of standard extensions and point symbols keep the base class's mapping; other kinds go
    // through the project's own map.
    if (kind == IdExtStd || kind == IdPtSymbol)
        return CSbvStrmMgr::MapID(kind, id);
    return MapId(id);
}

int CSbvStrmMgrImp::ResolveDwgFile(CSorbelDwg& dwg, const QString&)
{
    // With a package the file is placed from it; otherwise it is looked for on disk, and a drawing
    // with no acceptable path is dropped.
    if (m_package)
        return PlacePackageFile(dwg.Vals().File, dwg.Vals().RelPath, dwg.GetVals().Desc);
    const QString placed = ResolveDwgFile(dwg.GetVals().File);
    if (placed.isEmpty())
        return DwgFileDrop;
    QString rel;
    dwg.Vals().File = placed;
    // A relative path that cannot be formed is cleared, so the old project's value does not stay
    // beside the new file.
    dwg.Vals().RelPath = MakeRelPath(m_projFolder, placed, rel) ? rel : QString();
    return DwgFilePlaced;
}

// A GUID is kept only if it is not empty, the import is not another version and the database does
// not hold it yet. In the other cases a new one is made.
QString CSbvStrmMgrImp::MapGuid(const QString& oldGuid)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (oldGuid.isEmpty() || (m_importer.GetOptions() & CSbvProjImpExp::ImportNewVersion)
        || (db && db->FindGuid(oldGuid, nullptr, nullptr)))
        return NewGuidText();
    return oldGuid;
}

QString CSbvStrmMgrImp::ResolveDwgFile(const QString& oldFile) const
{
    // Only the file name is taken from the old path here; its folders count solely for the first
    // candidate below.
    const QString name = GetPathFileName(oldFile);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    // Only a drawing or document file that lies, links resolved, inside the project's folder
    // or the unpack folder may become a drawing: deleting the project later removes its
    // drawings' files, so a crafted file must not make one of the user's other files a drawing.
    QString types;
    GetDwgExtList(types, true);
    const QStringList dwgTypes = types.split(QLatin1Char(';'));
    auto allowed = [&](const QString& path) {
        const QFileInfo info(path);
        // isFile follows links and would accept a link to a file, so links are refused separately.
        if (!info.isFile() || info.isSymLink())
            return false;
        // The ending is compared in lower case, so "PLAN.PDF" is looked up as "pdf".
        if (!dwgTypes.contains(info.suffix().toLower()) && ClassifyLocalFile(path) != RLocalFileKind::Document)
            return false;
        // An empty folder is ruled out before the comparison, so a folder that is not set cannot
        // match a path.
        return (!m_projFolder.isEmpty() && PathStartsWith(m_projFolder, path))
               || (!m_importFolder.isEmpty() && PathStartsWith(m_importFolder, path));
    };
    // Tried in order: the same place below the new project folder, then directly in that folder,
    // then directly in the import folder.
    QStringList candidates;
    QString rel;
    // With the old folder "/old/job", the file "/old/job/A/p1.pdf" gives "./A/p1.pdf" and is
    // looked for as "A/p1.pdf" in the new folder. A path outside the old folder gives no such
    // candidate.
    if (!m_oldProjFolder.isEmpty() && !m_projFolder.isEmpty() && MakeRelPath(m_oldProjFolder, oldFile, rel)
        && rel.startsWith(QLatin1String("./")) && IsPlainRelPath(rel.mid(2)))
        candidates << m_projFolder + QLatin1Char('/') + rel.mid(2);
    if (!m_projFolder.isEmpty())
        candidates << m_projFolder + QLatin1Char('/') + name;
    if (!m_importFolder.isEmpty())
        candidates << m_importFolder + QLatin1Char('/') + name;
    for (const QString& c : candidates) {
        if (allowed(c))
            return MakeCanonicalPath(c);
    }
    // Where the file belongs, while nothing is there; the user can put it there later.
    const QString place = m_projFolder.isEmpty() ? QString() : m_projFolder + QLatin1Char('/') + name;
    // exists() is false for a link whose target is missing, so isSymLink is asked as well before
    // the place counts as free.
    const QFileInfo placed(place);
    return place.isEmpty() || placed.exists() || placed.isSymLink() ? QString() : place;
}

// The options are set anew for each import, because ImportFile may add ImportNewVersion to them
// along the way.
bool CSbvProjImpExp::Import(CRStrmIn& in, const QString& importFolder, QString& projId, QString& guid, int options)
{
    m_options = options;
    return ImportFile(in, importFolder, projId, guid);
}

// The result is true when the project remains in the database, even if only partly read and kept
// by the user. The two IDs are filled as soon as the project record is added, so after a false
// result they may name a project that has been deleted.
bool CSbvProjImpExp::ImportFile(CRStrmIn& in, const QString& importFolder, QString& projId, QString& guid)
{
    m_error.clear();
    m_warnings.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen()) {
        m_error = QStringLiteral("The project database is not open");
        RMessageBox(m_error);
        return false;
    }
    // The heading is checked before anything is added, so a wrong file leaves the database as it
    // was.
    if (!in.Next() || !in.IsObject() || in.GetName() != kProject) {
        m_error = QStringLiteral("Invalid file, doesn't start with \"Project\"");
        RMessageBox(m_error);
        return false;
    }
    CSbvProj proj;
    QString ftpSite;
    ReadHeading(in, proj, ftpSite);

    QString existingId;
    QString type;
    // A GUID may belong to another kind of record; only one of type "P" means that the project is
    // already here.
    if (!proj.Guid.isEmpty() && db->FindGuid(proj.Guid, &type, &existingId) && type == QLatin1String("P")) {
        QString existing;
        db->GetProjDesc(existingId, existing);
        const QString first = QStringLiteral("The project you're importing already exists as:\n    %1\n").arg(existing);
        if (RMessageBox(first + QStringLiteral("\nDo you want to create ANOTHER VERSION?"), MB_YESNO) != IDYES) {
            m_error = first + QStringLiteral("You need to delete it before importing another version");
            RMessageBox(m_error);
            return false;
        }
        // The day is appended so that the two versions can be told apart: "Tower" becomes "Tower -
        // " followed by month, day and year.
        proj.Desc += QStringLiteral(" - ") + QDate::currentDate().toString(QStringLiteral("MM-dd-yy"));
        proj.Guid = NewGuidText();
        // MapGuid reads this flag and gives items and issues new GUIDs too, so they do not collide
        // with those of the existing version.
        m_options |= ImportNewVersion;
    }

    // Kept apart from proj.Folder, which may change below: drawing paths in the stream are
    // relative to the old folder and have to be measured against it.
    const QString oldFolder = CleanProjFolder(proj.Folder);
    proj.ProjID.clear();
    proj.Folder = oldFolder;
    // The import folder takes over only when the heading's folder is unusable or is not a
    // directory on this machine.
    if (!importFolder.isEmpty() && (proj.Folder.isEmpty() || !QFileInfo(proj.Folder).isDir()))
        proj.Folder = importFolder;
    // The hook may change the record or refuse it. A refusal ends the import before anything is
    // added to the database.
    if (Hooks().editImportedProject && !Hooks().editImportedProject(proj))
        return false;
    QString error;
    if (!db->SetNewProjId(proj) || !db->AddProj(proj, &error)) {
        m_error = error.isEmpty() ? QStringLiteral("Unable to add project \"%1\"").arg(proj.Desc) : error;
        RMessageBox(m_error);
        return false;
    }
    // Must be set before the body is read, since the manager takes the project ID from here for
    // the records it adds. The other two are reset for an importer that is used more than once.
    SetTargetProjId(proj.ProjID);
    m_sourceProjId.clear();
    m_largestId = 0;
    if (!ftpSite.isEmpty())
        db->SetProjPref(proj.ProjID, RProjPref::FtpSite, ftpSite, false);
    projId = proj.ProjID;
    guid = proj.Guid;

    CSbvStrmMgrImp mgr(*this, proj.Folder, importFolder, oldFolder);
    if (m_package)
        mgr.SetPackage(m_package);
    const bool ok = ImportBody(in, mgr);
    // Copied before the result is examined, so the warnings survive a failed import as well.
    m_warnings = mgr.Warnings;
    if (ok) {
        FinishImport(proj.ProjID);
        return true;
    }
    RMessageBox(m_error);
    // Yes deletes the project and gives false. After No, or when the deletion fails, the part that
    // was read is finished like a full import.
    if (RMessageBox(QStringLiteral("Project Partially added.  Delete it?"), MB_YESNO) == IDYES) {
        QString deleteError;
        if (db->DeleteProj(proj.ProjID, deleteError))
            return false;
        RMessageBox(deleteError);
    }
    FinishImport(proj.ProjID);
    return true;
}

void CSbvProjImpExp::FinishImport(const QString& projId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // New records of the project are numbered above every imported one.
    CSbvProj proj;
    // The number is only ever raised: with 100 stored and 120 the largest imported it becomes 120,
    // while a stored 150 stays.
    if (db->GetProj(projId, proj) && proj.LastProjSpecID.toLong() < m_largestId)
        db->SetProjLastSpecId(projId, m_largestId);
    // Runs once, after the records are in, rather than for each item added.
    db->RecalcItemTree(projId);
}

// Two passes over one stream: the first loop reads inside the item tree until that object ends,
// the second reads the objects that follow it up to the end of the stream.
bool CSbvProjImpExp::ImportBody(CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    if (!in.Next() || !in.IsObject() || in.GetName() != kItemTree) {
        // A fault reported by the stream says more than the missing object, so its text is
        // preferred.
        m_error = in.HasErrors() ? in.GetErrorText(0) : QStringLiteral("Invalid file, \"ItemTree\" information missing");
        return false;
    }
    while (in.Next()) {
        // Plain values inside the tree are passed over, while at the top level below they end the
        // import.
        if (!in.IsObject())
            continue;
        if (in.GetName() == kNodeLink) {
            // Items at the top of the tree have the project itself as their container.
            if (!ImportItemLink(in, mgr, mgr.GetProjId(), 0))
                return false;
        } else if (!ImportObject(in, mgr)) {
            return false;
        }
    }
    while (!in.HasErrors() && in.Next()) {
        if (!in.IsObject()) {
            m_error = InvalidUnexpected();
            return false;
        }
        if (!ImportObject(in, mgr))
            return false;
    }
    // Next also ends the loops when the stream is damaged, so only this check tells a damaged
    // stream from a finished one.
    if (in.HasErrors()) {
        m_error = in.GetErrorText(0);
        return false;
    }
    return true;
}

// Reads one link: the node itself, the objects that go with it and, by calling itself, the links
// of its children.
bool CSbvProjImpExp::ImportItemLink(CRStrmIn& in, CSbvStrmMgrImp& mgr, const QString& contId, int depth)
{
    // Bounds the recursion for any input. WriteItemLinks stops at the same depth, so an exported
    // tree stays within the limit.
    if (depth >= kMaxTreeDepth) {
        m_error = QStringLiteral("Invalid file, the item tree is nested too deeply");
        return false;
    }
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Also serves as the mark that this link's node has been added; it is empty until then.
    QString nodeId;
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        const QString name = in.GetName();
        // A second node in the same link fails this test, falls through to ImportObject and is
        // rejected there as unexpected.
        if (name == kItemNode && nodeId.isEmpty()) {
            CSbvItemNode node;
            node.ReadStream(in);
            node.NodeID = mgr.MapId(node.NodeID);
            // The container comes from the nesting and replaces whatever the record itself says.
            node.ContID = contId;
            node.ItemGuid = mgr.MapGuid(node.ItemGuid);
            QString error;
            if (!db->AddItemNode(mgr.GetProjId(), node, &error)) {
                m_error = error.isEmpty() ? QStringLiteral("Unable to add item \"%1\"").arg(node.BrkdnCode) : error;
                return false;
            }
            nodeId = node.NodeID;
        } else if (name == kNodeLink) {
            // Children come after their own node.
            if (nodeId.isEmpty()) {
                m_error = InvalidUnexpected();
                return false;
            }
            if (!ImportItemLink(in, mgr, nodeId, depth + 1))
                return false;
        } else if (!ImportObject(in, mgr)) {
            return false;
        }
    }
    return !in.HasErrors();
}

namespace {

// Hands the object to its reader, or skips it with a warning when its subsystem has none.
bool ReadByHook(const std::function<bool(CRStrmIn&, CSbvStrmMgrImp&)>& reader, CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    // Taken now because the reader moves the stream on, and the messages below still need the
    // name.
    const QString name = in.GetName();
    if (!reader) {
        in.LeaveLevels(-1);
        mgr.Warnings.append(QStringLiteral("\"%1\" information skipped").arg(name));
        return true;
    }
    if (reader(in, mgr))
        return true;
    // An error text set by the reader itself is kept; this general one only fills the gap.
    if (mgr.GetImporter().GetError().isEmpty())
        mgr.GetImporter().SetError(QStringLiteral("Invalid file, \"%1\" information damaged").arg(name));
    return false;
}

// The record's properties; its plan-room source ("Dnld") goes to the reader of the hooks.
void ReadDwgRecord(CRStrmIn& in, CSbvDwgTag& dwg, CSbvStrmMgrImp& mgr)
{
    const auto& readDnld = Hooks().readDnld;
    while (in.Next()) {
        if (in.IsObject() && readDnld && in.GetName() == QLatin1String("Dnld")) {
            readDnld(in, dwg, mgr);
            continue;
        }
        // An object the record does not know is left as a whole, so its inner properties are not
        // mistaken for those of the drawing.
        if (!dwg.ReadProp(in) && in.IsObject())
            in.LeaveLevels(-1);
    }
    dwg.EndReadProps();
}

// A drawing whose own reader is not there: its record alone.
bool ImportDwgRecord(CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    CSbvDwgTag dwg;
    ReadDwgRecord(in, dwg, mgr);
    dwg.DocID = mgr.MapId(dwg.DocID);
    dwg.ProjID = mgr.GetProjId();
    // A package may drop the drawing, which leaves it out and lets the import continue, or cancel,
    // which ends the import with an error.
    if (mgr.GetPackage()) {
        const int placed = mgr.PlacePackageFile(dwg);
        if (placed == CSbvStrmMgr::DwgFileDrop)
            return true;
        if (placed == CSbvStrmMgr::DwgFileCancel) {
            mgr.GetImporter().SetError(QStringLiteral("Import canceled"));
            return false;
        }
    } else {
        // May come back empty. The record is then still added without a file, unlike the full
        // drawing, which is dropped in that case.
        dwg.DocFile = mgr.ResolveDwgFile(dwg.DocFile);
    }
    QString rel;
    // The relative path is stored only for a file below the project folder, which the leading "./"
    // shows.
    const bool hasRel = !dwg.DocFile.isEmpty() && MakeRelPath(mgr.GetProjFolder(), dwg.DocFile, rel)
                        && rel.startsWith(QLatin1String("./"));
    QString error;
    if (CSbvProjDBMgr::Get()->AddDwgTag(dwg, hasRel ? &rel : nullptr, &error))
        return true;
    mgr.GetImporter().SetError(error.isEmpty() ? QStringLiteral("Unable to add drawing \"%1\"").arg(dwg.Desc) : error);
    return false;
}

}  // namespace

// Chooses the reader by the object's name, both inside the item tree and after it. False ends the
// import, so what can be done without becomes a warning and true.
bool CSbvProjImpExp::ImportObject(CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    const RProjXferHooks& hooks = Hooks();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const QString name = in.GetName();
    if (name == kItemExt) {
        if (!mgr.ImportExtension(in))
            mgr.Warnings.append(QStringLiteral("\"%1\" information skipped").arg(name));
        return true;
    }
    if (name == kItemPtSym) {
        mgr.ImportPtSymbol(in);
        return true;
    }
    if (name == QLatin1String("BrkdnCat"))
        return ReadByHook(hooks.readBrkdnCat, in, mgr);
    if (name == QLatin1String("LabelCont")) {
        // Folder contents go through the same ID map as the records they refer to, so they point
        // to the imported ones.
        ImportFolders(in, [&mgr](const QString& id) { return mgr.MapId(id); });
        return true;
    }
    if (name == QLatin1String("BrkdnDflt"))
        return ReadByHook(hooks.readBrkdnDflt, in, mgr);
    if (name == QLatin1String("Document")) {
        if (!hooks.importDwg)
            return ImportDwgRecord(in, mgr);
        // This hook reports success as 0, unlike the other readers, which return true.
        if (hooks.importDwg(in, mgr) == 0)
            return true;
        if (m_error.isEmpty())
            m_error = QStringLiteral("Invalid file, \"Document\" information damaged");
        return false;
    }
    if (name == QLatin1String("Issue")) {
        CSbvIssue issue;
        // An issue read only in part is still added; the warning tells the user which one.
        if (!issue.ReadProps(in))
            mgr.Warnings.append(QStringLiteral("Issue \"%1\" read in part").arg(issue.Desc));
        issue.SetID(mgr.MapId(issue.GetID()));
        issue.Guid = mgr.MapGuid(issue.Guid);
        // Assignments refer to documents by ID and need the same mapping, or they would still name
        // those of the source project.
        for (auto& asn : issue.Assignments)
            asn->DocDoxID = mgr.MapId(asn->DocDoxID);
        QString error;
        if (db->AddIssue(mgr.GetProjId(), issue, &error))
            return true;
        m_error = error.isEmpty() ? QStringLiteral("Unable to add issue \"%1\"").arg(issue.Desc) : error;
        return false;
    }
    if (name == QLatin1String("PSrch")) {
        CPSrchPatDef pattern;
        pattern.ReadProps(in);
        pattern.PatDefID = mgr.MapId(pattern.PatDefID);
        for (auto& search : pattern.Searches) {
            search->DwgSrchID = mgr.MapId(search->DwgSrchID);
            // Ties the search to the imported drawing, whose own ID goes through the same map.
            search->DrawingID = mgr.MapId(search->DrawingID);
        }
        QString error;
        if (db->AddPatDef(mgr.GetProjId(), pattern, &error))
            return true;
        m_error = error.isEmpty() ? QStringLiteral("Unable to add search pattern \"%1\"").arg(pattern.PatDefID) : error;
        return false;
    }
    if (name == QLatin1String("Pref")) {
        QString key, value;
        ReadProjPrefItem(in, key, value);
        // The last drawing opened is one of the project's, under its new ID.
        if (key == RProjPref::LastDwgID && HasIdSeparator(value))
            value = mgr.MapId(value);
        // Drawing passwords are not taken over from a file, and an entry without a key is ignored.
        if (!key.isEmpty() && !IsDwgPasswordPref(key))
            db->SetProjPref(mgr.GetProjId(), key, value, false);
        return true;
    }
    // Reached by names that no branch above knows. They end the import instead of being skipped.
    m_error = InvalidUnexpected();
    return false;
}
