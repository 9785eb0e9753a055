// Scales of a stored drawing: rows written with each change, a refused delete that keeps the
// entry, duplicate page scales resolved on loading, own page scales, measurements rewritten
// when a detail scale changes their units, and a drawing stored late with what it holds.
#include "model/drawing/SorbelDwg.h"

#include "data/DataLayer.h"
#include "model/doxels/SbvDoxTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include <gtest/gtest.h>

namespace {

// Works on one in-memory drawing, 5.1 of project 5, tied to the manager of the base fixture. Each
// test changes scales through the drawing and then asks the manager for the rows, so the drawing's
// list and the database are checked against each other. The test of a late drawing builds its own
// in project 6 instead.
class DwgScalesDbTest : public DoxDbTest {
protected:
    void SetUp() override
    {
        DoxDbTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before m_mgr is used.
        if (HasFatalFailure())
            return;
        m_dwg = std::make_unique<CSorbelDwg>(m_mgr);
        m_dwg->SetID(QStringLiteral("5.1"));
        m_dwg->SetProjID(QStringLiteral("5"));
    }
    void TearDown() override
    {
        // The drawing was built on m_mgr, so it goes before the base fixture takes the database
        // down.
        m_dwg.reset();
        DoxDbTest::TearDown();
    }

    // Leaves the ID empty, so that AddDetScale has to assign one; a test that writes rows directly
    // sets its own. An empty rectangle with no description makes a page scale, as the duplicate
    // test uses it.
    CRScaleDet Entry(const QString& desc, RECT rect, int page = 0)
    {
        CRScaleDet entry;
        entry.Desc = desc;
        entry.Rect = rect;
        entry.Page = page;
        entry.Scale.Unset = 0;
        return entry;
    }

    std::unique_ptr<CSorbelDwg> m_dwg;
};

}  // namespace

TEST_P(DwgScalesDbTest, DetailScalesAreStoredChangedAndDeletedWithTheirRows)
{
    CSorbelDwg& dwg = *m_dwg;
    QString error;
    CRScaleDet* added = dwg.AddDetScale(Entry(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false);
    ASSERT_TRUE(added) << qPrintable(error);
    EXPECT_TRUE(added->ID.startsWith(QLatin1String("5.")));
    CRScaleDet stored;
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), added->ID, 0, &stored), 1);
    EXPECT_EQ(stored.Desc, QLatin1String("Plan"));

    // The edit is made on a copy, so the 150 found in the row can only have come through
    // UpdateDetScale. The pointer added is read again afterwards, which relies on the update
    // leaving the entry where it is.
    CRScaleDet edited = *added;
    edited.Rect.right = 150;
    ASSERT_EQ(dwg.UpdateDetScale(edited, &error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), added->ID, 0, &stored), 1);
    EXPECT_EQ(stored.Rect.right, 150);

    // A row the store refuses to delete keeps its entry, and the failure is told.
    RefuseDeletes("DocScales");
    const QString id = added->ID;
    EXPECT_EQ(dwg.DeleteDetScale(id, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(dwg.FindDetScale(id, nullptr));
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), id, 0, nullptr), 1);
}

TEST_P(DwgScalesDbTest, DeletingRemovesTheRowAndTheEntry)
{
    CSorbelDwg& dwg = *m_dwg;
    QString error;
    CRScaleDet* added = dwg.AddDetScale(Entry(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false);
    ASSERT_TRUE(added);
    // Copied first, because added points at the drawing's own entry and must not be read once the
    // delete has removed it.
    const QString id = added->ID;
    ASSERT_EQ(dwg.DeleteDetScale(id, &error), 1) << qPrintable(error);
    EXPECT_FALSE(dwg.FindDetScale(id, nullptr));
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), id, 0, nullptr), 0);
}

TEST_P(DwgScalesDbTest, LoadingTwoPageScalesOfAPageKeepsTheHigherNumber)
{
    CSorbelDwg& dwg = *m_dwg;
    QString error;
    for (const char* id : {"5.20", "5.31"}) {
        CRScaleDet page = Entry(QString(), {});
        page.ID = QLatin1String(id);
        page.SetDwgID(QStringLiteral("5.1"));
        // Written through the manager and not through the drawing, which therefore knows neither
        // row until it reloads. That is how two page scales of page 0 can exist side by side.
        ASSERT_EQ(m_mgr->AddDetailScale(page, error), 1) << qPrintable(error);
    }
    // The reload settles the duplicate in both places: of 20 and 31 the entry 5.31 stays in the
    // list, and the row of 5.20 is deleted from the database.
    dwg.ReloadDoxs();
    ASSERT_EQ(dwg.GetDetScales().size(), 1u);
    EXPECT_EQ(dwg.GetDetScales()[0]->ID, QLatin1String("5.31"));
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), QStringLiteral("5.20"), 0, nullptr), 0);
    ASSERT_TRUE(dwg.GetPageScaleDet());
    EXPECT_EQ(dwg.GetPageScaleDet()->ID, QLatin1String("5.31"));
}

