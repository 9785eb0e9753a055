// What the project database needs after an upgrade from an older version of the system.
#include "stores/SbvProjDBMgr.h"

#include "data/DataLayer.h"
#include "model/projects/SbvItemNode.h"

#include <vector>

int CSbvProjDBMgr::FixUpAfterConversion()
{
    if (!IsOpen() || !m_converted || m_oldVersion.toLatin1() > QByteArrayLiteral("0008"))
        return 0;
    // Read first, evaluated after: a formula seeks the items it names in the same table.
    std::vector<CSbvItemNode> nodes;
    CRDataSrc* items = T(ItemNode);
    for (int r = items->First(0, 0); r == DataOk; r = items->Next(0, 0)) {
        nodes.emplace_back();
        ReadItemNode(nodes.back());
    }
    for (CSbvItemNode& node : nodes)
        EvalFormula(node, true);
    return int(nodes.size());
}
