// Collecting the project's searchable areas from its drawings, page scales and annotations.
#include "search/mgr/PSrchAreaRows.h"

#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/SbvProjDBMgr.h"

#include <algorithm>

namespace {

// Builds a flat list of searchable rows from a project's drawings and links it to stored pattern
// searches through one key made of drawing, page and area. CollectAreaRows reads the database and
// emits, for each page with a scale, a whole-page row plus its annotation areas. MarkSearchedRows
// then flags rows whose key equals that of a search the pattern already holds, and
// DwgSrchOfAreaRow turns a row into a new search. Whole-page rows have an empty area ID but use
// "All" in keys and searches, so both sides must keep that word.
QString RowKey(const RPSrchAreaRow& row)
{
    QString key;
    FormatSearchAreaKey(row.dwgId, row.page, row.areaId.isEmpty() ? QStringLiteral("All") : row.areaId, key);
    return key;
}

}  // namespace

std::vector<RPSrchAreaRow> CollectAreaRows(CSbvProjDBMgr& db, const QString& projId, int patternCount)
{
    std::vector<RPSrchAreaRow> rows;
    CSbvDwgTagArray dwgs;
    db.ListDwgTags(dwgs, projId, false, false);
    for (const auto& dwg : dwgs) {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        bool read = false;
        // A page count of 0 still gets page 0 tried.
        for (int page = 0; page < std::max(1, dwg->PageCount); ++page) {
            CRScaleDet scale;
            if (!db.GetPageScale(dwg->DocID, page, &scale) || scale.Scale.Unset)
                continue;
            // Annotations are read once per drawing, at its first page with a scale, so a drawing
            // without one costs no such query.
            if (!read) {
                db.ListDwgDoxs(dwg->DocID, doxs, 0);
                read = true;
            }
            RPSrchAreaRow whole;
            whole.dwgId = dwg->DocID;
            whole.dwgDesc = dwg->Desc;
            whole.page = page;
            QString pageDesc;
            db.GetDwgPageDesc(dwg->DocID, page, pageDesc);
            // The number takes four places and a description starts at index 5, as in "   1
            // Ground"; DwgSrchOfAreaRow cuts the text there.
            whole.pageText = pageDesc.isEmpty() ? QString::asprintf("%4d", page + 1)
                                                : QString::asprintf("%4d ", page + 1) + pageDesc;
            whole.areaName = QStringLiteral("<Entire Drawing>");
            whole.searched.assign(size_t(patternCount), false);
            std::vector<RPSrchAreaRow> pageRows{whole};
            for (const auto& dox : doxs) {
                if (!dox->IsPSrch() || dox->GetVals().Page != page)
                    continue;
                RPSrchAreaRow area = whole;
                area.areaId = dox->GetOwnID();
                area.areaName = dox->GetDesc().isEmpty() ? area.areaId : dox->GetDesc();
                area.rect = dox->GetBoundRect(nullptr, 0);
                area.poly = dynamic_cast<const CSbvDoxAnoPSPoly*>(dox.get()) != nullptr;
                // After the last row whose name is not greater, the whole page's included.
                auto at = pageRows.end();
                while (at != pageRows.begin() && QString::compare((at - 1)->areaName, area.areaName) > 0)
                    --at;
                pageRows.insert(at, area);
            }
            rows.insert(rows.end(), pageRows.begin(), pageRows.end());
        }
    }
    // The drawings come by description already; keep each page's block together.
    std::stable_sort(rows.begin(), rows.end(), [](const RPSrchAreaRow& a, const RPSrchAreaRow& b) {
        // Rows of one page compare equal here, so only a stable sort keeps the name order built
        // above.
        const int c = QString::compare(a.dwgDesc, b.dwgDesc, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.page < b.page;
    });
    return rows;
}

void MarkSearchedRows(const CPSrchPatDef& pattern, int position, std::vector<RPSrchAreaRow>& rows)
{
    std::vector<QString> keys;
    for (const auto& s : pattern.Searches) {
        QString key;
        FormatSearchAreaKey(s->DrawingID, s->Page, s->AreaID, key);
        keys.push_back(key);
    }
    // Flags are only set, not cleared. A position outside the row's flags is ignored, a negative
    // one too, as it becomes a huge size_t.
    for (RPSrchAreaRow& row : rows)
        if (size_t(position) < row.searched.size() && std::find(keys.begin(), keys.end(), RowKey(row)) != keys.end())
            row.searched[size_t(position)] = true;
}

std::unique_ptr<CPSrchDwgSrch> DwgSrchOfAreaRow(const RPSrchAreaRow& row)
{
    auto s = std::make_unique<CPSrchDwgSrch>();
    s->Page = row.page;
    s->AreaPoly = row.poly;
    s->DrawingID = row.dwgId;
    s->Status = 0;
    // "   1" has four characters and gives "1"; "   1 Ground" gives "Ground".
    const QString pagePart = row.pageText.size() < 5 ? QString::number(row.page + 1) : row.pageText.mid(5);
    s->Desc = row.dwgDesc + QLatin1Char('/') + pagePart + QLatin1Char('/') + row.areaName;
    if (!row.areaId.isEmpty()) {
        s->HaveRect = true;
        s->RectArea = row.rect;
        s->AreaID = row.areaId;
    } else {
        s->AreaID = QStringLiteral("All");
    }
    return s;
}