TEST_P(DwgScalesDbTest, ANewDetailScaleRewritesTheMeasurementsItHolds)
{
    CSorbelDwg& dwg = *m_dwg;
    CRScale pageScale;
    pageScale.Unset = 0;
    pageScale.DwgDist = 1;
    pageScale.ActDist = 4;
    dwg.SetPageScale(pageScale, -1);
    ASSERT_TRUE(dwg.GetPageScaleDet());
    EXPECT_FALSE(dwg.GetPageScaleDet()->ID.isEmpty());

    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
    // Both points, (10, 10) and (50, 10), lie inside the detail rectangle 0 to 100 added further
    // down, so that scale takes the measurement over from the page scale.
    tko->AddPt(10, 10, false);
    tko->AddPt(50, 10, false);
    tko->SetDwgID(QStringLiteral("5.1"));
    QString error;
    ASSERT_EQ(m_mgr->NewDoxId(*tko), 1);
    ASSERT_EQ(m_mgr->AddDox(*tko, error), 1) << qPrintable(error);
    const QString doxId = tko->GetOwnID();
    dwg.ReloadDoxs();
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    // Points into the drawing's own list. It is read again after AddDetScale without a reload, so
    // the new units must arrive in this same object.
    const auto* loaded = static_cast<const CSbvDoxTko*>(dwg.GetDoxs()[0].get());
    const double before = loaded->GetXPerPix();
    EXPECT_DOUBLE_EQ(before, dwg.GetPageScale()->PerPixelX);

    CRScaleDet det = Entry(QStringLiteral("Enlarged"), {0, 0, 100, 100});
    // The detail is 1 to 1 against 1 to 4 for the page. With equal ratios the units would match
    // even if nothing had been rewritten.
    det.Scale.DwgDist = 1;
    det.Scale.ActDist = 1;
    CRScaleDet* added = dwg.AddDetScale(det, &error, false, false);
    ASSERT_TRUE(added) << qPrintable(error);
    EXPECT_DOUBLE_EQ(loaded->GetXPerPix(), added->Scale.PerPixelX);
    EXPECT_NE(loaded->GetXPerPix(), before);

    // A fresh load shows that the row was rewritten as well, with the new units and the ID of the
    // scale they come from.
    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(doxId, 0, 0);
    ASSERT_TRUE(row && row->IsTko());
    EXPECT_DOUBLE_EQ(static_cast<CSbvDoxTko*>(row.get())->GetXPerPix(), added->Scale.PerPixelX);
    EXPECT_EQ(static_cast<CSbvDoxTko*>(row.get())->GetScaleID(), added->ID);
}

TEST_P(DwgScalesDbTest, ADrawingStoredLateTakesTheScalesAndMeasurementsMadeOnItOrNoneOfThem)
{
    // A project of its own numbers the new drawing (the fixture's drawing row is added behind
    // the manager).
    AddProject(QStringLiteral("6"));
    // The refused pass runs first, so the accepted one also shows that a failed attempt does not
    // stand in the way of a later drawing in the same project.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        QString error;
        CSorbelDwg late(m_mgr);
        late.SetProjID(QStringLiteral("6"));
        ASSERT_TRUE(late.AddDetScale(Entry(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false))
            << qPrintable(error);
        auto tko = std::make_unique<CSbvDoxTko>();
        tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
        tko->AddPt(10, 10, false);
        tko->AddPt(50, 10, false);
        // A description longer than the database keeps refuses the measurement, and the drawing
        // with it.
        tko->SetDesc(refused ? QString(201, QLatin1Char('x')) : QStringLiteral("Wall"));
        late.AddDox(std::move(tko));
        // Counted after the scale and the measurement were put on the unsaved drawing, so a
        // difference found below is the work of AddDwg alone.
        const int docs = CountRows(CSbvProjDBMgr::Documents, QStringLiteral("6."));
        const int scales = CountRows(CSbvProjDBMgr::DocScales, QStringLiteral("6."));
        const int doxs = CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("6."));
        if (refused) {
            EXPECT_EQ(m_mgr->AddDwg(late, &error), 0);
            EXPECT_TRUE(error.contains(QLatin1String("too long"))) << qPrintable(error);
            EXPECT_TRUE(late.GetID().isEmpty()) << "a drawing that is not stored keeps no ID";
            EXPECT_EQ(CountRows(CSbvProjDBMgr::Documents, QStringLiteral("6.")), docs);
            EXPECT_EQ(CountRows(CSbvProjDBMgr::DocScales, QStringLiteral("6.")), scales);
            EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("6.")), doxs);
            continue;
        }
        ASSERT_EQ(m_mgr->AddDwg(late, &error), 1) << qPrintable(error);
        const QString id = late.GetID();
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Documents, QStringLiteral("6.")), docs + 1);
        // The test gave the measurement no ID, so the ID is taken from the drawing's list after
        // storing. The row must also carry the drawing's new ID, which did not exist when the
        // measurement was added.
        std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(late.GetDoxs()[0]->GetOwnID(), 0, 0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetVals().DwgID, id);
        EXPECT_EQ(row->GetDesc(), QLatin1String("Wall"));
        std::vector<std::unique_ptr<CRScaleDet>> stored;
        m_mgr->ListDetailScales(id, stored);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->Desc, QLatin1String("Plan"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DwgScalesDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
