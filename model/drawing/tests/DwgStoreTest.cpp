// A stored drawing through the store its owner hands it: rotation, enhancement and page names,
// detail scales that reach its rows or stay out when refused, reloading, contents stored as
// new, and a loose drawing or a closed store that keeps everything to the drawing.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/tests/DwgTestStores.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <gtest/gtest.h>

namespace {

// The ID is empty by default because the store gives one to a scale added through the drawing.
// Rows placed directly in the store pass their own.
CRScaleDet Detail(const QString& desc, RECT rect, const QString& id = {})
{
    CRScaleDet entry;
    entry.Desc = desc;
    entry.Rect = rect;
    entry.ID = id;
    entry.Scale.Unset = 0;
    entry.Scale.ActDist = 10;
    return entry;
}

// The drawing ID decides which drawing the doxel belongs to when it is read from the store; a
// loose one leaves it empty.
std::unique_ptr<CSbvDoxTko> Tko(const QString& id, const QString& dwgId)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
    tko->AddPt(10, 10, false);
    tko->AddPt(60, 10, false);
    tko->SetID(id);
    tko->SetDwgID(dwgId);
    return tko;
}

class StoredDwgTest : public ::testing::Test {
protected:
    // The store alone does not make a drawing stored; it needs an ID as well. Its values are
    // entered in the store too, so both sides know 5.1.
    StoredDwgTest() : dwg(&store)
    {
        dwg.SetID(QStringLiteral("5.1"));
        dwg.SetProjID(QStringLiteral("5"));
        store.Dwgs.insert(QStringLiteral("5.1"), dwg.GetVals());
    }

    // Declared before the drawing, which is built with a pointer to it and must be destroyed
    // first.
    RMemDwgStore store;
    CSorbelDwg dwg;
};

}  // namespace

TEST_F(StoredDwgTest, TheRotationReachesTheStoreOfAStoredDrawingOnly)
{
    dwg.SetRotation(90);
    // The default of -1 keeps a missing entry apart from a stored angle.
    EXPECT_EQ(store.Rotations.value(QStringLiteral("5.1"), -1), 90);
    dwg.SetRotation(90);
    // The record is emptied between two calls with the same angle, so a second write would show up
    // as a new entry.
    store.Rotations.clear();
    dwg.SetRotation(90);
    EXPECT_TRUE(store.Rotations.isEmpty()) << "an unchanged rotation is not written again";

    // This drawing has the store but no ID, so the angle stays with the drawing.
    CSorbelDwg loose(&store);
    loose.SetRotation(180);
    EXPECT_EQ(loose.GetRotation(), 180);
    EXPECT_TRUE(store.Rotations.isEmpty());

    store.Opened = false;
    dwg.SetRotation(270);
    EXPECT_EQ(dwg.GetRotation(), 270);
    EXPECT_TRUE(store.Rotations.isEmpty()) << "a closed store is no store";

    // The reverse case: an ID but no store. The angle must still be kept in the drawing.
    CSorbelDwg alone;
    alone.SetID(QStringLiteral("5.2"));
    alone.SetRotation(90);
    EXPECT_EQ(alone.GetRotation(), 90);
}

