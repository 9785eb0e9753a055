// Doxels stored through the project-database manager: the measurement with a cut-out reloaded,
// GUIDs, rewrites and deletes with their messages, update records, assignments read with a
// doxel, item quantities in other units, multi-page groups across pages, and every kind read
// back through a drawing's walk.
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/doxels/tests/DoxKinds.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"
#include "model/records/BrkdnMgr.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <gtest/gtest.h>

namespace {

// Returns the corners starting at (x, y) and going along x first: Square(0, 0, 100, true) gives
// (0,0), (100,0), (100,100), (0,100). The other direction is the same list reversed, so it also
// starts at another corner: Square(40, 40, 10, false) begins at (40,50).
std::vector<POINT> Square(int x, int y, int side, bool clockwise)
{
    std::vector<POINT> pts{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (!clockwise)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

// Adds the points to the measurement's current item, or with newGroup to a new one begun first.
// The first outline of a fresh measurement is added with false, further ones such as a cut-out
// with true.
void AddGroup(CSbvDoxTko& tko, const std::vector<POINT>& pts, bool newGroup)
{
    if (newGroup)
        tko.NewItem();
    for (const POINT& p : pts)
        tko.AddPt(p.x, p.y, false);
}

// Gives the bytes of the doxel's body, so two doxels can be compared by what they would store, or
// a body altered before it is put back in its row.
QByteArray Body(const CSbvDox& dox)
{
    CRStrmStrOut out;
    dox.WriteBody(out, nullptr);
    return out.GetBuffer();
}

// Takes ownership and hands it on as a measurement. For null or another kind of doxel the result
// is null, and the doxel passed in is destroyed with the parameter.
std::unique_ptr<CSbvDoxTko> AsTko(std::unique_ptr<CSbvDox> dox)
{
    if (!dox || !dox->IsTko())
        return nullptr;
    // The IsTko check above makes this cast valid. The pointer is released only here, so the early
    // return leaks nothing.
    return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
}

}  // namespace

TEST_P(DoxDbTest, AnAreaWithACutOutComesBackFromItsRowWithTheSameQuantities)
{
    RTestDwg dwg;
    // At a page scale of 1 to 1 the pixel coordinates can be read directly as lengths in the
    // expected values below.
    dwg.SetPageScale(1.0, 1.0);
    CSbvDoxTko tko(&dwg);
    tko.SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
    AddGroup(tko, Square(0, 0, 100, true), false);
    // The cut-out is a second item inside the first and runs the opposite way round.
    AddGroup(tko, Square(40, 40, 10, false), true);
    tko.SetDesc(QStringLiteral("Floor"));
    ASSERT_EQ(m_mgr->NewDoxId(tko), 1);
    EXPECT_TRUE(tko.GetOwnID().startsWith(QLatin1String("5.")));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);

    std::unique_ptr<CSbvDoxTko> back = AsTko(m_mgr->LoadDox(tko.GetOwnID(), 0, 0));
    ASSERT_TRUE(back);
    // The copy gets the same drawing as the original before its quantities are read, so both rest
    // on the same page scale.
    back->SetDwg(&dwg);
    // The outer square less the cut-out: 100 * 100 - 10 * 10 = 9900.
    EXPECT_DOUBLE_EQ(back->GetArea(), 9900);
    EXPECT_DOUBLE_EQ(back->GetPerimeter(), 400 + 40);
    // Length leaves out the closing side of each outline, so three sides count: 3 * 100 for the
    // outer square and 3 * 10 for the cut-out. The perimeter above counts four sides of each.
    EXPECT_DOUBLE_EQ(back->GetLength(), 300 + 30);
    EXPECT_DOUBLE_EQ(back->SegmentLen(1, 3), 10);
    EXPECT_EQ(back->GetCount(), 8);
    EXPECT_EQ(back->GetDesc(), QLatin1String("Floor"));
    EXPECT_EQ(back->GetVals().Guid, tko.GetVals().Guid);
    int hit = -1;
    // The point (45, 45) is in the middle of the cut-out, 5 from its sides and so beyond the
    // tolerance of 2. It must miss the measurement although the outer square surrounds it.
    back->HitTest(45, 45, 2, nullptr, hit, 0);
    EXPECT_EQ(hit, DoxHitNone);
    back->HitTest(20, 20, 2, nullptr, hit, 0);
    EXPECT_EQ(hit, DoxHitInside);
    EXPECT_EQ(Body(*back), Body(tko));
    std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, *back);
    ASSERT_TRUE(qty);
    EXPECT_EQ(qty->Format(back.get()), QLatin1String("9900.00"));
    EXPECT_FALSE(m_mgr->LoadDox(QStringLiteral("5.999"), 0, 0));
}

