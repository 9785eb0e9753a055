// Deleting drawings with their dependent rows, drawing comparisons and their transform.
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"

namespace {

// A doxel with a GUID on a drawing; a second one joins the first one's multi-page group.
void AddTko(CSbvDoxTko& tko, const QString& id, const QString& docId)
{
    tko.SetID(id);
    tko.SetDwgID(docId);
    // The GUID is built from the ID, "G-12.10" for 12.10, so the tests can count a project's GUIDs
    // by the prefix "G-12.".
    tko.SetGuid(QStringLiteral("G-") + id);
    for (const POINT& p : {POINT{0, 0}, POINT{10, 0}, POINT{10, 10}})
        tko.AddPt(p.x, p.y, false);
}

// Looks the GUID up by the doxel's ID, so that a test can compare it in a single expression.
QString Guid(CSbvProjDBMgr& mgr, const QString& id)
{
    QString guid;
    mgr.FindGuidById(id, nullptr, &guid);
    return guid;
}

}  // namespace

// Fill is a method that a test calls, not a SetUp, because the comparison test needs a project
// without these rows. An ASSERT that fails in Fill ends only Fill; the test calling it goes on.
class ProjDbDwgDelete : public ProjDbTest {
protected:
    // Project 12 with drawings 12.1 and 12.2 and project 125 with 125.1, each with a doxel,
    // an assignment, an issue link, a comparison, a label link, a scale and a search; doxel
    // 12.10 on 12.1 is the root of a group whose other member 12.11 lies on 12.2.
    void Fill()
    {
        // The project IDs 12 and 125 are chosen so that one begins with the other. A delete or
        // count matching "12" without the dot would also hit the rows of 125.
        AddProject(QStringLiteral("12"));
        AddProject(QStringLiteral("125"));
        for (const QString& doc : {QStringLiteral("12.1"), QStringLiteral("12.2"), QStringLiteral("125.1")}) {
            ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", doc}, {"ProjID", ProjIdOf(doc)}, {"DocDesc", doc}}),
                      DataOk);
            // This is only the stem of the doxel's ID: drawing 12.1 gives "12.10" here and doxel
            // "12.101" below. The doxel 12.10 itself is the group root added at the end.
            const QString dox = doc + QStringLiteral("0");  // 12.10, 12.20, 125.10
            CSbvDoxTko tko;
            AddTko(tko, dox + QStringLiteral("1"), doc);
            QString error;
            ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);
            ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(ProjIdOf(doc) + QStringLiteral(".900"), tko.GetOwnID(), {}, 0),
                                       error),
                      1);
            ASSERT_EQ(AddRow(CSbvProjDBMgr::IssueAsn, {{"IssueID", ProjIdOf(doc) + ".800"}, {"DocDoxID", doc}}), DataOk);
            // The drawing is the old side of its comparison, 12.15 for drawing 12.1. The new side,
            // 12.77, has no row of its own.
            ASSERT_EQ(AddRow(CSbvProjDBMgr::DocDwgCmp,
                             {{"DwgCmpID", doc + "5"}, {"OldDwgID", doc}, {"NewDwgID", ProjIdOf(doc) + ".77"}}),
                      DataOk);
            ASSERT_EQ(AddRow(CSbvProjDBMgr::DwgLabelAsn, {{"LabelID", ProjIdOf(doc) + ".600"}, {"DrawingID", doc}}),
                      DataOk);
            ASSERT_EQ(AddRow(CSbvProjDBMgr::DocScales, {{"DocID", doc}, {"ScaleID", doc + "7"}}), DataOk);
            ASSERT_EQ(AddRow(CSbvProjDBMgr::PSrchDwgSrch, {{"DwgSrchID", doc + "8"}, {"DrawingID", doc}}), DataOk);
        }
        // 12.2 is the new drawing of a comparison of the other project's drawing too.
        ASSERT_EQ(AddRow(CSbvProjDBMgr::DocDwgCmp,
                         {{"DwgCmpID", "12.55"}, {"OldDwgID", "12.77"}, {"NewDwgID", "12.1"}}),
                  DataOk);
        CSbvDoxTko root, member;
        AddTko(root, QStringLiteral("12.10"), QStringLiteral("12.1"));
        AddTko(member, QStringLiteral("12.11"), QStringLiteral("12.2"));
        // Called for its effect, not its result: the root must have its group before FindMPTko is
        // dereferenced on the next line.
        root.GetMPTko();
        member.JoinMPTko(*root.FindMPTko());
        // The member joined after the root's group was made, so the root's side is brought in step
        // before either doxel is stored.
        root.GetMPTko().SyncMembers(*member.FindMPTko());
        QString error;
        ASSERT_EQ(m_mgr->AddDox(root, error), 1) << qPrintable(error);
        ASSERT_EQ(m_mgr->AddDox(member, error), 1) << qPrintable(error);
    }

    // Rows of the drawing in the tables a drawing's delete empties.
    int DependentRows(const QString& docId)
    {
        // After Fill the sum is 5 for each drawing: one issue link, one scale, one label link, one
        // comparison and one doxel. The search row is not counted.
        int n = 0;
        for (CSbvProjDBMgr::Table table : {CSbvProjDBMgr::IssueAsn, CSbvProjDBMgr::DocScales}) {
            CRDataSrc* t = m_mgr->GetTable(table);
            // Walks the whole table and stops at the first result other than DataOk.
            // GetColumnValue reads the row the walk stands on, so nothing in the loop may move the
            // table.
            for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0)) {
                CRVar v;
                m_mgr->GetColumnValue(table == CSbvProjDBMgr::IssueAsn ? IssueAsn_DocDoxID : DocScales_DocID, v);
                // Converted to text so that the comparison with the ID does not depend on the type
                // in which the column is delivered.
                v.ChangeType(CRVar::Text);
                n += v.GetStr() == docId;
            }
        }
        QStringList docDoxes;
        m_mgr->ListDwgsOfLabel(ProjIdOf(docId) + QStringLiteral(".600"), docDoxes);
        // Drawings 12.1 and 12.2 share the label 12.600, so only the entries for this drawing are
        // counted, not the whole list.
        n += int(docDoxes.count(docId));
        CSbvDwgCmpPtrArray cmps;
        // A page number here would limit the list to comparisons of that page. Comparison 12.55,
        // where 12.1 is the new drawing, is not in this list, otherwise the sum for 12.1 would be
        // 6.
        m_mgr->ListDwgCmps(docId, -1, cmps);
        n += int(cmps.size());
        QString found;
        // For drawing 12.1 this asks for doxel 12.101, and the return value of 1 for a found doxel
        // is added directly.
        n += m_mgr->GetDoxDocId(docId + QStringLiteral("01"), found);
        return n;
    }
};

