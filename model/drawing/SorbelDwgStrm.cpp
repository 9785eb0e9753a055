// The drawing record stream: a drawing with its detail scales, doxels and comparisons as one
// object of a property stream, written from the project database and read into another project.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgStore.h"
#include "model/drawing/DwgStrmCtx.h"
#include "foundation/PathFns.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "model/doxels/SbvDox.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymStore.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDwgTag.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// The ids pair with the names in kDwgProps and are what the switch in ReadProps tests. Scale,
// Doxel and DwgCmp arrive as objects and are told apart by name before the switch, so they have no
// case there.
enum : int {
    KwType, KwID, KwDesc, KwFile, KwRelPath, KwRemUrl, KwSource, KwRot, KwScale, KwDoxel, KwDwgCmp, KwBmpX, KwDwgNum,
    KwCurrRemID, KwNxtRemID, KwPrvRemID, KwVersion, KwFormats, KwHidden, KwPageCntDB, KwIsSpec, KwPostDate,
    KwRemDelete, KwNewPost, KwEnd
};

// The entry with the null name closes the table. A new property needs an entry ahead of it, an id
// in the enum and a case in ReadProps.
const RKwdEntry kDwgProps[] = {
    {KwType, "Type"},           {KwID, "ID"},           {KwDesc, "Desc"},           {KwFile, "File"},
    {KwRelPath, "RelPath"},     {KwRemUrl, "RemUrl"},   {KwSource, "Source"},       {KwRot, "Rot"},
    {KwScale, "Scale"},         {KwDoxel, "Doxel"},     {KwDwgCmp, "DwgCmp"},       {KwBmpX, "BmpX"},
    {KwDwgNum, "DwgNum"},       {KwCurrRemID, "CurrRemID"}, {KwNxtRemID, "NxtRemID"}, {KwPrvRemID, "PrvRemID"},
    {KwVersion, "Version"},     {KwFormats, "Formats"}, {KwHidden, "Hidden"},       {KwPageCntDB, "PageCntDB"},
    {KwIsSpec, "IsSpec"},       {KwPostDate, "PostDate"}, {KwRemDelete, "RemDelete"}, {KwNewPost, "NewPost"},
    {KwEnd, nullptr},
};

QString Ext(const QString& path)
{
    const qsizetype dot = FindPathExt(path);
    return dot < 0 ? QString() : path.mid(dot);
}