TEST_P(DoxDbTest, StoredDoxelsGetARegisteredGuidAndRefuseADuplicateId)
{
    CSbvDoxAnoRect rect;
    rect.SetID(QStringLiteral("5.50"));
    rect.SetDwgID(QStringLiteral("5.1"));
    QString error;
    // No GUID was set on the rectangle; adding it creates one and writes it back into the object.
    // FindGuid then leads from the GUID to the type "D" and the doxel's ID.
    ASSERT_EQ(m_mgr->AddDox(rect, error), 1);
    ASSERT_FALSE(rect.GetVals().Guid.isEmpty());
    QString type, id;
    ASSERT_EQ(m_mgr->FindGuid(rect.GetVals().Guid, &type, &id), 1);
    EXPECT_EQ(type, QLatin1String("D"));
    EXPECT_EQ(id, QLatin1String("5.50"));
    CSbvDoxAnoOval oval;
    oval.SetID(QStringLiteral("5.50"));
    oval.SetDwgID(QStringLiteral("5.1"));
    oval.SetGuid(QStringLiteral("KEEP-ME"));
    // The oval is another kind of doxel but has the rectangle's ID, so the refusal shows that IDs
    // are shared between the kinds.
    EXPECT_EQ(m_mgr->AddDox(oval, error), 0);
    EXPECT_EQ(error, QLatin1String("A doxel with ID \"5.50\" already exists"));
    // A failed add registers nothing.
    EXPECT_EQ(m_mgr->FindGuid(QStringLiteral("KEEP-ME"), &type, &id), 0);
    oval.SetID(QStringLiteral("5.51"));
    // The object refused before can be added under a free ID, and a GUID set beforehand is kept,
    // not replaced.
    ASSERT_EQ(m_mgr->AddDox(oval, error), 1);
    EXPECT_EQ(oval.GetVals().Guid, QLatin1String("KEEP-ME"));
    // A drawing outside a project gives no ID.
    CSbvDoxAnoRect loose;
    // No drawing ID was set, so there is no project from which to form an ID; the doxel is left
    // without one.
    EXPECT_EQ(m_mgr->NewDoxId(loose), 0);
    EXPECT_TRUE(loose.GetOwnID().isEmpty());
}

TEST_P(DoxDbTest, RewritesAndDeletesOfGoneDoxelsSayWhatHappened)
{
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.60"));
    tko.SetDwgID(QStringLiteral("5.1"));
    tko.AddPt(1, 1, false);
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QStringLiteral("5.70")}, {"ContID", QStringLiteral("5")}}), 0);
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.70"), QStringLiteral("5.60"), {}, 2), error), 1);
    // An item and a doxel can be joined once. The repeated pair is refused with a message, and the
    // count below stays at 1.
    EXPECT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.70"), QStringLiteral("5.60"), {}, 2), error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel is already assigned to item"));
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("5.60"), nullptr), 1);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::IssueAsn, {{"IssueID", QStringLiteral("5.80")}, {"DocDoxID", QStringLiteral("5.60")}}),
              0);

    // A delete the store refuses leaves the assignment and the issue link.
    RefuseDeletes("Doxels");
    // The doxel has an assignment and an issue link when its delete is refused. Had these been
    // removed for good ahead of the row, the counts below would drop to 0 while the doxel still
    // existed.
    EXPECT_EQ(m_mgr->DeleteDox(QStringLiteral("5.60"), QStringLiteral("Wall"), error), 0);
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to delete doxel \"Wall\" ("))) << qPrintable(error);
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("5.60"), nullptr), 1);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("5.60")), 1);
    ASSERT_TRUE(m_mgr->LoadDox(QStringLiteral("5.60"), 0, 0));
}

