// The project transfer stream: the export of a project's objects in their fixed order, and
// the import that reads them into a new project with new record IDs.
#include "stores/xfer/SbvProjXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "data/DBaseCtr.h"
#include "model/drawing/SorbelDwg.h"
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
#include "foundation/ValueList.h"
#include "model/records/Trace.h"
#include "model/online/SbvIssue.h"
#include "model/projects/DlgProjectRec.h"
#include "model/projects/ProjFolderList.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/ImportStage.h"
#include "stores/xfer/SbvLabelFolders.h"
#include "model/search/PSrchPatDef.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

RProjXferHooks& Hooks() { return RSlotTableOf<RProjXferHooks>::Get(); }

// The message line of the export's progress window.
constexpr int kProgressLine = 1005;

const QString kProject = QStringLiteral("Project");
const QString kItemTree = QStringLiteral("ItemTree");
const QString kNodeLink = QStringLiteral("INodeLink");
const QString kItemNode = QStringLiteral("ItemNode");
const QString kItemExt = QStringLiteral("ItemExt");
const QString kItemPtSym = QStringLiteral("ItemPtSym");

QString InvalidUnexpected() { return QStringLiteral("Invalid file, Unexpected information"); }

// A reader's position text for a message: " (Line 12)", empty when the reader has none.
QString WhereText(QString position)
{
    // Between items the position names no property.
    if (position.startsWith(QLatin1String(", ")))
        position.remove(0, 2);
    return position.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(position);
}

// The reader's first error as damage of the file, with the object being read and the place
// the reader stopped at.
QString StreamErrorText(CRStrmIn& in, const QString& reading)
{
    QString text = in.GetErrorText(0);
    if (text.isEmpty())
        text = QStringLiteral("the stream cannot be read to its end");
    const CRError* error = in.GetErrors().GetErrorAt(0);
    return QStringLiteral("Invalid file, damaged or cut short in the \"%1\" information%2: %3")
        .arg(reading, WhereText(error ? error->context : QString()), text);
}

// What a message names an item by: its breakdown code, cut for the message.
QString ItemName(const CSbvItemNode& node)
{
    constexpr qsizetype kShown = 40;
    const QString code = node.BrkdnCode.isEmpty() ? node.Desc : node.BrkdnCode;
    return QStringLiteral("item \"%1\"").arg(code.size() > kShown ? code.left(kShown) + QStringLiteral("...") : code);
}

// While an import stores outside input, a value its column cannot hold is refused, not cut.
class RRefuseCuts {
public:
    explicit RRefuseCuts(CSbvProjDBMgr& db) : m_db(db) { m_db.SetRefuseCuts(true); }
    ~RRefuseCuts() { m_db.SetRefuseCuts(false); }
    RRefuseCuts(const RRefuseCuts&) = delete;
    RRefuseCuts& operator=(const RRefuseCuts&) = delete;

private:
    CSbvProjDBMgr& m_db;
};

// --- The project heading ("Project" object) ---

enum RHeadProp : int {
    HeadAutoSave, HeadDesc, HeadFolder, HeadScale, HeadRemoteID, HeadSubFolder, HeadGuid, HeadBidDt, HeadHidden,
    HeadCust, HeadLoc, HeadFtpSite, HeadAutoRef, HeadProjSize, HeadProjType,
};

const RKwdEntry kHeadProps[] = {
    {HeadAutoSave, "AutoSave"}, {HeadDesc, "Desc"},         {HeadFolder, "Folder"},       {HeadScale, "Scale"},
    {HeadRemoteID, "RemoteID"}, {HeadSubFolder, "SubFolder"}, {HeadGuid, "Guid"},         {HeadBidDt, "BidDt"},
    {HeadHidden, "Hidden"},     {HeadCust, "Cust"},          {HeadLoc, "Loc"},             {HeadFtpSite, "FtpSite"},
    {HeadAutoRef, "AutoRef"},   {HeadProjSize, "ProjSize"},  {HeadProjType, "ProjType"},   {0, nullptr},
};

