// Moving and copying measurements onto a compared drawing, on a project database: the scale
// questions, identities of moved and copied rows, the item path made in another project, and
// failed writes that are told and delete nothing.
#include "worksheet/exchange/DoxCopyHooks.h"
#include "worksheet/exchange/DoxCopyJob.h"
#include "worksheet/exchange/DlgDoxCopyScale.h"

#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/exchange/tests/ExchangeDbTest.h"

#include <gtest/gtest.h>

namespace {

// Checks how a CDoxCopyJob copies or moves measurements from an old drawing to the one it is
// compared with, using rows stored in a project database. The fixture makes the projects and
// drawings, and its helpers add scales, areas and items. Job() opens the old drawing into m_old
// with an overlay that carries the comparison, then reads the new drawing. A test then calls
// Collect, which may ask about scales, and after it Execute, whose returned list holds the errors.
// Results are read back from the database, from m_asked (questions put) and from m_calls (hooks
// run, in order).
class RTestOverlay : public RDwgOverlay {
public:
    explicit RTestOverlay(const CSbvDwgCmp& cmp) : m_cmp(cmp) {}
    void OnOldRotation(int) override {}
    const CSbvDwgCmp& GetRecord() const override { return m_cmp; }
    bool IsAligning() const override { return false; }

private:
    // Held by value because OpenOld fills its record in a local variable; a reference to that one
    // would dangle once OpenOld returns.
    CSbvDwgCmp m_cmp;
};

// A quarter inch on paper stands for the given number of feet, so the argument alone sets the
// ratio between two such scales: 1.02 against the default 1.0 is 102%.
CRScale QuarterInch(double feet = 1.0)
{
    CRScale s;
    s.Unset = 0;
    s.DwgUom = ScaleInch;
    s.DwgDist = 0.25;
    s.ActUom = ScaleFoot;
    s.ActDist = feet;
    return s;
}

class DoxCopyJobTest : public ExchangeDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the projects and drawings below are written through the
        // database and message box handling it prepares.
        ExchangeDbTest::SetUp();
        m_projA = AddProj(QStringLiteral("Mall")).ProjID;
        m_projB = AddProj(QStringLiteral("Annex")).ProjID;
        m_oldId = AddDwg(m_projA, QStringLiteral("Ground Floor"));
        m_newId = AddDwg(m_projA, QStringLiteral("Ground Floor rev B"));
        m_otherId = AddDwg(m_projB, QStringLiteral("Annex Ground Floor"));
        RDoxCopyHooks& hooks = GetDoxCopyHooks();
        // The hook notes the call and also writes the row, so a test can check both m_calls and
        // the stored assignments. It reports success only when exactly one row was added.
        hooks.assignDox = [this](const QString& dox, const QString& item, int unit) {
            m_calls << QStringLiteral("assign %1 %2 %3").arg(dox, item).arg(unit);
            CSbvDoxAsn asn(item, dox, QString(), unit);
            QString error;
            return Db().AddDoxAsn(asn, error) == 1;
        };
        hooks.unassignDox = [this](const QString& dox, const QString& item) {
            m_calls << QStringLiteral("unassign %1 %2").arg(dox, item);
            QString error;
            Db().DeleteDoxAsn(item, dox, error);
        };
        // Only noted, nothing is calculated; the entry shows which item would be recalculated and
        // at what point among the other calls.
        hooks.recalcItem = [this](const QString& item) { m_calls << QStringLiteral("recalc ") + item; };
    }
    void TearDown() override
    {
        // The hooks live in a shared object and capture this fixture by pointer. Left in place,
        // they would outlive it and be called on a destroyed object.
        GetDoxCopyHooks() = RDoxCopyHooks();
        m_old.reset();
        ExchangeDbTest::TearDown();
    }

    QString AddDwg(const QString& projId, const QString& desc)
    {
        CSbvDwgTag dwg;
        dwg.ProjID = projId;
        dwg.Desc = desc;
        // Nothing is created at this path; the tests need only the drawing's row and the ID that
        // AddDwgTag puts into DocID.
        dwg.DocFile = QStringLiteral("/nowhere/%1.tif").arg(desc);
        EXPECT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        return dwg.DocID;
    }
    // Stores a page scale for a drawing.
    void SetScale(const QString& docId, const CRScale& scale)
    {
        CSorbelDwg dwg;
        // ASSERT needs a function returning void, and it leaves only this helper: a calling test
        // goes on after a failed read.
        ASSERT_EQ(Db().ReadDwg(docId, dwg), 1);
        dwg.ReloadDoxs();
        dwg.SetPageScale(scale, 0);
    }
    QString AddArea(const QString& docId, const QString& desc)
    {
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(docId);
        CRTrace t;
        t.SetDefaults();
        t.Desc = QStringLiteral("Slab");
        t.DataTypes[0] = CRTrace::Area;
        tko.SetTrace(t, nullptr);
        tko.SetDesc(desc);
        tko.SetFactors(0.5, 0.5, 7);
        // A square from 100,100 to 200,200. Its left edge at 100 is what the copy test later
        // expects to find shifted to 90.
        for (const POINT& p : {POINT{100, 100}, POINT{200, 100}, POINT{200, 200}, POINT{100, 200}})
            tko.AddPt(p.x, p.y, false);
        tko.Recalc(3);
        QString error;
        // The ID has to be assigned before the row is added, and the && skips the insert when no
        // ID could be had.
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
        return tko.GetOwnID();
    }
    // The old drawing read from the database and shown compared with the new one.
    CSorbelDwg& OpenOld(const QString& newDocId, const QString& newProjId)
    {
        // Replacing m_old destroys the drawing opened before, along with the measurements it owns.
        // Finish with an earlier job and its source pointers before calling Job() or OpenOld()
        // again.
        m_old = std::make_unique<CSorbelDwg>();
        EXPECT_EQ(Db().ReadDwg(m_oldId, *m_old), 1);
        m_old->ReloadDoxs();
        CSbvDwgCmp cmp;
        cmp.OldDwgID = m_oldId;
        cmp.NewDwgID = newDocId;
        cmp.NewProjID = newProjId;
        cmp.NewDpi = 400;
        // Both pages have the same size, so the AlignX offset is the only difference in place
        // between them: x = 100 on the old page becomes 90 on the new one.
        cmp.OldWidth = 1000;
        cmp.OldHeight = 1000;
        cmp.NewWidth = 1000;
        cmp.NewHeight = 1000;
        cmp.AlignX = 10;
        m_old->SetOverlay(std::make_unique<RTestOverlay>(cmp));
        return *m_old;
    }
    // The pointers are borrowed from m_old and are good only until the next OpenOld() or
    // TearDown().
    std::vector<CSbvDox*> All() const
    {
        std::vector<CSbvDox*> out;
        for (const auto& dox : m_old->GetDoxs())
            out.push_back(dox.get());
        return out;
    }
    std::unique_ptr<CDoxCopyJob> Job(const QString& newDocId, const QString& newProjId)
    {
        // The drawing must be open with its overlay before the job is built, since the job is
        // given the comparison record that GetDwgCmp() returns.
        CSorbelDwg& old = OpenOld(newDocId, newProjId);
        auto job = std::make_unique<CDoxCopyJob>(old, *old.GetDwgCmp(), nullptr);
        EXPECT_TRUE(job->ReadNewDwg());
        return job;
    }
    // The level is stored as passed and must fit the container: 0 when the container is the
    // project itself, one more for each step down.
    QString AddItem(const QString& projId, const QString& contId, const QString& code, const QString& desc, int level)
    {
        CSbvItemNode node;
        node.ContID = contId;
        node.BrkdnCode = code;
        node.Desc = desc;
        node.Level = level;
        node.DoxAsn = 1;
        node.DataType = ItemTypeArea;
        EXPECT_EQ(Db().AddItemNode(projId, node), 1);
        return node.NodeID;
    }

    QString m_projA, m_projB, m_oldId, m_newId, m_otherId;
    std::unique_ptr<CSorbelDwg> m_old;
    QStringList m_calls;
};