TEST_P(DoxDbTest, DeletingADoxelTakesItsAssignmentsIssueLinksAndGuid)
{
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.61"));
    tko.SetDwgID(QStringLiteral("5.1"));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.71"), QStringLiteral("5.61"), {}, -1), error), 1);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::IssueAsn, {{"IssueID", QStringLiteral("5.81")}, {"DocDoxID", QStringLiteral("5.61")}}),
              0);
    // Counterpart of the refused delete above: with the row go the assignment, the issue link and
    // the registered GUID, which the following three checks look up one by one.
    ASSERT_EQ(m_mgr->DeleteDox(QStringLiteral("5.61"), QStringLiteral("Wall"), error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("5.61"), nullptr), 0);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("5.61")), 0);
    EXPECT_EQ(m_mgr->FindGuid(tko.GetVals().Guid, nullptr, nullptr), 0);
    EXPECT_EQ(m_mgr->DeleteDox(QStringLiteral("5.61"), QStringLiteral("Wall"), error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel \"Wall\" already deleted"));
    // The object still has its ID and values in memory, but an update does not bring the deleted
    // row back; it returns 0 and says so.
    EXPECT_EQ(m_mgr->UpdateDox(tko, error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel has been deleted by another user"));
}

TEST_P(DoxDbTest, UpdateRecordsChangeTheStoredRowOnlyWhenTheyApply)
{
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.62"));
    tko.SetDwgID(QStringLiteral("5.1"));
    tko.AddPt(3, 4, false);
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
    CSbvDoxUpdDesc desc(QStringLiteral("5.62"), QStringLiteral("Renamed"));
    EXPECT_EQ(m_mgr->ApplyDoxAct(desc), 1);
    EXPECT_TRUE(desc.Message().isEmpty());
    EXPECT_EQ(m_mgr->LoadDox(QStringLiteral("5.62"), 0, 0)->GetDesc(), QLatin1String("Renamed"));
    CSbvBrkdnCat added;
    added.Desc = QStringLiteral("Area");
    // AddCat returns the category as kept by the manager, with its ID assigned. The update record
    // and GetBrkdnValue take that ID as a number, hence the conversion below.
    const CSbvBrkdnCat* cat = CSbvBrkdnMgr::Get().AddCat(added);
    ASSERT_TRUE(cat);
    const int number = cat->ID.toInt();
    CSbvDoxUpdBrkdnSngl value(QStringLiteral("5.62"), number, QStringLiteral("East"));
    EXPECT_EQ(m_mgr->ApplyDoxAct(value), 1);
    EXPECT_EQ(AsTko(m_mgr->LoadDox(QStringLiteral("5.62"), 0, 0))->GetBrkdnValue(number), QLatin1String("East"));
    // A record for an extension the measurement does not use writes nothing.
    CSbvExtVarDataMap values;
    values[QStringLiteral("Depth")].Value.SetDouble(4);
    CSbvDoxUpdExtVarData ext(QStringLiteral("5.62"), QStringLiteral("X9"), values);
    // The result 1 means that nothing went wrong, not that the row was rewritten. Apply returning
    // false is the sign that there was nothing to change.
    EXPECT_EQ(m_mgr->ApplyDoxAct(ext), 1);
    EXPECT_FALSE(ext.Apply());
    CSbvDoxUpdDesc gone(QStringLiteral("5.404"), QStringLiteral("Renamed"));
    // No doxel 5.404 was stored. The reason for the failure is left in the record itself, not in
    // an error argument.
    EXPECT_EQ(m_mgr->ApplyDoxAct(gone), 0);
    EXPECT_EQ(gone.Message(), QLatin1String("Doxel has been deleted by another user"));
    // The same record for every doxel of the project.
    CSbvDoxAnoText text;
    text.SetID(QStringLiteral("5.63"));
    text.SetDwgID(QStringLiteral("5.1"));
    ASSERT_EQ(m_mgr->AddDox(text, error), 1);
    // The record has no doxel ID because ApplyDoxActAll runs it over the project's doxels in turn.
    // A measurement and a text are checked, so the change reaches different kinds.
    CSbvDoxUpdDesc all(QString(), QStringLiteral("All of them"));
    m_mgr->ApplyDoxActAll(QStringLiteral("5"), all);
    EXPECT_EQ(m_mgr->LoadDox(QStringLiteral("5.62"), 0, 0)->GetDesc(), QLatin1String("All of them"));
    EXPECT_EQ(m_mgr->LoadDox(QStringLiteral("5.63"), 0, 0)->GetDesc(), QLatin1String("All of them"));
}

TEST_P(DoxDbTest, AssignmentsReadWithADoxelAreStoredAllOrNone)
{
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QStringLiteral("5.90")}, {"ContID", QStringLiteral("5")}}), 0);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QStringLiteral("5.91")}, {"ContID", QStringLiteral("5")}}), 0);
    CSbvStrmMgr context;
    // The second assignment names item 5.404, for which there is no row; this does not make the
    // read fail.
    const QByteArray good = "Doxel{ Type(\"Tko\") ID(\"5.64\") DoxAsn{ NodeID(\"5.90\") UomDsp(\"Feet\") View(\"v\") } "
                            "DoxAsn{ NodeID(\"5.404\") } Item(\"1,1\") }";
    CRStrmStrIn in(good);
    // Moves the reader onto the Doxel object, which ReadDoxel expects to find as the current one.
    ASSERT_TRUE(in.Next());
    std::unique_ptr<CSbvDox> dox = ReadDoxel(in, &context);
    ASSERT_TRUE(dox) << qPrintable(context.ErrText());
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    // The doxel has not been added to the database, yet its assignment is found there: reading
    // with a context stores the assignments at once.
    m_mgr->ListItemDoxAsns(QStringLiteral("5.90"), asns);
    ASSERT_EQ(asns.size(), 1u);
    // The unit written as "Feet" in the text comes back as 2.
    EXPECT_EQ(*asns.front(), CSbvDoxAsn(QStringLiteral("5.90"), QStringLiteral("5.64"), QStringLiteral("v"), 2));
    // An assignment that the project database refuses leaves no rows of the doxel behind.
    const QByteArray bad = "Doxel{ Type(\"Tko\") ID(\"5.65\") DoxAsn{ NodeID(\"5.91\") } DoxAsn{ NodeID(\"5.91\") } }";
    CRStrmStrIn in2(bad);
    ASSERT_TRUE(in2.Next());
    EXPECT_FALSE(ReadDoxel(in2, &context));
    EXPECT_EQ(context.ErrText(), QLatin1String("Doxel is already assigned to item"));
    EXPECT_EQ(m_mgr->ListDoxAsnNodeIds(QStringLiteral("5.65"), nullptr), 0);
    // Writing with a context carries the stored assignments along.
    CRStrmStrOut out;
    // The assignment is written in the form in which it was read, with unit 2 turned back into
    // "Feet".
    dox->Write(out, &context);
    EXPECT_TRUE(out.GetBuffer().contains("DoxAsn{ NodeID(\"5.90\") UomDsp(\"Feet\") View(\"v\") }"))
        << out.GetBuffer().constData();
}