TEST_P(ProjDbDwgDelete, DeletingADrawingTakesItsRowsAndHandsItsGroupRootOn)
{
    Fill();
    // The stamp watches the project that must not be touched; it has to read 0 after the delete in
    // project 12.
    m_stamp.SetProject(QStringLiteral("125"));
    const int otherRows = CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("125.")) +
                          CountRows(CSbvProjDBMgr::DocDwgCmp, QStringLiteral("125.")) +
                          CountRows(CSbvProjDBMgr::Guids, QStringLiteral("G-125."));
    // Checked beforehand, so that the 0 after the delete proves rows were removed and not that
    // they were missing from the start.
    ASSERT_EQ(DependentRows(QStringLiteral("12.1")), 5);
    QString error;
    ASSERT_EQ(m_mgr->DeleteDwg(QStringLiteral("12.1"), error, false), 1) << qPrintable(error);
    EXPECT_EQ(DependentRows(QStringLiteral("12.1")), 0);
    EXPECT_FALSE(m_mgr->SeekDwg(QStringLiteral("12.1"), 0));
    // The plain doxel went with its assignment and its GUID.
    EXPECT_FALSE(m_mgr->SeekDox(QStringLiteral("12.101"), 0));
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("12.101"), nullptr), 0);
    EXPECT_FALSE(m_mgr->FindGuid(QStringLiteral("G-12.101"), nullptr, nullptr));
    // The comparison whose new drawing it was went too.
    EXPECT_FALSE(m_mgr->SeekDwgCmp(QStringLiteral("12.55"), 0));
    // The group's root row lives on with the other member's page and its own ID and GUID.
    QString docId;
    // With false as the last argument the group outlives the drawing. The root row 12.10 takes
    // over drawing 12.2 and the row of member 12.11 goes, so whatever refers to the root's ID
    // still finds it.
    ASSERT_EQ(m_mgr->GetDoxDocId(QStringLiteral("12.10"), docId), 1);
    EXPECT_EQ(docId, QLatin1String("12.2"));
    EXPECT_EQ(Guid(*m_mgr, QStringLiteral("12.10")), QLatin1String("G-12.10"));
    EXPECT_FALSE(m_mgr->SeekDox(QStringLiteral("12.11"), 0));
    // The other drawing of the project and all of project 125 are untouched.
    EXPECT_EQ(DependentRows(QStringLiteral("12.2")), 5);
    EXPECT_EQ(DependentRows(QStringLiteral("125.1")), 5);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("125.")) +
                  CountRows(CSbvProjDBMgr::DocDwgCmp, QStringLiteral("125.")) +
                  CountRows(CSbvProjDBMgr::Guids, QStringLiteral("G-125.")),
              otherRows);
    EXPECT_EQ(m_stamp.GetLastChange(), 0);

    EXPECT_EQ(m_mgr->DeleteDwg(QStringLiteral("12.1"), error, false), 0);
    EXPECT_EQ(error, QLatin1String("Drawing \"12.1\" already deleted"));
}