TEST_F(DoxCopyJobTest, NewPageScaleOutsideTwoPercentOfTheOldAsksAndNoStops)
{
    SetScale(m_oldId, QuarterInch());
    AddArea(m_oldId, QStringLiteral("Slab A"));
    struct Case {
        double feet;  // the new scale's real length against 1 foot
        bool asks;
    };
    // The limits themselves are still accepted: 0.98 and 1.02 pass without a question, while 0.979
    // and 1.021 fall just outside and ask.
    for (const Case& c : {Case{0.979, true}, Case{0.98, false}, Case{1.02, false}, Case{1.021, true}}) {
        SetScale(m_newId, QuarterInch(c.feet));
        // m_asked keeps growing over a test, so it is emptied for each case; otherwise the
        // question of the first case would count for the second.
        m_asked.clear();
        auto job = Job(m_newId, m_projA);
        const bool collected = job->Collect(All());
        EXPECT_EQ(!m_asked.isEmpty(), c.asks) << c.feet;
        EXPECT_EQ(collected, !c.asks) << c.feet;  // the answer is No
        // The text is looked at only where a question is due. The factor appears as a percentage
        // with one decimal, so 0.979 reads 97.9%.
        if (c.asks)
            EXPECT_EQ(m_asked.front(),
                      QString::asprintf("The new drawing scale is %3.1lf%% of the old drawing scale.\n\n"
                                        "Do you still want to transfer the measurements?",
                                        c.feet * 100))
                << c.feet;
    }
}