void AppendLine(QString& text, const QString& line)
{
    if (!line.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
}

// A folder with nothing in it, or none at all.
bool IsEmptyOrMissing(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isDir() && !info.isSymLink()
           && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The imported project's own new folder under the projects folder, named after the folder the
// file suggests (else the description) and numbered past folders of that name that hold
// files; empty without a projects folder.
QString DefaultImportFolder(const CSbvProj& proj, const QString& suggested)
{
    const QString base = CDlgProjectRec::NewProjectBaseFolder();
    if (base.isEmpty())
        return {};
    constexpr qsizetype kNameChars = 64;
    QString name = MakeValidFileName(GetPathFileName(suggested)).left(kNameChars).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = MakeValidFileName(proj.Desc).left(kNameChars).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Project");
    QString folder = base;
    AppendPathPart(folder, name);
    for (int n = 2; !IsEmptyOrMissing(folder); ++n) {
        folder = base;
        AppendPathPart(folder, name + QString::asprintf(" %02d", n));
    }
    return folder;
}

// The project folder of an import, and whether the import makes it.
struct RImportFolder {
    QString path;
    bool created = false;
};

// The chosen folder checked: a missing one is made by the import when it is stored, and so is
// the empty one the project dialog made when the user kept the folder it proposed (made, which
// goes again for now); one that holds files already is taken only on the user's yes. False
// with the message (empty when the user said no).
bool TakeImportFolder(const QString& chosen, const QString& madeByDialog, RImportFolder& folder, QString& error)
{
    error.clear();
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen)) {
        error = QStringLiteral("The imported project needs a folder of its own:\n    %1").arg(chosen);
        return false;
    }
    folder.path = QDir::cleanPath(chosen);
    const QFileInfo info(folder.path);
    if ((info.exists() || info.isSymLink()) && (!info.isDir() || info.isSymLink())) {
        error = QStringLiteral("Unable to use this as the project's folder, it is not a folder:\n    %1").arg(folder.path);
        return false;
    }
    if (!madeByDialog.isEmpty() && QDir::cleanPath(madeByDialog) == folder.path && info.isDir()
        && IsEmptyOrMissing(folder.path) && QDir().rmdir(folder.path)) {
        folder.created = true;
        return true;
    }
    if (!IsEmptyOrMissing(folder.path)) {
        return RMessageBox(QStringLiteral("The folder\n    %1\nholds files already.  Import the project into it anyway?")
                               .arg(folder.path),
                           MB_YESNO | MB_DEFBUTTON2)
               == IDYES;
    }
    folder.created = !info.exists();
    return true;
}

// What an import that was thrown away left on disk: its stage, the files it unpacked outside
// the project's folder and, in a folder that was there, its line in the folder's project list.
// The message names what could not be removed; empty when all is gone.
QString DiscardImportFiles(const QString& projId, const RImportFolder& folder, RImportStage& stage,
                           const QStringList& created)
{
    stage.Discard();
    if (folder.path.isEmpty())
        return {};
    QStringList kept;
    for (const QString& file : created) {
        if (!QFile::remove(file) && QFileInfo(file).isFile())
            kept << file;
    }
    if (folder.created)
        return kept.isEmpty() ? QString()
                              : QStringLiteral("Unable to remove these files of the failed import:\n    %1")
                                    .arg(kept.join(QStringLiteral("\n    ")));
    if (!projId.isEmpty()) {
        const QString list = FolderListPath(folder.path);
        QStringList lines;
        if (ReadFolderList(list, &lines, &projId) >= 0 && lines.removeAll(projId) > 0 && !WriteFolderList(list, lines))
            kept << list;
    }
    return kept.isEmpty() ? QString()
                          : QStringLiteral("Unable to remove these files of the failed import:\n    %1")
                                .arg(kept.join(QStringLiteral("\n    ")));
}