TEST_P(DoxDbTest, ItemQuantitiesAddTheAssignedMeasurementsInTheItemsUnits)
{
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QStringLiteral("5.92")}, {"ContID", QStringLiteral("5")}}), 0);
    CSbvDoxTko feet;
    feet.SetID(QStringLiteral("5.66"));
    feet.SetDwgID(QStringLiteral("5.1"));
    AddGroup(feet, Square(0, 0, 12, true), false);
    CSbvDoxTko inches;
    inches.SetID(QStringLiteral("5.67"));
    inches.SetDwgID(QStringLiteral("5.1"));
    // The last argument 1 makes this measurement one in inches. The other keeps its default unit,
    // feet, so the same 12 by 12 square stands for two different sizes.
    inches.SetFactors(1.0, 1.0, 1);
    AddGroup(inches, Square(0, 0, 12, true), false);
    QString error;
    for (CSbvDoxTko* tko : {&feet, &inches}) {
        ASSERT_EQ(m_mgr->AddDox(*tko, error), 1);
        ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.92"), tko->GetOwnID(), {}, -1), error), 1);
    }
    // Unit 2 asks for feet: 12 * 12 = 144 square feet, plus 12 * 12 square inches, which is 1
    // square foot.
    EXPECT_NEAR(m_mgr->SumItemQty(QStringLiteral("5.92"), ItemTypeArea, {}, 2), 144 + 1, 1e-9);
    // Unit 1 asks for inches. Three sides of 12 make 36 for either measurement: 36 feet are 36 *
    // 12 = 432 inches, and the other 36 are inches already, so the sum is 468.
    EXPECT_NEAR(m_mgr->SumItemQty(QStringLiteral("5.92"), ItemTypeLength, {}, 1), 36 * 12 + 36, 1e-9);
    // The count is the number of points, four from each square, and is not converted between
    // units.
    EXPECT_NEAR(m_mgr->SumItemQty(QStringLiteral("5.92"), ItemTypeCount, {}, 2), 8, 1e-9);
    EXPECT_EQ(m_mgr->SumItemQty(QStringLiteral("5.92"), ItemTypeText, {}, 2), 0.0);
    CSbvDoxCacheMapX cache(*m_mgr);
    const auto& first = cache.GetItemTkos(QStringLiteral("5.92"));
    EXPECT_EQ(first.size(), 2u);
    // Comparing addresses, not contents, shows that the second request gets the list already held
    // by the cache.
    EXPECT_EQ(&cache.GetItemTkos(QStringLiteral("5.92")), &first);
}