TEST_F(DoxCopyJobTest, NewDrawingWithoutScaleReceivesTheOldPageScale)
{
    // Two feet instead of the default one, so that the value found on the new drawing can only
    // have come from this scale.
    SetScale(m_oldId, QuarterInch(2.0));
    AddArea(m_oldId, QStringLiteral("Slab A"));
    auto job = Job(m_newId, m_projA);
    ASSERT_TRUE(job->Collect(All()));
    EXPECT_TRUE(m_asked.isEmpty());
    // After Collect the scale is only planned and held by the job; Execute stores it, which the
    // read from the database below confirms.
    ASSERT_NE(job->GetNewPageScale(), nullptr);
    EXPECT_DOUBLE_EQ(job->GetNewPageScale()->ActDist, 2.0);
    EXPECT_TRUE(job->Execute(false, false, false).isEmpty());
    CRScaleDet stored;
    ASSERT_TRUE(Db().GetPageScale(m_newId, 0, &stored));
    EXPECT_DOUBLE_EQ(stored.Scale.ActDist, 2.0);
}

TEST_F(DoxCopyJobTest, MoveKeepsIdAndGuidAndCopyMakesNewOnes)
{
    SetScale(m_oldId, QuarterInch());
    const QString id = AddArea(m_oldId, QStringLiteral("Slab A"));
    const QString guid = Db().LoadDox(id, 0, 3)->GetVals().Guid;
    // Without a GUID to begin with, the comparisons further down would prove nothing about keeping
    // or replacing it.
    ASSERT_FALSE(guid.isEmpty());

    auto copy = Job(m_newId, m_projA);
    ASSERT_TRUE(copy->Collect(All()));
    EXPECT_TRUE(copy->Execute(false, false, false).isEmpty());
    // The clone belongs to the job's entry, so this reference is good only while the copy job
    // exists.
    const CSbvDox& clone = *copy->GetEntries().front().clone;
    EXPECT_NE(clone.GetOwnID(), id);
    auto stored = Db().LoadDox(clone.GetOwnID(), 0, 3);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetVals().DwgID, m_newId);
    EXPECT_FALSE(stored->GetVals().Guid.isEmpty());
    EXPECT_NE(stored->GetVals().Guid, guid);
    // Carried over through the comparison's offset.
    EXPECT_EQ(stored->GetVals().Bounds.left, 90);
    // A copy leaves the source row where it was, on the old drawing.
    EXPECT_EQ(Db().LoadDox(id, 0, 3)->GetVals().DwgID, m_oldId);

    auto move = Job(m_newId, m_projA);
    // Job() has just reopened the old drawing, so the measurement is looked up again in the new
    // m_old; pointers collected for the copy are gone.
    std::vector<CSbvDox*> source{m_old->FindDoxById(id)};
    ASSERT_TRUE(move->Collect(source));
    EXPECT_TRUE(move->Execute(true, false, false).isEmpty());
    // Loaded under the old ID: a move changes the drawing of the same row instead of making
    // another.
    auto moved = Db().LoadDox(id, 0, 3);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetVals().DwgID, m_newId);
    EXPECT_EQ(moved->GetVals().Guid, guid);
}