TEST_P(ProjDbDwgDelete, AllDoxesDeletesTheWholeGroupMemberOfTheDrawing)
{
    Fill();
    m_stamp.SetProject(QStringLiteral("12"));
    QString error;
    // With true the root on this drawing is deleted instead of handed on, and the member on 12.2
    // keeps its own row.
    ASSERT_EQ(m_mgr->DeleteDwg(QStringLiteral("12.1"), error, true), 1) << qPrintable(error);
    EXPECT_FALSE(m_mgr->SeekDox(QStringLiteral("12.10"), 0));
    EXPECT_TRUE(m_mgr->SeekDox(QStringLiteral("12.11"), 0));
    EXPECT_GT(m_stamp.GetLastChange(), 0);
}

TEST_P(ProjDbDwgDelete, AFailedDeleteLeavesEveryRow)
{
    Fill();
    // Doxels, GUIDs and assignments are summed before the delete. The dot in the prefix keeps the
    // rows of project 125 out of the sum.
    const int before = CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("12.")) +
                       CountRows(CSbvProjDBMgr::Guids, QStringLiteral("G-12.")) +
                       CountRows(CSbvProjDBMgr::DoxelAsn, QStringLiteral("12."));
    // Only the drawing's own row refuses to go. Whatever the delete has done to dependent rows by
    // then must be undone, or the drawing would stay without its doxels and links.
    RefuseDeletes("Documents");
    QString error;
    RMsgBoxRecorder messages;
    EXPECT_EQ(m_mgr->DeleteDwg(QStringLiteral("12.1"), error, false), 0);
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to delete drawing \"12.1\""))) << qPrintable(error);
    EXPECT_TRUE(m_mgr->SeekDwg(QStringLiteral("12.1"), 0));
    EXPECT_EQ(DependentRows(QStringLiteral("12.1")), 5);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("12.")) +
                  CountRows(CSbvProjDBMgr::Guids, QStringLiteral("G-12.")) +
                  CountRows(CSbvProjDBMgr::DoxelAsn, QStringLiteral("12.")),
              before);
    QString docId;
    // The root must still lie on 12.1: handing it on to 12.2 is part of what has to be taken back.
    ASSERT_EQ(m_mgr->GetDoxDocId(QStringLiteral("12.10"), docId), 1);
    EXPECT_EQ(docId, QLatin1String("12.1"));
    EXPECT_TRUE(m_mgr->SeekDox(QStringLiteral("12.11"), 0));
}

