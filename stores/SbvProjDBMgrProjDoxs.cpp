// Every doxel of a project, optionally of one type.
#include "stores/SbvProjDBMgr.h"

#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDox.h"

// Walks a project's doxels by ID prefix, skips other types and rows that yield no object, and
// hands the rest to a callback; the list form moves each into its array, after loading its issue
// summary if asked.
void CSbvProjDBMgr::ListProjDoxes(const QString& prefix, std::vector<std::unique_ptr<CSbvDox>>& doxs,
                                  const QString& type, bool withIssues)
{
    ForEachProjDox(prefix, type, [&](std::unique_ptr<CSbvDox>& dox) {
        if (withIssues)
            LoadIssueSummary(*dox);
        doxs.push_back(std::move(dox));
    });
}

void CSbvProjDBMgr::ForEachProjDox(const QString& prefix, const QString& type,
                                   const std::function<void(std::unique_ptr<CSbvDox>& dox)>& visit)
{
    // An empty prefix would leave only the dot to search by.
    if (prefix.isEmpty())
        return;
    CRStrmStrIn body;
    Walk(Doxels, 0, {prefix + QLatin1Char('.')}, true, [&] {
        if (!type.isEmpty() && CurText(Doxels_DoxType) != type)
            return true;
        if (std::unique_ptr<CSbvDox> dox = ReadDox(3, &body))
            visit(dox);
        return true;
    });
}