// The folder a heading names, as an absolute clean path; empty when it is relative or climbs
// with "..", so that a crafted file cannot point the project somewhere unexpected.
QString CleanProjFolder(const QString& folder)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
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
    CSbvItemNodePtrArray nodes;
    db.ListChildNodes(contId, nodes);
    for (const auto& node : nodes) {
        // A container chain that loops or runs too deep ends here.
        if (seen.contains(node->NodeID) || depth >= kMaxTreeDepth)
            continue;
        seen.insert(node->NodeID);
        out.BeginObject(kNodeLink);
        out.BeginObject(kItemNode);
        node->WriteProps(out);
        out.EndObject();
        if (!node->StdExtID.isEmpty())
            mgr.ExportExtensionOnce(out, node->StdExtID, kItemExt);
        if (!node->GetTrace().GetPtSymID().isEmpty())
            mgr.ExportPtSymbolOnce(out, node->GetTrace().GetPtSymID(), kItemPtSym);
        WriteItemLinks(db, out, node->NodeID, mgr, seen, depth + 1);
        out.EndObject();
    }
}

void WriteDocuments(CSbvProjDBMgr& db, CRStrmOut& out, const CSbvProj& proj, const CSbvDwgTagArray* dwgs,
                    CSbvStrmMgr& mgr)
{
    QStringList ids;
    if (dwgs) {
        for (const auto& dwg : *dwgs)
            ids.append(dwg->DocID);
    } else {
        db.ListProjDwgIdsWithFile(proj.ProjID, ids);
    }
    for (const QString& id : ids) {
        CSbvDwgTag dwg;
        if (!db.LoadDwgTag(id, dwg))
            continue;
        out.BeginObject(QStringLiteral("Document"));
        dwg.WriteProps(out, proj.Folder);
        if (Hooks().writeDwgContent)
            Hooks().writeDwgContent(out, dwg, mgr);
        out.EndObject();
    }
}

}  // namespace

void WriteProjHeading(CRStrmOut& out, const CSbvProj& proj, const QString& ftpSite)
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

void ReadProjHeading(CRStrmIn& in, CSbvProj& proj, QString& ftpSite)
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

void SetProjXferHooks(RProjXferHooks hooks) { Hooks() = std::move(hooks); }

const RProjXferHooks& GetProjXferHooks() { return Hooks(); }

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
    CSbvStrmMgr mgr;
    // Each part names itself first; after it, waiting events are handled and a cancel ends it.
    auto part = [&](const char* message, const std::function<void()>& write) {
        if (progress)
            progress->SetItemText(kProgressLine, QString::fromLatin1(message));
        write();
        return !progress || progress->PumpMessages();
    };
    const bool complete =
        part("Saving Project Heading",
             [&] {
                 QString ftpSite;
                 db->GetProjPref(projId, RProjPref::FtpSite, ftpSite, false);
                 WriteProjHeading(out, proj, ftpSite);
             }) &&
        part("Saving Quantity Worksheet",
             [&] {
                 QSet<QString> seen;
                 out.BeginObject(kItemTree);
                 WriteItemLinks(*db, out, projId, mgr, seen, 0);
                 out.EndObject();
             }) &&
        part("Saving Breakdown Categories",
             [&] {
                 if (hooks.writeBrkdnCats)
                     hooks.writeBrkdnCats(out, mgr);
             }) &&
        part("Saving Drawing Information", [&] { WriteDocuments(*db, out, proj, dwgs, mgr); }) &&
        part("Saving Issue Information", [&] { db->ExportProjIssues(out, projId, QStringLiteral("Issue"), &mgr); }) &&
        part("Saving Folder Structure",
             [&] {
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
    DocImpXstState().applyToAll = false;
}

const QString& CSbvStrmMgrImp::GetProjId() const { return m_importer.GetTargetProjId(); }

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
    if (kind == IdExtStd || kind == IdPtSymbol)
        return CSbvStrmMgr::MapID(kind, id);
    return MapId(id);
}

