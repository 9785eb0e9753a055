// Drawing records for the lists and dialogs: a project's records in description order, one
// record read anew, the Hidden and IsSpec flags written against the version read, lookups in
// an array of records, and the issue links and detail scales a drawing has.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "model/doxels/DoxStore.h"
#include "model/projects/SbvDwgTag.h"

#include <algorithm>

// Serves Documents rows to lists and dialogs as CSbvDwgTag records, and writes single flags back
// without replacing a change someone else made. A record carries the row version that ReadDwgTag
// took with its columns. A caller can hand that version to SetDwgHidden or SetDwgIsSpec, which
// pass it with a one-column change to SetDwgColumnsIfVersion, and gets the new version back for
// its next write. Lookups in an array share one helper that compares a text field, and the
// yes-or-no questions share AnyRow, which stops its walk at the first hit.
void CSbvProjDBMgr::ListDwgTags(CSbvDwgTagArray& dwgs, const QString& projId, bool withDoxes, bool withHidden,
                                int* hiddenCount)
{
    dwgs.clear();
    int hidden = 0;
    Walk(Documents, 1, {projId}, false, [&] {
        // Counted before the filter, so hiddenCount is the same whether or not hidden drawings are
        // listed: of 5 rows with 2 hidden, withHidden false gives 3 records and a count of 2.
        if (CurFlag(Documents_Hidden)) {
            ++hidden;
            if (!withHidden)
                return true;
        }
        auto dwg = std::make_unique<CSbvDwgTag>();
        ReadDwgTag(*dwg);
        // The walk comes in ID order: equal descriptions keep it.
        InsertDwgTagSorted(dwgs, std::move(dwg));
        return true;
    });
    if (withDoxes) {
        for (const auto& dwg : dwgs)
            dwg->Marked = HasDoxes(dwg->DocID) ? 1 : 0;
    }
    if (hiddenCount)
        *hiddenCount = hidden;
}

std::unique_ptr<CSbvDwgTag> CSbvProjDBMgr::FetchDwgTag(const QString& docId)
{
    auto dwg = std::make_unique<CSbvDwgTag>();
    if (!LoadDwgTag(docId, *dwg))
        return nullptr;
    return dwg;
}

// Returns 1 with *version moved on to the row just written, or 0 with error filled in. A null or
// empty version skips the comparison made here.
int CSbvProjDBMgr::SetDwgColumnsIfVersion(const QString& docId, const std::function<void(CRDataRec&)>& change,
                                          QByteArray* version, QString& error)
{
    static const QString deleted = QStringLiteral("Drawing has been deleted by another user");
    static const QString changed = QStringLiteral("Drawing has been changed by another user");
    CRDataSrc* t = T(Documents);
    if (!SeekDwg(docId, 1)) {
        error = deleted;
        t->Unlock();
        return 0;
    }
    // Compared under the lock the find took: a write in between would be lost otherwise.
    if (version && !version->isEmpty() && CurRowVersion(Documents) != *version) {
        error = changed;
        t->Unlock();
        return 0;
    }
    const int r = RewriteCur(Documents, change);
    // Taken while the row is still current and locked, so that the caller's next write is not
    // refused because of this one.
    if (r == DataOk && version)
        *version = CurRowVersion(Documents);
    t->Unlock();
    switch (r) {
    case DataOk: Report(docId); return 1;
    case DataNotFound: error = deleted; return 0;
    case DataChanged: error = changed; return 0;
    case DataNoServer: error = RDoxStore::ServerNotResponding(); return 0;
    default: break;
    }
    error = FormatMsg("Unable to update drawing \"%s\" (%d)", {docId, r});
    return 0;
}

int CSbvProjDBMgr::SetDwgHidden(const QString& docId, bool hidden, QByteArray* version, QString& error)
{
    return SetDwgColumnsIfVersion(docId, [&](CRDataRec& rec) { PutFlag(rec, Documents_Hidden, hidden); }, version,
                                  error);
}

int CSbvProjDBMgr::SetDwgIsSpec(const QString& docId, bool isSpec, QByteArray* version, QString& error)
{
    return SetDwgColumnsIfVersion(docId, [&](CRDataRec& rec) { PutFlag(rec, Documents_IsSpec, isSpec); }, version,
                                  error);
}

namespace {

// The pointer returned still belongs to the array and lasts only as long as its record does. The
// comparison is exact, case included, and the first match wins; an empty text finds the first
// record whose field is empty.
CSbvDwgTag* FindDwgTagBy(const CSbvDwgTagArray& dwgs, const QString& text, QString CSbvDwgTag::*field, int* index)
{
    const auto it = std::find_if(dwgs.begin(), dwgs.end(), [&](const auto& dwg) { return (*dwg).*field == text; });
    if (index)
        *index = it == dwgs.end() ? -1 : int(it - dwgs.begin());
    return it == dwgs.end() ? nullptr : it->get();
}

}  // namespace

CSbvDwgTag* CSbvProjDBMgr::FindDwgTagByFile(const CSbvDwgTagArray& dwgs, const QString& file, int* index)
{
    return FindDwgTagBy(dwgs, file, &CSbvDwgTag::DocFile, index);
}

CSbvDwgTag* CSbvProjDBMgr::FindDwgTagById(const CSbvDwgTagArray& dwgs, const QString& docId, int* index)
{
    return FindDwgTagBy(dwgs, docId, &CSbvDwgTag::DocID, index);
}

CSbvDwgTag* CSbvProjDBMgr::FindDwgTagByUrl(const CSbvDwgTagArray& dwgs, const QString& url, int* index)
{
    return FindDwgTagBy(dwgs, url, &CSbvDwgTag::RemoteURL, index);
}

bool CSbvProjDBMgr::AnyRow(Table table, int index, const QStringList& values, bool prefix)
{
    bool found = false;
    Walk(table, index, values, prefix, [&] {
        found = true;
        return false;
    });
    return found;
}

// DeleteDwg removes a drawing's links through this same index, so a drawing ID is a valid
// argument.
bool CSbvProjDBMgr::HasIssueLinks(const QString& docDoxId) { return AnyRow(IssueAsn, 1, {docDoxId}, false); }

bool CSbvProjDBMgr::HasDetailScales(const QString& docId) { return AnyRow(DocScales, 0, {docId}, false); }