TEST_P(DoxDbTest, MultiPageGroupsTotalTheirPagesInTheOwnersUnit)
{
    // Three pages of one wall; the third was measured in inches.
    CSbvDoxTko root, second, third;
    root.SetID(QStringLiteral("5.101"));
    root.SetDwgID(QStringLiteral("5.1"));
    second.SetID(QStringLiteral("5.102"));
    second.SetDwgID(QStringLiteral("5.1"));
    third.SetID(QStringLiteral("5.103"));
    third.SetDwgID(QStringLiteral("5.1"));
    AddGroup(root, {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, false);
    AddGroup(second, {{0, 0}, {20, 0}, {20, 1}, {0, 1}}, false);
    third.SetFactors(1.0, 1.0, 1);
    AddGroup(third, {{0, 0}, {144, 0}, {144, 30}, {0, 30}}, false);
    // The root needs a group before others can join it. After each join the root is synced from
    // the newcomer, so the third page joins a group that already lists the second.
    root.GetMPTko();
    second.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*second.FindMPTko());
    third.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*third.FindMPTko());
    QString error;
    for (CSbvDoxTko* tko : {&root, &second, &third})
        ASSERT_EQ(m_mgr->AddDox(*tko, error), 1) << qPrintable(error);

    // The second page was not synced again after the third joined, yet loading it must give the
    // whole group of three.
    std::unique_ptr<CSbvDoxTko> page = AsTko(m_mgr->LoadDox(QStringLiteral("5.102"), 0, 3));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->IsMPMember());
    // For a member GetID gives the root's ID, while GetOwnID gives that of the row itself.
    EXPECT_EQ(page->GetID(), QLatin1String("5.101"));
    EXPECT_DOUBLE_EQ(page->GetOwnArea(), 20);
    // The third page is 144 by 30 inches, 4320 square inches or 30 square feet, so the group's
    // area is 10 + 20 + 30 = 60 square feet.
    EXPECT_NEAR(page->GetArea(), 10 + 20 + 144 * 30 / 144.0, 1e-9);
    // Open lengths again: 10 + 1 + 10 = 21 feet, 20 + 1 + 20 = 41 feet, and 144 + 30 + 144 = 318
    // inches, which is 26.5 feet. Together they make 88.5.
    EXPECT_NEAR(page->GetLength(), 21 + 41 + 318 / 12.0, 1e-9);
    EXPECT_EQ(page->GetCount(), 12);
    EXPECT_EQ(page->GetGroupCount(), 3);
    const CSbvMPTko& group = *page->FindMPTko();
    EXPECT_EQ(group.GetMemberCount(), 3);
    // The index counts from 0, so 1 is the second page, the one that was loaded.
    EXPECT_EQ(group.CurIndex, 1);
    std::unique_ptr<CSbvTkoQty> total = CSbvTkoQty::Create(0, *page);
    ASSERT_TRUE(total);
    auto pageQty = CreatePageQtySel(*page);
    ASSERT_TRUE(pageQty);
    // The page selector gives this page's own length, 41, where the ordinary quantity below gives
    // the group's 88.5.
    EXPECT_DOUBLE_EQ(pageQty->GetValue(*page), 41);
    EXPECT_NEAR(total->GetValue(*page), 88.5, 1e-9);
    // The loaded page holds its own outline alone. The other pages enter the totals without their
    // points being added to this measurement.
    EXPECT_EQ(page->GetTkoVals().Items.size(), 1u);
}