int CSbvStrmMgrImp::ResolveDwgFile(CSorbelDwg& dwg, const QString&)
{
    if (m_package)
        return PlacePackageFile(dwg.Vals().File, dwg.Vals().RelPath, dwg.GetVals().Desc);
    const QString placed = ResolveDwgFile(dwg.GetVals().File);
    NoteDwgFile(dwg.GetVals().Desc, dwg.GetVals().File, placed);
    if (placed.isEmpty())
        return DwgFileDrop;
    QString rel;
    dwg.Vals().File = placed;
    dwg.Vals().RelPath = MakeRelPath(m_projFolder, placed, rel) ? rel : QString();
    return DwgFilePlaced;
}

void CSbvStrmMgrImp::NoteDwgFile(const QString& desc, const QString& oldFile, const QString& placed)
{
    constexpr qsizetype kShown = 200;
    if (placed.isEmpty()) {
        Warnings.append(QStringLiteral("Drawing \"%1\" skipped: its file cannot be placed in the project's folder:\n    %2")
                            .arg(desc, oldFile.left(kShown)));
    } else if (!QFileInfo(placed).isFile() && !oldFile.isEmpty()) {
        Warnings.append(QStringLiteral("Drawing \"%1\": its file\n    %2\nis not in the project's folder or beside the "
                                       "transfer file; the drawing expects it at\n    %3")
                            .arg(desc, oldFile.left(kShown), placed));
    }
}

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
        if (!info.isFile() || info.isSymLink())
            return false;
        if (!dwgTypes.contains(info.suffix().toLower()) && ClassifyLocalFile(path) != RLocalFileKind::Document)
            return false;
        return (!m_projFolder.isEmpty() && PathStartsWith(m_projFolder, path))
               || (!m_importFolder.isEmpty() && PathStartsWith(m_importFolder, path));
    };
    QStringList candidates;
    QString rel;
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
    const QFileInfo placed(place);
    return place.isEmpty() || placed.exists() || placed.isSymLink() ? QString() : place;
}