// The recorded file under the project folder, trying its path from each part on.
QString FindUnderFolder(const QString& folder, const QString& file)
{
    // QDir::fromNativeSeparators converts backslashes only on Windows, so they are replaced by
    // hand first; a path recorded on Windows then splits into parts on other platforms too.
    QString path = QDir::fromNativeSeparators(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The longest tail goes first. For folder F and file C:\Jobs\A\p1.pdf the drive is skipped,
    // then F/Jobs/A/p1.pdf, F/A/p1.pdf and F/p1.pdf are tried, and the first one that is a file
    // wins.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].endsWith(QLatin1Char(':')))
            continue;  // a drive
        const QString candidate = folder + QLatin1Char('/') + parts.mid(i).join(QLatin1Char('/'));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

}  // namespace

// ReadProps depends on this order. ID comes before the content because a comparison takes the
// drawing's ID as read so far, and File comes before RelPath because reading RelPath places the
// file, after which a File entry is ignored.
void CSorbelDwg::WriteProps(CRStrmOut& out, RDwgStrmCtx* mgr) const
{
    const RDwgVals& v = m_vals;
    out.WriteStr(QStringLiteral("Type"), v.Type);
    out.WriteStr(QStringLiteral("ID"), v.ID);
    out.WriteStr(QStringLiteral("Desc"), v.Desc);
    if (!v.NoFile)
        out.WriteStr(QStringLiteral("File"), v.File);
    out.WriteStr(QStringLiteral("RelPath"), v.RelPath);
    out.WriteStr(QStringLiteral("RemUrl"), v.RemUrl);
    out.WriteInt(QStringLiteral("Rot"), GetRotation());
    // Following RelPath, the content is reached only after the reader has settled the file, so a
    // drawing dropped at that point has no scales or comparisons to take back.
    WriteContent(out, mgr);
    out.WriteStr(QStringLiteral("DwgNum"), v.DwgNum);
    out.WriteStr(QStringLiteral("CurrRemID"), v.CurrRemID);
    out.WriteStr(QStringLiteral("NxtRemID"), v.NxtRemID);
    out.WriteStr(QStringLiteral("PrvRemID"), v.PrvRemID);
    out.WriteStr(QStringLiteral("Version"), v.Version);
    out.WriteStr(QStringLiteral("Formats"), v.Formats);
    out.WriteBool(QStringLiteral("Hidden"), v.Hidden);
    out.WriteInt(QStringLiteral("PageCntDB"), v.PageCntDB);
    out.WriteBool(QStringLiteral("IsSpec"), v.IsSpec);
    // The 64-bit value passes through a double, which is exact for whole numbers up to 2^53;
    // ReadProps takes it back with GetInt64.
    out.WriteDouble(QStringLiteral("PostDate"), double(v.PostDate), 0);
    out.WriteBool(QStringLiteral("RemDelete"), v.RemDelete);
    out.WriteDouble(QStringLiteral("NewPost"), double(v.NewPost), 0);
}

// Writes the scales, then the doxels, then the comparisons, all found by the drawing's ID. A
// drawing without an ID has no content to look up and writes none.
void CSorbelDwg::WriteContent(CRStrmOut& out, RDwgStrmCtx* mgr) const
{
    if (m_vals.ID.isEmpty())
        return;
    RDwgScaleStore* scaleDb = OpenScaleStore();
    RDwgDoxStore* doxDb = OpenDoxStore();
    // The three stores are needed together: if one is missing, the content is left out as a whole,
    // not just that store's part.
    RDwgCmpStore* cmpDb = OpenCmpStore();
    if (!scaleDb || !doxDb || !cmpDb)
        return;
    scaleDb->WriteDwgScalesToStream(out, m_vals.ID, QStringLiteral("Scale"));
    CSbvDoxArray doxs;
    doxDb->ListDwgDoxs(m_vals.ID, doxs, 0);
    for (const auto& dox : doxs) {
        // What the doxel's trace uses goes ahead of it, so that the reader knows it first.
        if (const CRTrace* trace = mgr && dox->HasTrace() ? dox->GetTrace() : nullptr) {
            mgr->ExportExtensionOnce(out, trace->GetExtID(), QStringLiteral("DoxExt"));
            const RPtSymStore* symbols = CSbvPtSymLib::GetStore();
            // A symbol is looked up only when the store is open and the trace names one. Otherwise
            // the pointer stays null and no DoxPtSym goes out, as with a standard symbol.
            const CSbvPtSymbol* symbol = symbols && symbols->IsOpen() && !trace->GetPtSymID().isEmpty()
                                             ? CSbvPtSymLib::Get().Lookup(trace->GetPtSymID())
                                             : nullptr;
            if (symbol && !symbol->IsStandard())
                mgr->ExportPtSymbolOnce(out, symbol->ID, QStringLiteral("DoxPtSym"));
        }
        out.BeginObject(QStringLiteral("Doxel"));
        dox->Write(out, mgr);
        out.EndObject();
    }
    cmpDb->WriteDwgCmpsToStream(out, m_vals.ID, QStringLiteral("DwgCmp"));
}

// Returns 1 when the drawing was stored and also when its file was dropped, 0 on failure or
// cancel. Scales and comparisons are stored while reading, the drawing's row after the whole
// object is read, and the doxels last; each failing step calls rollBack.
int CSorbelDwg::ReadProps(CRStrmIn& in, RDwgStrmCtx* mgr, const QString& projFolder)
{
    RDwgRowStore* rowDb = OpenRowStore();
    RDwgScaleStore* scaleDb = OpenScaleStore();
    RDwgDoxStore* doxDb = OpenDoxStore();
    RDwgCmpStore* cmpDb = OpenCmpStore();
    // Checked before the first read, so a missing store ends the call with nothing consumed and
    // nothing to take back.
    if (!rowDb || !scaleDb || !doxDb || !cmpDb)
        return 0;
    QString ownError;
    // The error text lives in the context when there is one; the local string just gives the code
    // below something to write to.
    QString& error = mgr ? mgr->ErrText() : ownError;
    // What this drawing added, taken back when a later step fails.
    std::vector<std::unique_ptr<CRScaleDet>> addedScales;
    QStringList addedCmps;
    // A measurement is stored only on a stored drawing: the doxels read wait for the drawing's row.
    std::vector<std::unique_ptr<CSbvDox>> readDoxs;
    bool dwgAdded = false;
    // Errors of the deletions go to a throwaway string, so the text of the failure that led here
    // survives. It returns 0 so that a failing step can end with "return rollBack()".
    auto rollBack = [&] {
        QString ignored;
        for (const auto& scale : addedScales)
            scaleDb->DeleteDetailScale(*scale, ignored);
        for (const QString& id : addedCmps)
            cmpDb->DeleteDwgCmp(id, ignored);
        // The drawing's row goes with every doxel already stored on it.
        if (dwgAdded)
            rowDb->DeleteDwg(m_vals.ID, ignored, true);
        return 0;
    };
    auto mapId = [mgr](int kind, const QString& id) { return mgr ? mgr->MapID(kind, id) : id; };
    // The file is placed once, at its "RelPath" or, for a record without one, at the end of
    // the object; empty to read on, else what ReadProps returns.
    bool placed = false;
    // The flag is set before the outcome is known, so a later File or RelPath in the same object
    // cannot start a second placement.
    auto place = [&](bool insideObject) -> std::optional<int> {
        placed = true;
        int choice = mgr ? mgr->ResolveDwgFile(*this, projFolder) : RDwgStrmCtx::DwgFileLocate;
        if (choice == RDwgStrmCtx::DwgFileLocate)
            choice = LocateFile(projFolder);
        // A drop counts as success for the caller, hence 1 after the rollback. The rest of the
        // object is skipped only when called from inside the loop; after the loop it has already
        // been read.
        if (choice == RDwgStrmCtx::DwgFileDrop) {
            // The rest of the drawing's object is passed over; the import goes on.
            if (insideObject)
                in.LeaveLevels(-1);
            rollBack();
            return 1;
        }
        // Clearing the text lets the caller tell a cancel, 0 with no text, from a failure that
        // left one.
        if (choice == RDwgStrmCtx::DwgFileCancel) {
            error.clear();
            return rollBack();
        }
        return std::nullopt;
    };
    int ok = 1;
    while (ok && in.Next()) {
        if (in.IsObject()) {
            const QString name = in.GetName();
            if (name == QLatin1String("Scale")) {
                auto scale = std::make_unique<CRScaleDet>();
                scale->SetDwg(this);
                scale->ReadStrm(in);
                if (!scale->ID.isEmpty())
                    scale->ID = mapId(RDwgStrmCtx::IdScale, scale->ID);
                // A scale joins addedScales only once stored, so rollBack does not try to delete
                // the one that failed.
                ok = scaleDb->AddDetailScale(*scale, error);
                if (ok)
                    addedScales.push_back(std::move(scale));
            } else if (name == QLatin1String("Doxel")) {
                std::unique_ptr<CSbvDox> dox = ReadDoxel(in, mgr, &error);
                // The break leaves the loop with ok at 0, and the check after the loop does the
                // rollback. The doxels read so far are not stored yet and go with readDoxs.
                if (!dox) {
                    ok = 0;
                    break;
                }
                readDoxs.push_back(std::move(dox));
            } else if (name == QLatin1String("DwgCmp")) {
                CSbvDwgCmp cmp;
                cmp.ReadProps(in);
                cmp.DwgCmpID = mapId(RDwgStrmCtx::IdDwgCmp, cmp.DwgCmpID);
                // The old side of the comparison is this drawing, under its mapped ID, so the ID
                // property must have been read by now.
                cmp.OldDwgID = m_vals.ID;
                cmp.NewProjID = m_vals.ProjID;
                if (!cmp.NewDwgID.isEmpty())
                    cmp.NewDwgID = mapId(RDwgStrmCtx::IdDwgCmp, cmp.NewDwgID);
                // An ID still empty after the mapping is replaced by a new one from the store
                // before the comparison is added.
                if (cmp.DwgCmpID.isEmpty() && !cmpDb->NewDwgCmpId(cmp)) {
                    error = RDoxStore::ServerNotResponding();
                    ok = 0;
                    break;
                }
                ok = cmpDb->AddDwgCmp(cmp, &error);
                if (ok)
                    addedCmps << cmp.DwgCmpID;
            } else if (name == QLatin1String("DoxExt") && mgr) {
                mgr->ImportExtension(in);
            } else if (name == QLatin1String("DoxPtSym") && mgr) {
                mgr->ImportPtSymbol(in);
            } else {
                // Stepping over the whole object keeps its members from being read as properties
                // of the drawing. DoxExt and DoxPtSym also end up here when there is no context to
                // take them.
                in.LeaveLevels(-1);
            }
            continue;
        }
        switch (in.MatchProp(kDwgProps)) {
        case KwType: m_vals.Type = in.GetStr(); break;
        // The ID is mapped at once, so the comparisons, the drawing's row and the doxels all use
        // the new one.
        case KwID: m_vals.ID = mapId(RDwgStrmCtx::IdDrawing, in.GetStr()); break;
        case KwDesc: m_vals.Desc = in.GetStr(); break;
        case KwFile:
            // Once placed, the file stays where it was checked: a later "File" would name
            // any path again.
            if (!placed)
                m_vals.File = in.GetStr();
            break;
        case KwRelPath:
            if (placed)
                break;
            m_vals.RelPath = in.GetStr();
            // With both paths empty there is nothing to place yet. The flag stays off, so a File
            // that follows is still taken and placed after the loop.
            if (m_vals.RelPath.isEmpty() && m_vals.File.isEmpty())
                break;
            // A value means that place has already rolled back, so it is returned as it is.
            if (const std::optional<int> end = place(true))
                return *end;
            break;
        case KwRemUrl: m_vals.RemUrl = in.GetStr(); break;
        case KwSource: m_vals.Source = in.GetStr(); break;
        case KwRot: SetRotationNoSave(in.GetInt()); break;
        case KwBmpX:
            // An unknown name leaves BmpX at the value it had.
            if (const RKwdEntry* e = FindKwdByName(kDwgBmpXNames, in.GetStr()))
                m_vals.BmpX = e->id;
            break;
        case KwDwgNum: m_vals.DwgNum = in.GetStr(); break;
        case KwCurrRemID: m_vals.CurrRemID = in.GetStr(); break;
        case KwNxtRemID: m_vals.NxtRemID = in.GetStr(); break;
        case KwPrvRemID: m_vals.PrvRemID = in.GetStr(); break;
        case KwVersion: m_vals.Version = in.GetStr(); break;
        case KwFormats: m_vals.Formats = in.GetStr(); break;
        case KwHidden: m_vals.Hidden = in.GetBool() != 0; break;
        case KwPageCntDB: m_vals.PageCntDB = in.GetInt(); break;
        case KwIsSpec: m_vals.IsSpec = in.GetBool() != 0; break;
        case KwPostDate: m_vals.PostDate = GetInt64(in); break;
        case KwRemDelete: m_vals.RemDelete = in.GetBool() != 0; break;
        case KwNewPost: m_vals.NewPost = GetInt64(in); break;
        default: break;
        }
    }
    if (!ok)
        return rollBack();
    // Reached by a record that gave a File but no RelPath. A record with neither path skips the
    // placement and is stored without a file.
    if (!placed && !m_vals.File.isEmpty()) {
        if (const std::optional<int> end = place(false))
            return *end;
    }
    QString text;
    // The row is added after the placement so that it carries the final File and RelPath.
    if (!rowDb->AddDwg(*this, &text)) {
        error = text;
        return rollBack();
    }
    // From here on rollBack also deletes the drawing's row, and with it the doxels stored below.
    dwgAdded = true;
    for (const auto& dox : readDoxs) {
        dox->SetDwgID(m_vals.ID);
        if (dox->GetOwnID().isEmpty() && !doxDb->NewDoxId(*dox)) {
            error = RDoxStore::ServerNotResponding();
            return rollBack();
        }
        if (!doxDb->AddDox(*dox, error))
            return rollBack();
    }
    return 1;
}

// Tries RelPath under the project folder, then File where it was recorded, then the tails of File
// under the folder, and last asks the user. DwgFilePlaced means "go on", not that a file was
// found.
int CSorbelDwg::LocateFile(const QString& projFolder)
{
    // Without a project folder there is nothing to resolve against, and both paths stay as read.
    if (projFolder.isEmpty())
        return RDwgStrmCtx::DwgFilePlaced;
    QString found;
    if (!m_vals.RelPath.isEmpty()) {
        QString rel = m_vals.RelPath;
        const QString fileExt = Ext(m_vals.File);
        // The extension of File wins over that of RelPath: with File C:/x/a.tif, the RelPath
        // Plans/a.pdf is looked up as Plans/a.tif. A File without an extension leaves RelPath
        // alone.
        if (!fileExt.isEmpty() && Ext(rel).compare(fileExt, Qt::CaseInsensitive) != 0) {
            StripPathExt(rel);
            rel += fileExt;
        }
        QString resolved;
        if (ResolveRelPath(projFolder, rel, resolved) && QFileInfo(resolved).isFile()) {
            m_vals.File = resolved;
            return RDwgStrmCtx::DwgFilePlaced;
        }
    }
    if (!m_vals.File.isEmpty() && QFileInfo(m_vals.File).isFile())
        found = m_vals.File;
    else if (!m_vals.File.isEmpty())
        found = FindUnderFolder(projFolder, m_vals.File);
    if (found.isEmpty()) {
        const auto& ask = GetDwgHooks().askDwgImportError;
        // Without anyone to ask, the drawing keeps the paths as read.
        const int answer = ask ? ask(projFolder, *this, found) : 0;
        // Answer 2 drops the drawing, 3 cancels the import, and 1 takes the path put in found. Any
        // other answer, or 1 without a path, keeps the paths as read.
        if (answer == 2)
            return RDwgStrmCtx::DwgFileDrop;
        if (answer == 3)
            return RDwgStrmCtx::DwgFileCancel;
        if (answer != 1 || found.isEmpty())
            return RDwgStrmCtx::DwgFilePlaced;
    }
    m_vals.File = found;
    QString rel;
    // RelPath is rebuilt to match the file found, and emptied when no relative path can be made,
    // so it does not go on naming the old place.
    m_vals.RelPath = MakeRelPath(projFolder, found, rel) ? rel : QString();
    return RDwgStrmCtx::DwgFilePlaced;
}