TEST_P(DoxDbTest, DeletingAMemberOrTheRootKeepsTheRestOfTheGroup)
{
    CSbvDoxTko root, second;
    root.SetID(QStringLiteral("5.111"));
    root.SetDwgID(QStringLiteral("5.1"));
    root.SetGuid(QStringLiteral("ROOT-GUID"));
    second.SetID(QStringLiteral("5.112"));
    second.SetDwgID(QStringLiteral("5.1"));
    AddGroup(root, Square(0, 0, 10, true), false);
    AddGroup(second, Square(0, 0, 20, true), false);
    root.GetMPTko();
    second.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*second.FindMPTko());
    QString error;
    ASSERT_EQ(m_mgr->AddDox(root, error), 1);
    ASSERT_EQ(m_mgr->AddDox(second, error), 1);
    // The root of a two-member group leaves: the second member lives on under its ID and Guid.
    ASSERT_TRUE(CSbvDoxTko::PassMultiPageRoot(root, error)) << qPrintable(error);
    std::unique_ptr<CSbvDoxTko> survivor = AsTko(m_mgr->LoadDox(QStringLiteral("5.111"), 0, 1));
    ASSERT_TRUE(survivor);
    EXPECT_FALSE(survivor->IsMultiPage());
    EXPECT_EQ(survivor->GetVals().Guid, QLatin1String("ROOT-GUID"));
    // 400 is the second member's 20 by 20 square; the root's own was 100. So row 5.111 now holds
    // the survivor's outline under the old root's ID and GUID.
    EXPECT_DOUBLE_EQ(survivor->GetArea(), 400);
    EXPECT_FALSE(m_mgr->LoadDox(QStringLiteral("5.112"), 0, 0));

    // A member of a three-member group leaves: the root keeps the other one.
    CSbvDoxTko a, b, c;
    a.SetID(QStringLiteral("5.121"));
    a.SetDwgID(QStringLiteral("5.1"));
    b.SetID(QStringLiteral("5.122"));
    b.SetDwgID(QStringLiteral("5.1"));
    c.SetID(QStringLiteral("5.123"));
    c.SetDwgID(QStringLiteral("5.1"));
    a.GetMPTko();
    b.JoinMPTko(*a.FindMPTko());
    a.GetMPTko().SyncMembers(*b.FindMPTko());
    c.JoinMPTko(*a.FindMPTko());
    a.GetMPTko().SyncMembers(*c.FindMPTko());
    // b joined before c did, so its member list is brought up to date from the root before the
    // rows are stored. c joined last and needs no such step.
    b.GetMPTko().SyncMembers(*a.FindMPTko());
    for (CSbvDoxTko* tko : {&a, &b, &c})
        ASSERT_EQ(m_mgr->AddDox(*tko, error), 1);
    ASSERT_TRUE(CSbvDoxTko::LeaveMultiPage(b, error)) << qPrintable(error);
    EXPECT_FALSE(m_mgr->LoadDox(QStringLiteral("5.122"), 0, 0));
    std::unique_ptr<CSbvDoxTko> rootBack = AsTko(m_mgr->LoadDox(QStringLiteral("5.121"), 0, 0));
    ASSERT_TRUE(rootBack && rootBack->FindMPTko());
    ASSERT_EQ(rootBack->FindMPTko()->GetMemberCount(), 2);
    // With b gone from between them, c moves up from index 2 to index 1, directly after the root.
    EXPECT_EQ(rootBack->FindMPTko()->GetMember(1).DoxID, QLatin1String("5.123"));

    // A failure leaves every row as it was and says why.
    RefuseDeletes("Doxels");
    // Records message boxes while it is in scope, so it has to exist before the call that is
    // expected to fail.
    RMsgBoxRecorder messages;
    EXPECT_FALSE(CSbvDoxTko::LeaveMultiPage(c, error));
    EXPECT_EQ(messages.Texts().size(), 1);
    std::unique_ptr<CSbvDoxTko> unchanged = AsTko(m_mgr->LoadDox(QStringLiteral("5.121"), 0, 0));
    ASSERT_TRUE(unchanged && unchanged->FindMPTko());
    // Leaving the group involves the root's row as well as the member's own. The root must still
    // list two members here, or it would have lost c while c's row remained.
    EXPECT_EQ(unchanged->FindMPTko()->GetMemberCount(), 2);
    EXPECT_TRUE(m_mgr->LoadDox(QStringLiteral("5.123"), 0, 0));
}