bool CSbvProjImpExp::Import(CRStrmIn& in, const QString& importFolder, QString& projId, QString& guid, int options)
{
    m_options = options;
    return ImportFile(in, importFolder, projId, guid);
}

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
    // What imports killed earlier left is finished or removed first.
    FinishKilledImports();
    if (!in.Next() || !in.IsObject() || in.GetName() != kProject) {
        m_error = QStringLiteral("Invalid file, doesn't start with \"Project\"");
        RMessageBox(m_error);
        return false;
    }
    CSbvProj proj;
    QString ftpSite;
    ReadProjHeading(in, proj, ftpSite);
    if (in.HasErrors()) {
        m_error = StreamErrorText(in, kProject);
        RMessageBox(m_error);
        return false;
    }

    QString existingId;
    QString type;
    if (!proj.Guid.isEmpty() && db->FindGuid(proj.Guid, &type, &existingId) && type == QLatin1String("P")) {
        QString existing;
        db->GetProjDesc(existingId, existing);
        const QString first = QStringLiteral("The project you're importing already exists as:\n    %1\n").arg(existing);
        if (RMessageBox(first + QStringLiteral("\nDo you want to create ANOTHER VERSION?"), MB_YESNO) != IDYES) {
            m_error = first + QStringLiteral("You need to delete it before importing another version");
            RMessageBox(m_error);
            return false;
        }
        proj.Desc += QStringLiteral(" - ") + QDate::currentDate().toString(QStringLiteral("MM-dd-yy"));
        proj.Guid = NewGuidText();
        m_options |= ImportNewVersion;
    }

    const QString oldFolder = CleanProjFolder(proj.Folder);
    proj.ProjID.clear();
    // The folder the file names is only a suggestion: the project gets a new folder of its
    // own under the projects folder, or the one the user picks in the dialog.
    proj.Folder = DefaultImportFolder(proj, oldFolder);
    // The folder the dialog proposes, when it is not there yet: the dialog may make it.
    const QString proposed = QFileInfo::exists(proj.Folder) ? QString() : proj.Folder;
    if (Hooks().editImportedProject && !Hooks().editImportedProject(proj))
        return false;
    RImportFolder folder;
    if (!TakeImportFolder(proj.Folder, proposed, folder, m_error)) {
        if (!m_error.isEmpty())
            RMessageBox(m_error);
        return false;
    }
    // The files wait on a stage until the project is stored, so that a failed or killed
    // import leaves neither a folder nor files of its own behind.
    if (proj.Guid.isEmpty())
        proj.Guid = NewGuidText();
    RImportStage stage;
    if (!stage.Begin(folder.path, proj.Guid, m_error)) {
        RMessageBox(m_error);
        return false;
    }

    // Everything the import stores is one unit: a failure, a full disk or a killed program
    // leaves no part of the project behind.
    auto* work = static_cast<CRDBaseCtr*>(db->GetDatabase());
    work->BeginWork();
    const RRefuseCuts whole(*db);
    CSbvStrmMgrImp mgr(*this, proj.Folder, importFolder, oldFolder);
    mgr.SetStage(&stage);
    QString error;
    bool ok = db->SetNewProjId(proj) && db->AddProj(proj, &error);
    if (!ok) {
        m_error = error.isEmpty() ? QStringLiteral("Unable to add project \"%1\"").arg(proj.Desc) : error;
    } else if (!StoredWhole(QStringLiteral("the project \"%1\"").arg(proj.Desc.left(60)))) {
        ok = false;
    } else {
        SetTargetProjId(proj.ProjID);
        m_sourceProjId.clear();
        m_largestId = 0;
        if (!ftpSite.isEmpty())
            db->SetProjPref(proj.ProjID, RProjPref::FtpSite, ftpSite, false);
        if (m_package)
            mgr.SetPackage(m_package);
        ok = ImportBody(in, mgr);
        if (ok) {
            FinishImport(proj.ProjID);
            // A folder still to be made gets its project list on the stage, to move with it.
            if (folder.created)
                AddToFolderList(stage.StagedPath(folder.path), proj.ProjID);
        }
    }
    m_warnings = mgr.Warnings;
    if (!ok) {
        work->EndWork(false);
        AppendLine(m_error, DiscardImportFiles(proj.ProjID, folder, stage, mgr.CreatedFiles));
        RMessageBox(m_error);
        return false;
    }
    const int stored = work->EndWork(true);
    // A unit that a nested step gave up on is thrown away as a whole: the project row is
    // looked for, not only the answer of the commit.
    CSbvProj check;
    if (stored != DataOk || !db->GetProj(proj.ProjID, check)) {
        m_error = QStringLiteral("Unable to store the imported project \"%1\" (%2): nothing of it was kept")
                      .arg(proj.Desc)
                      .arg(stored);
        AppendLine(m_error, DiscardImportFiles(proj.ProjID, folder, stage, mgr.CreatedFiles));
        RMessageBox(m_error);
        return false;
    }
    // Stored: the staged files go in place (should this process die first, the next start
    // finishes it).
    if (const QString moved = stage.Finish(); !moved.isEmpty())
        m_warnings << moved;
    projId = proj.ProjID;
    guid = proj.Guid;
    if (!m_warnings.isEmpty())
        RMessageBox(QStringLiteral("Project \"%1\" imported, with these notes:\n%2").arg(proj.Desc, m_warnings.join(QLatin1Char('\n'))));
    return true;
}

void CSbvProjImpExp::FinishImport(const QString& projId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // New records of the project are numbered above every imported one.
    CSbvProj proj;
    if (db->GetProj(projId, proj) && proj.LastProjSpecID.toLong() < m_largestId)
        db->SetProjLastSpecId(projId, m_largestId);
    db->RecalcItemTree(projId);
}