TEST_F(DoxCopyJobTest, CopyIntoAnotherProjectRecreatesTheItemPath)
{
    SetScale(m_oldId, QuarterInch());
    const QString id = AddArea(m_oldId, QStringLiteral("Slab A"));
    const QString site = AddItem(m_projA, m_projA, QStringLiteral("S"), QStringLiteral("Site"), 0);
    const QString walls = AddItem(m_projA, site, QStringLiteral("W"), QStringLiteral("Walls"), 1);
    // North has no breakdown code, so the recreated item is recognised below by its description.
    const QString north = AddItem(m_projA, walls, QString(), QStringLiteral("North"), 2);
    QString error;
    ASSERT_EQ(Db().AddDoxAsn(CSbvDoxAsn(north, id, QStringLiteral("V1"), 10), error), 1) << qPrintable(error);
    // The other project already has "Site" (matched by code, not by description).
    const QString otherSite = AddItem(m_projB, m_projB, QStringLiteral("S"), QStringLiteral("Site (annex)"), 0);

    auto job = Job(m_otherId, m_projB);
    ASSERT_TRUE(job->Collect(All()));
    EXPECT_TRUE(job->Execute(false, true, true).isEmpty());
    const QString cloneId = job->GetEntries().front().clone->GetOwnID();
    // The clone's ID begins with the ID of the receiving project, not with that of the source.
    ASSERT_TRUE(cloneId.startsWith(m_projB + QLatin1Char('.')));

    QStringList nodes;
    ASSERT_EQ(Db().ListDoxAsnNodeIds(cloneId, &nodes), 1);
    CSbvItemNodePtrArray chain;
    Db().ListItemAncestors(nodes.front(), chain);
    // The ancestors come from the top down and end with the item itself: Site, Walls, North.
    ASSERT_EQ(chain.size(), 3u);
    // The Site already in the other project is used as it is, and the recreated Walls hangs below
    // it.
    EXPECT_EQ(chain[0]->NodeID, otherSite);
    EXPECT_EQ(chain[1]->BrkdnCode, QLatin1String("W"));
    EXPECT_EQ(chain[1]->ContID, otherSite);
    EXPECT_EQ(chain[2]->Desc, QLatin1String("North"));
    EXPECT_EQ(chain[2]->Level, 2);
    std::vector<std::unique_ptr<CSbvDoxAsn>> rows;
    Db().ListItemDoxAsns(nodes.front(), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->UomDisplay, 10);
    EXPECT_EQ(rows[0]->View, QLatin1String("V1"));
    // The exact list fixes the order: the new item is recalculated first, and only then is the old
    // assignment removed. No "assign" entry appears, so the new row was written without going
    // through that hook.
    EXPECT_EQ(m_calls, QStringList({QStringLiteral("recalc ") + nodes.front(),
                                    QStringLiteral("unassign %1 %2").arg(id, north)}));

    // A second copy reuses the path made by the first.
    auto again = Job(m_otherId, m_projB);
    ASSERT_TRUE(again->Collect(All()));
    EXPECT_TRUE(again->Execute(false, false, false).isEmpty());
    // Walls and North both count as nodes below Site. A second path made beside the first would
    // raise the number above 2.
    EXPECT_EQ(Db().CountChildNodes(otherSite, true), 2);
}

TEST_F(DoxCopyJobTest, FailedWritesAreReportedAndKeepTheOldAssignments)
{
    SetScale(m_oldId, QuarterInch());
    const QString id = AddArea(m_oldId, QStringLiteral("Slab A"));
    const QString item = AddItem(m_projA, m_projA, QStringLiteral("S"), QStringLiteral("Site"), 0);
    QString error;
    ASSERT_EQ(Db().AddDoxAsn(CSbvDoxAsn(item, id, QString(), -1), error), 1);

    // The new drawing goes while the dialog is open: the copy has nowhere to go.
    auto copy = Job(m_newId, m_projA);
    ASSERT_TRUE(copy->Collect(All()));
    // Deleted after Collect, so that the job has its entries ready and first meets the missing
    // drawing while writing.
    ASSERT_EQ(Db().DeleteDwg(m_newId, error, true), 1) << qPrintable(error);
    EXPECT_EQ(copy->Execute(false, true, true).size(), 1);
    // The same flags led to a recalculation and an unassignment in the previous test. Here the
    // copy failed, so no hook may run and the old assignment must still be there.
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(Db().ListDoxAsnNodeIds(id, nullptr), 1);

    // The measurement goes while the dialog is open: the move is refused and said.
    const QString other = AddDwg(m_projA, QStringLiteral("Ground Floor rev C"));
    auto move = Job(other, m_projA);
    ASSERT_TRUE(move->Collect(All()));
    ASSERT_EQ(Db().DeleteDox(id, QString(), error), 1) << qPrintable(error);
    const QStringList errors = move->Execute(true, false, false);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.front().isEmpty());
}

TEST_F(DoxCopyJobTest, AnnotationsAloneNeedNoScale)
{
    auto job = Job(m_newId, m_projA);
    // Neither drawing has been given a scale. With no measurement in the list, Collect succeeds
    // without asking about it.
    ASSERT_TRUE(job->Collect({}));
    EXPECT_EQ(job->GetMeasCount(), 0);
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST(CopyScaleSuggestions, FollowTheRatio)
{
    // 1/8" = 1' seen at half size on the new page.
    CRScale old = QuarterInch();
    old.DwgDist = 0.125;
    // At ratio 0.5 the first suggestion halves the real length, from 1 foot to 0.5. The second
    // doubles the paper length instead, from 0.125 to 0.25 inch, which comes to the same
    // proportion.
    const RCopyScaleSuggestions s = SuggestCopyScales(old, 0.5);
    ASSERT_GE(s.scales.size(), 2u);
    EXPECT_DOUBLE_EQ(s.scales[0].ActDist, 0.5);
    EXPECT_DOUBLE_EQ(s.scales[1].DwgDist, 0.25);
    EXPECT_TRUE(s.texts.last().endsWith(QLatin1String("%)"))) << qPrintable(s.texts.join(QLatin1Char('|')));
}

}  // namespace