TEST_P(DoxDbTest, RowsGiveAPagesAreaOutlinesAndADoxelsIssues)
{
    QString error;
    struct Row {
        const char* id;
        int page;
        int kind;
    };
    // The square's x position depends on the page: both rows on page 0 hold the same square at 0,
    // and the one on page 1 starts at 10.
    for (const Row r : {Row{"5.130", 0, CRTrace::Count}, Row{"5.131", 1, CRTrace::Count}, Row{"5.132", 0, CRTrace::Area}}) {
        CSbvDoxTko tko;
        tko.SetID(QString::fromLatin1(r.id));
        tko.SetDwgID(QStringLiteral("5.1"));
        tko.SetPage(r.page);
        tko.SetTrace(MakeTrace(r.kind), nullptr);
        AddGroup(tko, Square(r.page * 10, 0, 5, true), false);
        ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
    }
    std::vector<POINT> outlines;
    m_mgr->ListPageAreaOutlines(QStringLiteral("5.1"), 0, outlines);
    // Four points are expected although two rows on page 0 hold this square, so one of them is
    // left out of the list. An outline from page 1 would show by its x of 10.
    EXPECT_EQ(outlines, Square(0, 0, 5, true));
    // The issues linked to a doxel: their number and the most urgent status.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Issue, {{"IssueID", QStringLiteral("5.140")}, {"StatCurr", QStringLiteral("O")}}), 0);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Issue, {{"IssueID", QStringLiteral("5.141")}, {"StatCurr", QStringLiteral("C")}}), 0);
    for (const char* issue : {"5.140", "5.141"})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::IssueAsn, {{"IssueID", QString::fromLatin1(issue)}, {"DocDoxID", QStringLiteral("5.130")}}), 0);
    std::unique_ptr<CSbvDox> dox = m_mgr->LoadDox(QStringLiteral("5.130"), 0, 0);
    ASSERT_TRUE(dox);
    m_mgr->LoadIssueSummary(*dox);
    // Both linked issues count, whatever their status, while the status is a single value standing
    // for the two.
    EXPECT_EQ(dox->GetVals().IssueCount, 2);
    EXPECT_EQ(dox->GetVals().IssueStatus, 2);
    // Reloading takes the stored row again, computed.
    auto& tko = static_cast<CSbvDoxTko&>(*dox);
    tko.AddPt(99, 99, false);
    ASSERT_EQ(m_mgr->ReloadDox(tko, false), 1);
    // The point at (99, 99) was added in memory and not stored, so being back at four points shows
    // that the reload replaces the contents and does not add to them.
    EXPECT_EQ(tko.GetPtCount(), 4);
    // Two triangles of 25 / 2 square pixels, each rounded down.
    EXPECT_DOUBLE_EQ(tko.GetArea(), 24);
    QString docId;
    ASSERT_EQ(m_mgr->GetDoxDocId(QStringLiteral("5.130"), docId), 1);
    EXPECT_EQ(docId, QLatin1String("5.1"));
}