TEST_F(StoredDwgTest, DetailScalesReachTheRowsAndARefusedOneStaysOut)
{
    QString error;
    CRScaleDet* added = dwg.AddDetScale(Detail(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false);
    ASSERT_TRUE(added) << qPrintable(error);
    EXPECT_EQ(added->ID, QLatin1String("5.101")) << "the ID comes from the store";
    ASSERT_EQ(store.Scales.size(), 1u);
    // Detail left the drawing ID empty, so the row got it on the way to the store.
    EXPECT_EQ(store.Scales[0]->GetDwgID(), QLatin1String("5.1"));

    // Copied after the add, so it carries the ID from the store, by which the update finds both
    // the entry and its row.
    CRScaleDet edited = *added;
    edited.Desc = QStringLiteral("Plan B");
    ASSERT_EQ(dwg.UpdateDetScale(edited, &error), 1) << qPrintable(error);
    EXPECT_EQ(store.Scales[0]->Desc, QLatin1String("Plan B"));

    // The store now refuses with this text, which must reach the caller unchanged through the
    // error argument.
    store.Refuse = QStringLiteral("Detail scale \"Roof\" already exists");
    EXPECT_EQ(dwg.AddDetScale(Detail(QStringLiteral("Roof"), {200, 0, 300, 100}), &error, false, false), nullptr);
    EXPECT_EQ(error, store.Refuse);
    EXPECT_EQ(dwg.GetDetScales().size(), 1u) << "a refused entry leaves the list as it was";
    edited.Desc = QStringLiteral("Plan C");
    EXPECT_EQ(dwg.UpdateDetScale(edited, &error), 0);
    EXPECT_EQ(dwg.GetDetScales()[0]->Desc, QLatin1String("Plan B")) << "a refused rewrite puts the entry back";
    // The refusal is lifted, or the delete below would meet it as well.
    store.Refuse.clear();

    // The pointer from the add is used again here, so the updates in between have to keep the
    // entry object itself.
    ASSERT_EQ(dwg.DeleteDetScale(added->ID, &error), 1) << qPrintable(error);
    EXPECT_TRUE(store.Scales.empty());
    EXPECT_TRUE(dwg.GetDetScales().empty());
}

TEST_F(StoredDwgTest, AScaleWhoseRowCannotGoStays)
{
    QString error;
    CRScaleDet* added = dwg.AddDetScale(Detail(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false);
    ASSERT_TRUE(added);
    // The row is removed without the drawing knowing, so the store cannot delete it. The drawing
    // then answers 0 and keeps its entry.
    store.Scales.clear();
    EXPECT_EQ(dwg.DeleteDetScale(added->ID, &error), 0);
    EXPECT_EQ(error, QLatin1String("gone"));
    EXPECT_EQ(dwg.GetDetScales().size(), 1u);
}

TEST_F(StoredDwgTest, ReloadingTakesTheStoredScalesAndDoxelsOfTheDrawingAlone)
{
    // The rows are put straight into the store, so the drawing knows nothing of them before it
    // reloads. There is one scale and one doxel each for 5.1 and for 5.2.
    auto row = std::make_unique<CRScaleDet>(Detail(QStringLiteral("Plan"), {0, 0, 100, 100}, QStringLiteral("5.7")));
    row->SetDwgID(QStringLiteral("5.1"));
    store.Scales.push_back(std::move(row));
    auto other =
        std::make_unique<CRScaleDet>(Detail(QStringLiteral("Elsewhere"), {0, 0, 100, 100}, QStringLiteral("5.8")));
    other->SetDwgID(QStringLiteral("5.2"));
    store.Scales.push_back(std::move(other));
    store.Doxs.emplace(QStringLiteral("5.20"), Tko(QStringLiteral("5.20"), QStringLiteral("5.1")));
    store.Doxs.emplace(QStringLiteral("5.21"), Tko(QStringLiteral("5.21"), QStringLiteral("5.2")));

    // Reads the detail scales along with the doxels, both selected by the drawing's ID.
    dwg.ReloadDoxs();
    ASSERT_EQ(dwg.GetDetScales().size(), 1u);
    EXPECT_EQ(dwg.GetDetScales()[0]->ID, QLatin1String("5.7"));
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    EXPECT_EQ(dwg.GetDoxs()[0]->GetOwnID(), QLatin1String("5.20"));
    EXPECT_EQ(dwg.GetDoxs()[0]->GetDwg(), &dwg) << "read doxels lie on the drawing";

    // Without an ID there is nothing to select by, so the list stays empty although the store has
    // doxels.
    CSorbelDwg loose(&store);
    loose.ReloadDoxs();
    EXPECT_TRUE(loose.GetDoxs().empty());
}

TEST_F(StoredDwgTest, ContentsStoredAsNewTakeNewIdsOrStopAtTheFirstRefusal)
{
    // Has a store but no ID yet, so what is added stays in the drawing until StoreContentsAsNew is
    // called with an ID set.
    CSorbelDwg fresh(&store);
    QString error;
    ASSERT_TRUE(fresh.AddDetScale(Detail(QStringLiteral("Plan"), {0, 0, 100, 100}), &error, false, false));
    fresh.AddDox(Tko(QString(), QString()));
    EXPECT_TRUE(store.Scales.empty()) << "a loose drawing keeps its scales";
    EXPECT_EQ(fresh.StoreContentsAsNew(&error), 0) << "nothing to store without an ID";

    fresh.SetID(QStringLiteral("6.1"));
    ASSERT_EQ(fresh.StoreContentsAsNew(&error), 1) << qPrintable(error);
    ASSERT_EQ(store.Scales.size(), 1u);
    EXPECT_EQ(store.Scales[0]->GetDwgID(), QLatin1String("6.1"));
    ASSERT_EQ(store.Doxs.size(), 1u);
    // The new ID is also written back to the drawing's own doxel, so that it and its row keep the
    // same name. It starts with "6.", as the drawing's ID does.
    EXPECT_EQ(store.Doxs.begin()->first, fresh.GetDoxs()[0]->GetOwnID());
    EXPECT_TRUE(fresh.GetDoxs()[0]->GetOwnID().startsWith(QLatin1String("6.")));

    // Storing as new can be asked again for the same contents; here the refusal ends it with 0 and
    // the store's text.
    store.Refuse = QStringLiteral("Server not responding");
    EXPECT_EQ(fresh.StoreContentsAsNew(&error), 0);
    EXPECT_EQ(error, store.Refuse);
}

TEST_F(StoredDwgTest, ImportedDoxelsAreStoredOnTheLayerTheUserAccepts)
{
    CSbvDoxTko source;
    source.SetTrace(MakeTrace(CRTrace::Length), nullptr);
    source.AddPt(0, 0, false);
    source.AddPt(10, 0, false);
    // The source is copied, so one local can be added twice and need not outlive the drawing's
    // doxels.
    dwg.AddDoxCopy(source, QString());
    dwg.AddDoxCopy(source, QString());
    EXPECT_TRUE(store.Doxs.empty());
    // Nothing was stored until now. Accepting writes both copies and returns their number; the
    // store is keyed by ID, so finding two entries also shows that each copy got its own.
    EXPECT_EQ(dwg.AcceptImportedDoxs(QStringLiteral("L7")), 2);
    ASSERT_EQ(store.Doxs.size(), 2u);
    for (const auto& [id, dox] : store.Doxs) {
        EXPECT_EQ(dox->GetVals().DwgID, QLatin1String("5.1"));
        EXPECT_EQ(dox->GetLayerID(), QLatin1String("L7"));
    }
}

TEST_F(StoredDwgTest, TheItemFocusShowsTheDoxelsAssignedToTheItemAndItsChildren)
{
    dwg.AddDox(Tko(QStringLiteral("5.20"), QStringLiteral("5.1")));
    dwg.AddDox(Tko(QStringLiteral("5.21"), QStringLiteral("5.1")));
    dwg.AddDox(Tko(QStringLiteral("5.22"), QStringLiteral("5.1")));
    // Item 5.30 has doxel 5.20, and 5.31, made its child below, has 5.22. Doxel 5.21 is assigned
    // to nothing and must drop out when the focus is on 5.30.
    store.Asns = {{QStringLiteral("5.30"), QStringLiteral("5.20")}, {QStringLiteral("5.31"), QStringLiteral("5.22")}};
    store.Children.insert(QStringLiteral("5.30"), {QStringLiteral("5.31")});
    dwg.SetDoxFilter(CRDwgDoxFlt::KindItem, QStringLiteral("5.30"));
    QStringList shown;
    for (const auto& dox : dwg.GetDoxs()) {
        if (dox->IsVisible())
            shown << dox->GetOwnID();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("5.20"), QStringLiteral("5.22")}));
}
