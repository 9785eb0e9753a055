// Per-drawing values kept as project settings (page descriptions, page rotations, image
// enhancement, last views) and the single-column setters of a Documents row.
#include "stores/SbvProjDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/ValueList.h"
#include "model/projects/SbvProj.h"

namespace {

// The part of a drawing ID after its project: the drawing in its settings' names.
QString DwgPart(const QString& docId)
{
    // Settings are stored under the project's ID, so their names carry only this remainder;
    // ProjPart supplies the other half of the key.
    QString rest;
    SplitCompoundId(docId, nullptr, &rest);
    return rest;
}

QString ProjPart(const QString& docId)
{
    QString proj;
    SplitCompoundId(docId, &proj, nullptr);
    return proj;
}

}  // namespace

int CSbvProjDBMgr::GetDwgPageDesc(const QString& docId, int page, QString& text)
{
    // The closing false picks the value shared by the project rather than the current user's own.
    // LoadDwgPageDescs depends on that: it walks the settings whose user is empty.
    return GetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgXPgDesc_N, DwgPart(docId), page), text, false);
}

void CSbvProjDBMgr::SetDwgPageDesc(const QString& docId, int page, const QString& text)
{
    SetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgXPgDesc_N, DwgPart(docId), page), text, false);
}

void CSbvProjDBMgr::SaveDwgPageDescs(const QString& docId, const QStringList& texts)
{
    // The position in the list is the page number, counted from 0. An empty text is skipped, not
    // stored, so a description saved earlier for that page stays.
    for (int page = 0; page < texts.size(); ++page) {
        if (!texts[page].isEmpty())
            SetDwgPageDesc(docId, page, texts[page]);
    }
}

// Gathers the descriptions in one walk instead of one lookup per page. The result is empty
// (nullopt) when no page below pageCount has a description; otherwise it holds exactly pageCount
// texts, blank for the pages without one.
std::optional<QStringList> CSbvProjDBMgr::LoadDwgPageDescs(const QString& docId, int pageCount)
{
    const QString projId = ProjPart(docId);
    const QString prefix = FormatPrefName(RProjPref::DwgXPgDesc, DwgPart(docId));
    std::optional<QStringList> names;
    Walk(ProjPrefs, 0, {projId, QString(), prefix}, true, [&] {
        const QString key = CurText(ProjPrefs_PrefKey);
        if (!key.startsWith(prefix))
            return false;
        // The page is the number the name ends with.
        qsizetype start = key.size();
        // Digits are taken from the end and not from inside the prefix, so that digits in the
        // drawing's part of the name are not read as a page. A key made of the prefix and "12"
        // moves start back two places and gives page 12; a key without closing digits counts as
        // page 0.
        while (start > prefix.size() && key[start - 1].isDigit())
            --start;
        const int page = start < key.size() ? key.mid(start).toInt() : 0;
        const QString value = CurVarText(ProjPrefs);
        // Pages at or past pageCount are passed over, which keeps the index below inside the list.
        if (page < pageCount && !value.isEmpty()) {
            if (!names)
                names = QStringList(pageCount, QString());
            (*names)[page] = value;
        }
        return true;
    });
    return names;
}

int CSbvProjDBMgr::GetDwgPageRotation(const QString& docId, int page, int& degrees)
{
    QString value;
    if (!GetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgX_N_Rotation, DwgPart(docId), page), value,
                     false))
        return 0;
    // Only leading digits count: "90" gives 90, "270x" gives 270, and text that begins with a
    // letter gives 0 while the method still returns 1.
    qsizetype digits = 0;
    while (digits < value.size() && value[digits].isDigit())
        ++digits;
    degrees = digits ? value.left(digits).toInt() : 0;
    return 1;
}

void CSbvProjDBMgr::SetDwgPageRotation(const QString& docId, int page, int degrees)
{
    SetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgX_N_Rotation, DwgPart(docId), page),
                QString::number(degrees), false);
}