bool CSbvProjImpExp::StoredWhole(const QString& what)
{
    const QString cut = CSbvProjDBMgr::Get()->TakeCutText();
    if (cut.isEmpty())
        return true;
    m_error = QStringLiteral("Invalid file, %1 cannot be stored whole: %2").arg(what, cut);
    return false;
}

bool CSbvProjImpExp::ImportBody(CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    QString reading = kItemTree;
    // A stream that stopped on the way explains a failure better than the part that failed.
    auto fail = [&] {
        if (in.HasErrors())
            m_error = StreamErrorText(in, reading);
        return false;
    };
    if (!in.Next() || !in.IsObject() || in.GetName() != kItemTree) {
        if (!in.HasErrors())
            m_error = QStringLiteral("Invalid file, \"ItemTree\" information missing");
        return fail();
    }
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        const QString name = in.GetName();
        if (name == kNodeLink) {
            if (!ImportItemLink(in, mgr, mgr.GetProjId(), 0))
                return fail();
        } else if (!ImportObject(in, mgr) || !StoredWhole(QStringLiteral("the \"%1\" information").arg(name))) {
            return fail();
        }
    }
    while (!in.HasErrors() && in.Next()) {
        if (!in.IsObject()) {
            m_error = InvalidUnexpected();
            return false;
        }
        reading = in.GetName();
        if (!ImportObject(in, mgr) || !StoredWhole(QStringLiteral("the \"%1\" information").arg(reading)))
            return fail();
    }
    return in.HasErrors() ? fail() : true;
}

bool CSbvProjImpExp::ImportItemLink(CRStrmIn& in, CSbvStrmMgrImp& mgr, const QString& contId, int depth)
{
    if (depth >= kMaxTreeDepth) {
        m_error = QStringLiteral("Invalid file, the item tree is nested too deeply");
        return false;
    }
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString nodeId;
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        const QString name = in.GetName();
        if (name == kItemNode && nodeId.isEmpty()) {
            CSbvItemNode node;
            node.ReadStream(in);
            if (in.HasErrors())
                return false;
            // Every item of a file has its own ID, which the new project's IDs follow: one
            // without, or one seen before, is a damaged file.
            const QString fileId = node.NodeID;
            const QString where = WhereText(in.GetPosText());
            if (fileId.isEmpty()) {
                m_error = QStringLiteral("Invalid file, damaged: %1 has no \"NodeID\"%2").arg(ItemName(node), where);
                return false;
            }
            node.NodeID = mgr.MapId(node.NodeID);
            node.ContID = contId;
            node.ItemGuid = mgr.MapGuid(node.ItemGuid);
            if (db->GetItemNode(node.NodeID, 0, nullptr)) {
                m_error = QStringLiteral("Invalid file, damaged: the item node \"%1\" appears twice%2").arg(fileId, where);
                return false;
            }
            QString error;
            if (!db->AddItemNode(mgr.GetProjId(), node, &error)) {
                m_error = error.isEmpty() ? QStringLiteral("Unable to add item \"%1\"").arg(node.BrkdnCode) : error;
                return false;
            }
            if (!StoredWhole(ItemName(node)))
                return false;
            nodeId = node.NodeID;
        } else if (name == kNodeLink) {
            // Children come after their own node.
            if (nodeId.isEmpty()) {
                m_error = InvalidUnexpected();
                return false;
            }
            if (!ImportItemLink(in, mgr, nodeId, depth + 1))
                return false;
        } else if (!ImportObject(in, mgr) || !StoredWhole(QStringLiteral("the \"%1\" information").arg(name))) {
            return false;
        }
    }
    return !in.HasErrors();
}

