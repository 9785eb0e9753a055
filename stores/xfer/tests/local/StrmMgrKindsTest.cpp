// Identifiers through the stream managers by kind: the plain manager maps only extensions and
// point symbols, the import manager hands every other kind to its importer, and references
// written into a stream stay as they are.
#include "stores/xfer/SbvProjXfer.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <gtest/gtest.h>

namespace {

struct RKindCase {
    int kind;
    const char* plain;     // what the plain manager gives for "7.15"
    const char* imported;  // what the import manager into project 22 gives
};

// Kinds 4 and 12 go through the managers' maps, where only "7.15" of kind 4 was entered.
const RKindCase kKinds[] = {
    {CSbvStrmMgr::IdDoxel, "7.15", "22.15"},       {CSbvStrmMgr::IdLabelDwg, "7.15", "22.15"},
    {CSbvStrmMgr::IdDwgCmp, "7.15", "22.15"},      {CSbvStrmMgr::IdDrawing, "7.15", "22.15"},
    {CSbvStrmMgr::IdExtStd, "E9", "E9"},           {CSbvStrmMgr::IdIssue, "7.15", "22.15"},
    {CSbvStrmMgr::IdIssueTarget, "7.15", "22.15"}, {CSbvStrmMgr::IdLabel, "7.15", "22.15"},
    {CSbvStrmMgr::IdScale, "7.15", "22.15"},       {CSbvStrmMgr::IdItemNode, "7.15", "22.15"},
    {CSbvStrmMgr::IdPSrch, "7.15", "22.15"},       {CSbvStrmMgr::IdPSrchRef, "7.15", "22.15"},
    {CSbvStrmMgr::IdPtSymbol, "", ""},             {CSbvStrmMgr::IdBrkdnDflt, "7.15", "22.15"},
};

}  // namespace

TEST(StrmMgrKinds, EachKindMapsAsItsManagerSaysAndReferencesStayUnchanged)
{
    CSbvStrmMgr plain;
    CSbvProjImpExp importer;
    importer.SetTargetProjId(QStringLiteral("22"));
    CSbvStrmMgrImp imp(importer, QString(), QString(), QString());
    for (CSbvStrmMgr* mgr : {&plain, static_cast<CSbvStrmMgr*>(&imp)})
        mgr->SetIdMapping(CSbvStrmMgr::IdExtStd, QStringLiteral("7.15"), QStringLiteral("E9"));
    const QString id = QStringLiteral("7.15");
    int kinds = 0;
    for (const RKindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.kind, kinds++);
        EXPECT_EQ(plain.MapID(c.kind, id), QLatin1String(c.plain));
        EXPECT_EQ(static_cast<CSbvStrmMgr&>(imp).MapID(c.kind, id), QLatin1String(c.imported));
        EXPECT_EQ(plain.MapRef(c.kind, id), id);
        EXPECT_EQ(imp.MapRef(c.kind, id), id);
    }
    // An extension never imported maps to none; an empty ID stays empty in the import.
    EXPECT_TRUE(plain.MapID(CSbvStrmMgr::IdExtStd, QStringLiteral("X1")).isEmpty());
    EXPECT_TRUE(imp.MapID(CSbvStrmMgr::IdDoxel, QString()).isEmpty());
}
