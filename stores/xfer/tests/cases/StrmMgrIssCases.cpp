// The stream manager of an issue exchange: drawings named by the web site's references in both
// directions, measurements without their worksheet assignments, and kinds the site does not
// know left as they are.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "model/projects/SbvDwgTag.h"
#include "stores/xfer/SbvStrmMgr.h"

TEST_P(XferTest, AnIssueExchangeNamesDrawingsByTheSitesReferences)
{
    BuildSample();
    CSbvDwgTag dwg;
    ASSERT_TRUE(m_mgr->LoadDwgTag(QStringLiteral("7.22"), dwg));
    dwg.DocID = QStringLiteral("7.23");
    dwg.RemoteURL = QStringLiteral("site/sheet-S1");
    QString error;
    ASSERT_EQ(m_mgr->AddDwgTag(dwg, nullptr, &error), 1) << qPrintable(error);

    CSbvStrmMgrIss mgr;
    EXPECT_TRUE(mgr.ExcludesAsns());
    // Without a list every reference stays as it came.
    EXPECT_EQ(mgr.MapID(CSbvStrmMgr::IdDrawing, QStringLiteral("site/sheet-S1")), QLatin1String("site/sheet-S1"));
    const RIssDwgRefArray dwgs = {{QStringLiteral("site/sheet-A"), QStringLiteral("7.20")},
                                  {QStringLiteral("site/sheet-S1"), QStringLiteral("7.23")},
                                  {QStringLiteral("site/sheet-S1"), QStringLiteral("7.21")}};
    mgr.SetDwgList(&dwgs);
    EXPECT_EQ(mgr.MapID(CSbvStrmMgr::IdDrawing, QStringLiteral("site/sheet-S1")), QLatin1String("7.23"));
    // The comparison is exact.
    EXPECT_EQ(mgr.MapID(CSbvStrmMgr::IdDrawing, QStringLiteral("SITE/sheet-a")), QLatin1String("SITE/sheet-a"));
    EXPECT_EQ(mgr.MapID(15, QStringLiteral("site/sheet-A")), QLatin1String("site/sheet-A"));
    EXPECT_EQ(mgr.MapID(CSbvStrmMgr::IdIssue, QStringLiteral("7.30")), QLatin1String("7.30"));
    // Extensions and symbols go through the manager's maps as in every transfer.
    mgr.SetIdMapping(CSbvStrmMgr::IdExtStd, QStringLiteral("E1"), QStringLiteral("E7"));
    EXPECT_EQ(mgr.MapID(CSbvStrmMgr::IdExtStd, QStringLiteral("E1")), QLatin1String("E7"));
    EXPECT_TRUE(mgr.MapID(CSbvStrmMgr::IdPtSymbol, QStringLiteral("S1")).isEmpty());

    // Written out, a drawing becomes its stored reference; one the Documents table does not
    // hold keeps the caller's text.
    EXPECT_EQ(mgr.MapRef(CSbvStrmMgr::IdDrawing, QStringLiteral("7.23")), QLatin1String("site/sheet-S1"));
    EXPECT_EQ(mgr.MapRef(CSbvStrmMgr::IdDrawing, QStringLiteral("7.99")), QLatin1String("7.99"));
    for (int kind : {int(CSbvStrmMgr::IdLabel), int(CSbvStrmMgr::IdPSrch), int(CSbvStrmMgr::IdBrkdnDflt),
                     int(CSbvStrmMgr::IdIssue), 15})
        EXPECT_EQ(mgr.MapRef(kind, QStringLiteral("7.23")), QLatin1String("7.23")) << kind;
}