namespace {

// Hands the object to its reader, or skips it with a warning when its subsystem has none.
bool ReadByHook(const std::function<bool(CRStrmIn&, CSbvStrmMgrImp&)>& reader, CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    const QString name = in.GetName();
    if (!reader) {
        in.LeaveLevels(-1);
        mgr.Warnings.append(QStringLiteral("\"%1\" information skipped").arg(name));
        return true;
    }
    if (reader(in, mgr))
        return true;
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
        if (!dwg.ReadProp(in) && in.IsObject())
            in.LeaveLevels(-1);
    }
    dwg.EndReadProps();
}

// A setting's list of breakdown category IDs as the IDs of the categories matched here: a
// category of the file that the standards lack is offered to them, one the user leaves out is
// dropped; an ID the file carries no category for stays as it is.
QString MapBrkdnCatList(const QString& list, CSbvStrmMgrImp& mgr)
{
    const CSbvBrkdnCatMap& cats = mgr.GetBrkdnCatMap();
    QString mapped;
    for (qsizetype pos = 0; pos < list.size();) {
        const QString id = ReadCommaStr(list, pos);
        QString local = id;
        if (id.isEmpty() || (cats.count(id) && !mgr.MapBrkdnCat(id, local)))
            continue;
        AppendCommaStr(mapped, local);
    }
    return mapped;
}

// A drawing whose own reader is not there: its record alone.
bool ImportDwgRecord(CRStrmIn& in, CSbvStrmMgrImp& mgr)
{
    CSbvDwgTag dwg;
    ReadDwgRecord(in, dwg, mgr);
    dwg.DocID = mgr.MapId(dwg.DocID);
    dwg.ProjID = mgr.GetProjId();
    if (mgr.GetPackage()) {
        const int placed = mgr.PlacePackageFile(dwg);
        if (placed == CSbvStrmMgr::DwgFileDrop)
            return true;
        if (placed == CSbvStrmMgr::DwgFileCancel) {
            mgr.GetImporter().SetError(QStringLiteral("Import canceled"));
            return false;
        }
    } else {
        const QString placed = mgr.ResolveDwgFile(dwg.DocFile);
        mgr.NoteDwgFile(dwg.Desc, dwg.DocFile, placed);
        dwg.DocFile = placed;
    }
    QString rel;
    const bool hasRel = !dwg.DocFile.isEmpty() && MakeRelPath(mgr.GetProjFolder(), dwg.DocFile, rel)
                        && rel.startsWith(QLatin1String("./"));
    QString error;
    if (CSbvProjDBMgr::Get()->AddDwgTag(dwg, hasRel ? &rel : nullptr, &error))
        return true;
    mgr.GetImporter().SetError(error.isEmpty() ? QStringLiteral("Unable to add drawing \"%1\"").arg(dwg.Desc) : error);
    return false;
}

}  // namespace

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
        ImportFolders(in, [&mgr](const QString& id) { return mgr.MapId(id); });
        return true;
    }
    if (name == QLatin1String("BrkdnDflt"))
        return ReadByHook(hooks.readBrkdnDflt, in, mgr);
    if (name == QLatin1String("Document")) {
        if (!hooks.importDwg)
            return ImportDwgRecord(in, mgr);
        if (hooks.importDwg(in, mgr) == 0)
            return true;
        if (m_error.isEmpty())
            m_error = QStringLiteral("Invalid file, \"Document\" information damaged");
        return false;
    }
    if (name == QLatin1String("Issue")) {
        CSbvIssue issue;
        if (!issue.ReadProps(in, &mgr))
            mgr.Warnings.append(QStringLiteral("Issue \"%1\" read in part").arg(issue.Desc));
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
        if (key == RProjPref::WorkBrkdnLock || key == RProjPref::WorkBrkdnUsed)
            value = MapBrkdnCatList(value, mgr);
        if (!key.isEmpty() && !IsDwgPasswordPref(key))
            db->SetProjPref(mgr.GetProjId(), key, value, false);
        return true;
    }
    m_error = InvalidUnexpected();
    return false;
}