TEST_P(ProjDbDwgDelete, ADependentRowThatCannotGoEndsTheWalkAndKeepsTheRest)
{
    Fill();
    // Here the failure comes from a dependent table, not from the drawing's row.
    RefuseDeletes("Doxels");
    QString error;
    RMsgBoxRecorder messages;
    EXPECT_EQ(m_mgr->DeleteDwg(QStringLiteral("12.1"), error, true), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(DependentRows(QStringLiteral("12.1")), 5);
    EXPECT_TRUE(m_mgr->SeekDwg(QStringLiteral("12.1"), 0));
    // The assignment of doxel 12.101 has to survive along with the doxel, whose own delete was
    // refused.
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("12.101"), nullptr), 1);
}

TEST_P(ProjDbDwgDelete, ComparisonsAreStoredRewrittenListedAndDeleted)
{
    AddProject(QStringLiteral("12"));
    CSbvDwgCmp cmp;
    cmp.OldDwgID = QStringLiteral("12.1");
    cmp.NewDwgID = QStringLiteral("12.2");
    cmp.NewProjID = QStringLiteral("12");
    cmp.OldPage = 2;
    cmp.AlignX = 10;
    cmp.AlignY = -4;
    cmp.Scale = 1.25;
    // Fills in DwgCmpID, which must begin with the project's ID and a dot. AddDwgCmp stores the
    // comparison under that ID, so this call comes first.
    ASSERT_EQ(m_mgr->NewDwgCmpId(cmp), 1);
    EXPECT_TRUE(cmp.DwgCmpID.startsWith(QLatin1String("12.")));
    QString error;
    ASSERT_EQ(m_mgr->AddDwgCmp(cmp, &error), 1);
    EXPECT_EQ(m_mgr->AddDwgCmp(cmp, &error), 0);
    EXPECT_TRUE(error.startsWith(QLatin1String("A drawing comparison with ID"))) << qPrintable(error);
    cmp.Desc = QStringLiteral("Rev B");
    ASSERT_EQ(m_mgr->UpdateDwgCmp(cmp, error), 1) << qPrintable(error);
    CSbvDwgCmpPtrArray cmps;
    // The comparison was stored with OldPage 2, so asking for page 1 finds nothing and asking for
    // page 2 finds it.
    m_mgr->ListDwgCmps(QStringLiteral("12.1"), 1, cmps);
    EXPECT_TRUE(cmps.empty());
    m_mgr->ListDwgCmps(QStringLiteral("12.1"), 2, cmps);
    ASSERT_EQ(cmps.size(), 1u);
    EXPECT_EQ(cmps[0]->Desc, QLatin1String("Rev B"));
    EXPECT_EQ(cmps[0]->AlignY, -4);
    EXPECT_DOUBLE_EQ(cmps[0]->Scale, 1.25);
    ASSERT_EQ(m_mgr->DeleteDwgCmp(cmp.DwgCmpID, error), 1);
    EXPECT_EQ(m_mgr->DeleteDwgCmp(cmp.DwgCmpID, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing comparison already deleted"));
    // Updating a comparison that is gone is refused and does not add it again. The message differs
    // from that of a repeated delete.
    EXPECT_EQ(m_mgr->UpdateDwgCmp(cmp, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing comparison has been deleted by another user"));
}

// Each test program runs the cases on its own engine.
#ifdef VRNO_PG_STATE
INSTANTIATE_TEST_SUITE_P(Pg, ProjDbDwgDelete, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
#else
// A fixture class of its own needs its own instantiation, as the one for ProjDbTest does not cover
// classes derived from it.
INSTANTIATE_TEST_SUITE_P(Sqlite, ProjDbDwgDelete, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
#endif