// A drawing's rows are read in one walk, one row after the other through the same body reader:
// each kind comes back as it was stored, and as the row read alone gives it.
TEST_P(DoxDbTest, EveryKindComesBackFromTheDrawingsWalkAsStoredAndAsReadAlone)
{
    std::vector<std::unique_ptr<CSbvDox>> stored = OneOfEveryKind();
    QString error;
    for (size_t i = 0; i < stored.size(); ++i) {
        // The walk is compared with the stored list by index, so the IDs rise in the order of
        // storing. Starting at 200 keeps them the same length, so they sort alike as text and as
        // numbers.
        stored[i]->SetID(QStringLiteral("5.%1").arg(200 + i));
        stored[i]->SetDwgID(QStringLiteral("5.1"));
        ASSERT_EQ(m_mgr->AddDox(*stored[i], error), 1) << qPrintable(error);
    }
    std::vector<std::unique_ptr<CSbvDox>> walked;
    m_mgr->ListDwgDoxs(QStringLiteral("5.1"), walked, 0);
    ASSERT_EQ(walked.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Names the kind in the message of a failing check inside this loop, which would otherwise
        // not show which doxel it was about.
        SCOPED_TRACE(stored[i]->GetTypeName().toStdString());
        CSbvDox& back = *walked[i];
        ASSERT_EQ(back.GetTypeName(), stored[i]->GetTypeName());
        std::unique_ptr<CSbvDox> alone = m_mgr->LoadDox(back.GetOwnID(), 0, 0);
        ASSERT_TRUE(alone);
        // Both doxels come fresh from the database here, so they are compared before Recalc
        // touches one of them. A difference would mean that a row read earlier in the walk had
        // left something behind.
        EXPECT_TRUE(SameDox(*alone, back));
        EXPECT_FALSE(back.GetRowVersion().isEmpty());
        EXPECT_EQ(back.GetRowVersion(), alone->GetRowVersion());
        // AddDox leaves the new row's version in the object that was added, so the original, the
        // walked and the separately loaded doxel agree.
        EXPECT_EQ(back.GetRowVersion(), stored[i]->GetRowVersion());
        // Brings the computed values up to date before the doxel is compared with the original
        // that was never read from a row.
        back.Recalc(1);
        EXPECT_TRUE(SameDox(*stored[i], back)) << Body(back).constData();
    }
    // Rows of the same contents have versions of their own.
    EXPECT_NE(walked[1]->GetRowVersion(), walked[2]->GetRowVersion());
}

TEST_P(DoxDbTest, ARowWhoseBodyBreaksOffInsideAnObjectLeavesTheRowsAfterItWhole)
{
    std::unique_ptr<CSbvDox> broken = std::move(OneOfEveryKind().front());
    // Cloned before the IDs are set, so the two rows differ in ID but have the same contents, and
    // the intact one shows what the damaged one would have been.
    std::unique_ptr<CSbvDox> whole = broken->Clone();
    QString error;
    broken->SetID(QStringLiteral("5.300"));
    whole->SetID(QStringLiteral("5.301"));
    for (CSbvDox* dox : {broken.get(), whole.get()}) {
        dox->SetDwgID(QStringLiteral("5.1"));
        ASSERT_EQ(m_mgr->AddDox(*dox, error), 1) << qPrintable(error);
    }
    // The first row's body ends just inside its font object.
    QByteArray body = Body(*broken);
    const qsizetype font = body.indexOf("Font{");
    ASSERT_GT(font, 0) << body.constData();
    // "Font{" is five characters long, so the body now ends right after the opening brace, with
    // the object neither filled nor closed.
    body.truncate(font + 5);
    // Puts the Doxels source on the row to be damaged; GetCurRec below takes its copy from that
    // position.
    ASSERT_EQ(m_mgr->SeekDox(QStringLiteral("5.300"), 1), 1);
    CRDataSrc* doxels = m_mgr->GetDatabase()->GetSource(QStringLiteral("Doxels"));
    std::unique_ptr<CRDataRec> row = doxels->GetCurRec();
    // The row is changed through the data source because the manager would write a whole body from
    // an object. The added zero byte ends the shortened text.
    row->SetVarData(body + '\0');
    ASSERT_EQ(doxels->Update(*row, nullptr), DataOk);
    std::vector<std::unique_ptr<CSbvDox>> walked;
    m_mgr->ListDwgDoxs(QStringLiteral("5.1"), walked, 0);
    ASSERT_EQ(walked.size(), 2u);
    // What came before the break is kept; the next row is read from its own beginning.
    EXPECT_EQ(walked[0]->GetOwnID(), QLatin1String("5.300"));
    // AsTko takes the doxel out of the list, so walked[0] is empty after this. The full number of
    // points is expected because they come before the font in the body.
    EXPECT_EQ(AsTko(std::move(walked[0]))->GetPtCount(), static_cast<CSbvDoxTko&>(*broken).GetPtCount());
    walked[1]->Recalc(1);
    // If the reader were still inside the unclosed font object when it went on to the next row,
    // this doxel would come back damaged.
    EXPECT_TRUE(SameDox(*whole, *walked[1])) << Body(*walked[1]).constData();
}