void CSbvProjDBMgr::DeleteDwgRotations(const QString& docId, int pageCount)
{
    // Both the shared rotation and the current user's are removed. Pages run from 0 to pageCount -
    // 1, so pageCount must cover each page that may have one.
    for (bool perUser : {false, true}) {
        for (int page = 0; page < pageCount; ++page)
            DeleteProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgX_N_Rotation, DwgPart(docId), page), perUser);
    }
}

// Kept per user, unlike page descriptions. Both numbers share one text, so the order read here
// must stay the one SetDwgImgEnh writes: mode, then level.
int CSbvProjDBMgr::GetDwgImgEnh(const QString& docId, int page, int& mode, int& level)
{
    QString value;
    if (!GetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgX_N_ImgEnh, DwgPart(docId), page), value, true))
        return 0;
    qsizetype pos = 0;
    ReadListIntPair(value, pos, mode, level);
    return 1;
}

void CSbvProjDBMgr::SetDwgImgEnh(const QString& docId, int page, int mode, int level)
{
    QString value;
    AppendListIntPair(value, mode, level);
    SetProjPref(ProjPart(docId), FormatPrefName(RProjPref::DwgX_N_ImgEnh, DwgPart(docId), page), value, true);
}

int CSbvProjDBMgr::GetDwgPageLastView(const QString& docId, int page, bool secondary, QString& text)
{
    const QString projId = ProjPart(docId);
    // A secondary view that has no stored value falls back to the primary one; the return value
    // does not tell which of the two text came from.
    if (secondary
        && GetProjPref(projId, FormatPrefName(RProjPref::DwgX_N_LastViewX, DwgPart(docId), page), text, true))
        return 1;
    return GetProjPref(projId, FormatPrefName(RProjPref::DwgX_N_LastView, DwgPart(docId), page), text, true);
}

int CSbvProjDBMgr::GetDwgLastView(const QString& docId, bool secondary, QString& text)
{
    const QString projId = ProjPart(docId);
    if (secondary && GetProjPref(projId, FormatPrefName(RProjPref::DwgX_LastViewX, DwgPart(docId)), text, true))
        return 1;
    return GetProjPref(projId, FormatPrefName(RProjPref::DwgX_LastView, DwgPart(docId)), text, true);
}

// Unlike SetDwgColumnsIfVersion, this does not refuse a row that another user has changed: the
// version only decides what the caller gets back. The result is 0 for a missing row, a path that
// does not fit or a failed rewrite, with no reason given.
int CSbvProjDBMgr::SetDwgColumns(const QString& docId, const std::function<void(CRDataRec&)>& change, bool report,
                                 const QString* path, QByteArray* version)
{
    CRDataSrc* t = T(Documents);
    bool done = false;
    // A path that does not fit its column would be cut: the row keeps its old one.
    if (SeekDwg(docId, 1) && (!path || Fits(Documents_DocFile, *path))) {
        // The writer knew the whole row only when nobody else wrote it since.
        const bool known = version && !version->isEmpty() && CurRowVersion(Documents) == *version;
        done = RewriteCur(Documents, change) == DataOk;
        // If the caller holds A and the row was at A, *version becomes that of the new row. If the
        // row had moved on to B, *version stays A, so that a later write checked against it still
        // notices the other user's change.
        if (done && known)
            *version = CurRowVersion(Documents);
        if (done && report)
            Report(docId);
    }
    // Reached when the path was refused as well, since the seek has locked the row by then.
    t->Unlock();
    return done ? 1 : 0;
}

int CSbvProjDBMgr::SetDwgFileTypePath(const QString& docId, const QString& file, const QString& type,
                                      const QString& relPath, QByteArray* version)
{
    // The three columns go in one rewrite, so file, type and relative path cannot get out of step;
    // a file path that does not fit leaves all three as they were.
    return SetDwgColumns(
        docId,
        [&](CRDataRec& rec) {
            Put(rec, Documents_DocFile, file);
            Put(rec, Documents_DocType, type);
            Put(rec, Documents_ProjRelPath, relPath);
        },
        true, &file, version);
}

int CSbvProjDBMgr::SetDwgPageCount(const QString& docId, int count, QByteArray* version)
{
    return SetDwgColumns(docId, [&](CRDataRec& rec) { PutNum(rec, Documents_PageCount, count); }, false, nullptr,
                         version);
}
