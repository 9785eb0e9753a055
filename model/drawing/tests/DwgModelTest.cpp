// The open drawing without an image: neutral values, detail scales of a loose drawing (order,
// duplicates, overlap, unique names), the page scale in force, the doxel collection with its
// hit test and selection, highlights and page names.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/Layer.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls, so a test can check that each change was reported once and not merely that
// something was.
class RCountingDoc : public RDwgDoc {
public:
    void SetModifiedFlag() override { ++modified; }
    void SetPathName(const QString&) override {}
    int modified = 0;
};

// Unset 0 makes the scale count as defined. The ID is empty unless given, so a test that finds an
// entry by its ID passes one.
CRScaleDet Detail(const QString& desc, RECT rect, int page = 0, const QString& id = {})
{
    CRScaleDet entry;
    entry.Desc = desc;
    entry.Rect = rect;
    entry.Page = page;
    entry.ID = id;
    entry.Scale.Unset = 0;
    return entry;
}

// Lists the descriptions in the drawing's own order, so sorting is checked along with the content.
// A page scale appears as an empty string.
QStringList Descs(const CSorbelDwg& dwg)
{
    QStringList out;
    for (const auto& entry : dwg.GetDetScales())
        out << entry->Desc;
    return out;
}

// The caller owns the doxel until AddDox takes it over. A test that needs it afterwards keeps a
// raw pointer or finds it by ID.
std::unique_ptr<CSbvDoxTko> Tko(const QString& id, std::initializer_list<POINT> pts, int page = 0)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
    for (const POINT& p : pts)
        tko->AddPt(p.x, p.y, false);
    tko->SetID(id);
    tko->SetPage(page);
    return tko;
}

// The drawing has neither a store nor an ID here, so the document is where its changes are
// reported.
class LooseDwgTest : public ::testing::Test {
protected:
    void SetUp() override { dwg.SetDoc(&doc); }
    // Declared before the drawing, which holds a pointer to it: members are destroyed in reverse
    // order, so the document is still there when the drawing goes.
    RCountingDoc doc;
    CSorbelDwg dwg;
};

}  // namespace

TEST(DwgModel, WithoutAnImageEveryAnswerIsNeutral)
{
    CSorbelDwg dwg;
    // With no image there is no turn to undo, so points and rectangles come through the mapping
    // unchanged.
    const POINT p = dwg.DwgToImg(10, 20);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    const RECT r = dwg.GetImgRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The fallback is a rectangle of 100 by 100 and a resolution of 400 dpi, so callers get values
    // other than zero to work with.
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 100);
    EXPECT_EQ(dwg.GetDpiX(), 400);
    EXPECT_EQ(dwg.GetDpiY(), 400);
    EXPECT_EQ(dwg.GetPageSizeText(), QLatin1String("??x??"));
    // The rotation belongs to the image. Setting it without one has no effect, and reading it
    // gives 0.
    dwg.SetImgRotation(90);
    EXPECT_EQ(dwg.GetImgRotation(), 0);
    EXPECT_EQ(dwg.GetPageCount(), 0);
    EXPECT_EQ(dwg.GetImgPage(), 0);
    EXPECT_EQ(dwg.LoadPage(1, 0), 0);
    RECT rect{5, 6, 7, 8};
    dwg.DwgToImgRect(rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.bottom, 8);
}

TEST_F(LooseDwgTest, DetailScalesKeepCaseIgnoringOrderAfterThePageScales)
{
    QString error;
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("A"), {0, 0, 10, 10}), &error, false, false));
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("C"), {20, 0, 30, 10}), &error, false, false));
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("B"), {40, 0, 50, 10}), &error, false, false));
    // "B" and "b" are equal when case is ignored. They may stand side by side because the second
    // lies on page 1.
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("b"), {0, 0, 10, 10}, 1), &error, false, false));
    CRScale scale;
    scale.Unset = 0;
    // The page scale enters the same list as an entry without a description, which puts it in
    // front. It is the fifth reported change, after the four details.
    dwg.SetPageScale(scale, -1);
    EXPECT_EQ(Descs(dwg), (QStringList{"", "A", "B", "b", "C"}));
    // Every change of a loose drawing lives in its document.
    EXPECT_EQ(doc.modified, 5);
    ASSERT_TRUE(dwg.GetPageScale());
    // The page scale in force is the list's own entry and not a copy, so the two addresses are the
    // same.
    EXPECT_EQ(dwg.GetPageScaleDet(), dwg.GetDetScales().front().get());
}

TEST_F(LooseDwgTest, DuplicatesAndBordersThatCrossAreRefused)
{
    QString error;
    // This entry has an ID, which makes the border check compare the cases below, all without IDs,
    // with it.
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("Plan"), {100, 100, 200, 200}, 0, QStringLiteral("5.7")), &error,
                                false, false));
    const struct {
        const char* what;
        CRScaleDet entry;
        const char* error;
    } cases[] = {
        {"same description, other case", Detail(QStringLiteral("PLAN"), {0, 0, 10, 10}),
         "Detail Scale \"Plan\" already defined"},
        {"inside an existing one", Detail(QStringLiteral("Inner"), {120, 120, 150, 150}),
         "Border partially overlaps detail scale \"Plan\""},
        {"crossing its border", Detail(QStringLiteral("Cross"), {150, 150, 250, 250}),
         "Border partially overlaps detail scale \"Plan\""},
    };
    // The first case lies clear of the 100 to 200 square, so the name alone can refuse it. The
    // other two have new names and fail by their borders: 120 to 150 lies wholly inside, 150 to
    // 250 crosses the edge. Both get the same message.
    for (const auto& c : cases) {
        // Cleared for each case, so that a message left by the one before cannot pass for the
        // expected one.
        error.clear();
        EXPECT_FALSE(dwg.AddDetScale(c.entry, &error, false, false)) << c.what;
        EXPECT_EQ(error, QLatin1String(c.error)) << c.what;
    }
    EXPECT_EQ(dwg.GetDetScales().size(), 1u);
    // Entries without a scale ID are compared only with entries that have one.
    EXPECT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("Free"), {0, 0, 20, 20}), &error, false, false));
    // The two rectangles share the area from 10 to 20 in both directions, and both entries are
    // accepted all the same.
    EXPECT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("Free2"), {10, 10, 30, 30}), &error, false, false));
    // An empty ID matches an entry that has none and removes one at a time, so two calls take out
    // Free and Free2.
    EXPECT_TRUE(dwg.DeleteDetScale(QString(), &error));
    EXPECT_TRUE(dwg.DeleteDetScale(QString(), &error));
    // Enclosing a detail rectangle, or lying on another page, is allowed.
    EXPECT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("Outer"), {50, 50, 300, 300}), &error, false, false));
    // Neither the name, already used on page 0, nor the place inside the first Plan counts on page
    // 1.
    EXPECT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("Plan"), {120, 120, 150, 150}, 1), &error, false, false));
    // Left are the first Plan, Outer and the Plan of page 1.
    EXPECT_EQ(dwg.GetDetScales().size(), 3u);
}

TEST_F(LooseDwgTest, RenamingCountsOnFromTheClashingName)
{
    QString error;
    // The three entries share an empty rectangle, so their names are all that matters here.
    for (const char* desc : {"Detail", "Plan-05", "Plan-06"})
        ASSERT_TRUE(dwg.AddDetScale(Detail(QLatin1String(desc), {0, 0, 0, 0}), &error, true, false));
    const struct {
        const char* desc;
        int page;
        const char* expected;
    } cases[] = {
        {"Detail", 0, "Detail-02"},
        {"Plan-05", 0, "Plan-07"},  // Plan-06 is taken too
        {"Section", 0, "Section"},
        {"Detail", 1, "Detail"},
    };
    // A name without a number goes on with -02. Plan-05 counts up to Plan-06, finds it taken and
    // ends at Plan-07. Detail on page 1 keeps its name because clashes count within one page.
    for (const auto& c : cases) {
        // The entry is a local that is not added to the drawing, so each case meets the same three
        // names.
        CRScaleDet entry = Detail(QLatin1String(c.desc), {}, c.page);
        dwg.RenameDetScale(entry);
        EXPECT_EQ(entry.Desc, QLatin1String(c.expected)) << c.desc;
    }
}

TEST_F(LooseDwgTest, UpdatingAndDeletingFindEntriesByIdAndRestoreOnRefusal)
{
    QString error;
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("A"), {0, 0, 100, 100}, 0, QStringLiteral("5.7")), &error, false,
                                false));
    ASSERT_TRUE(dwg.AddDetScale(Detail(QStringLiteral("B"), {200, 0, 300, 100}, 0, QStringLiteral("5.8")), &error,
                                false, false));
    // A copy is edited, so the drawing's entry stays as it is until UpdateDetScale accepts the
    // change. The ID in the copy tells which entry is meant.
    CRScaleDet edited = *dwg.FindDetScale(QStringLiteral("5.7"), nullptr);
    edited.Rect = {50, 0, 250, 100};  // crosses B
    EXPECT_EQ(dwg.UpdateDetScale(edited, &error), 0);
    EXPECT_EQ(error, QLatin1String("Border partially overlaps detail scale \"B\""));
    // After the refusal the right edge is 100 again and not the 250 that was tried.
    EXPECT_EQ(dwg.FindDetScale(QStringLiteral("5.7"), nullptr)->Rect.right, 100);
    // Reaches to 150 and so ends before B, which starts at 200. It covers the entry's own former
    // rectangle, which must not count as an overlap.
    edited.Rect = {0, 0, 150, 100};
    EXPECT_EQ(dwg.UpdateDetScale(edited, &error), 1);
    EXPECT_EQ(dwg.FindDetScale(QStringLiteral("5.7"), nullptr)->Rect.right, 150);

    // An unknown ID answers 0 with a message and leaves the list alone.
    EXPECT_EQ(dwg.DeleteDetScale(QStringLiteral("5.9"), &error), 0);
    EXPECT_EQ(error, QLatin1String("Detail scale \"5.9\" not found"));
    EXPECT_EQ(dwg.DeleteDetScale(QStringLiteral("5.8"), &error), 1);
    EXPECT_EQ(Descs(dwg), QStringList{"A"});
}

TEST_F(LooseDwgTest, AMeasurementTheUserKeepsOutsideRefusesTheNewDetailScale)
{
    // The line runs from x 90 to x 150 and so crosses the right edge of the new detail at 100.
    dwg.AddDox(Tko(QString(), {{90, 50}, {150, 50}}));
    RMsgBoxRecorder boxes;
    // Queued before the call because the question comes up inside AddDetScale.
    boxes.QueueAnswer(IDCANCEL);
    QString error;
    EXPECT_FALSE(dwg.AddDetScale(Detail(QStringLiteral("Half"), {0, 0, 100, 100}), &error, false, false));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QLatin1String("overlaps detail scale \"Half\"")));
    // Cancel refuses the whole addition: the new entry must not remain in the list.
    EXPECT_TRUE(dwg.GetDetScales().empty());

    // A measurement wholly inside takes the detail scale's units.
    auto inside = Tko(QString(), {{10, 10}, {20, 10}});
    // Kept before the move, since the unique_ptr is empty once the drawing has taken the doxel.
    CSbvDoxTko* tko = inside.get();
    dwg.AddDox(std::move(inside));
    // The rectangle from 0 to 60 holds the new line from 10 to 20 completely. The earlier line
    // starts at 90 and stays clear of it, so nothing crosses the border this time.
    CRScaleDet det = Detail(QStringLiteral("Small"), {0, 0, 60, 60});
    det.Scale.DwgDist = 1;
    det.Scale.ActDist = 10;
    boxes.QueueAnswer(IDOK);
    CRScaleDet* added = dwg.AddDetScale(det, &error, false, false);
    ASSERT_TRUE(added);
    // AddDetScale returns the list's own entry and not det, so its address can be compared with
    // the scale the measurement now uses.
    EXPECT_EQ(tko->GetDetScaleInForce(), added);
    EXPECT_DOUBLE_EQ(tko->GetXPerPix(), added->Scale.PerPixelX);
}

TEST(DwgModel, SelectPageScaleTakesThePagesOwnThenTheDrawingWideOne)
{
    CSorbelDwg dwg;
    QString error;
    // A page scale is an entry with an empty description. This one belongs to page 1.
    CRScaleDet own = Detail(QString(), {}, 1, QStringLiteral("5.3"));
    ASSERT_TRUE(dwg.AddDetScale(own, &error, true, false));
    // The one scale so far is that of page 1, and another page does not borrow it.
    dwg.SelectPageScale(0);
    EXPECT_EQ(dwg.GetPageScale(), nullptr);
    dwg.SelectPageScale(1);
    ASSERT_TRUE(dwg.GetPageScaleDet());
    EXPECT_EQ(dwg.GetPageScaleDet()->ID, QLatin1String("5.3"));
    // An entry on page 0 serves pages that have no scale of their own. Page 2 gets it, recognised
    // by its empty ID, since the scale of page 1 has 5.3.
    ASSERT_TRUE(dwg.AddDetScale(Detail(QString(), {}, 0), &error, true, false));
    dwg.SelectPageScale(2);
    ASSERT_TRUE(dwg.GetPageScaleDet());
    EXPECT_TRUE(dwg.GetPageScaleDet()->ID.isEmpty());
}

TEST(DwgModel, HitTestPrefersTheEarlierDoxelOnAFullTie)
{
    CSorbelDwg dwg;
    dwg.AddDox(Tko(QStringLiteral("5.1"), {{0, 0}, {100, 0}}));
    dwg.AddDox(Tko(QStringLiteral("5.2"), {{0, 0}, {100, 0}}));
    // The first two lines are identical, so nothing but their order can decide between them. The
    // third would tie as well if its page did not rule it out.
    dwg.AddDox(Tko(QStringLiteral("5.3"), {{0, 0}, {100, 0}}, 1));  // another page
    // The point lies 1 away from the line and within the reach of 3; at a distance of 40 nothing
    // is hit. The last argument limits the kind, and "Ano" finds nothing among measurements.
    CSbvDox* hit = dwg.HitTestDox({50, 1}, 3, nullptr, QString());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetOwnID(), QLatin1String("5.1"));
    EXPECT_EQ(dwg.HitTestDox({50, 40}, 3, nullptr, QString()), nullptr);
    EXPECT_EQ(dwg.HitTestDox({50, 1}, 3, nullptr, QStringLiteral("Ano")), nullptr);
    CSbvDoxPtrList all;
    dwg.HitTestAllDox({50, 1}, 3, nullptr, all);
    EXPECT_EQ(all.size(), 2u);
    // Left without values, so the call has to fill both places.
    int counts[2];
    // The doxels differ in nothing but ID and page, so the split of 2 and 1 follows their pages,
    // and the result is the total of 3.
    EXPECT_EQ(dwg.CountDoxByKind(counts, 2), 3);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
}

TEST(DwgModel, SelectionFollowsTogglesAndDeletes)
{
    CSorbelDwg dwg;
    dwg.AddDox(Tko(QStringLiteral("5.1"), {{0, 0}, {10, 0}}));
    dwg.AddDox(Tko(QStringLiteral("5.2"), {{0, 5}, {10, 5}}));
    // Borrowed pointers: the drawing owns both doxels, and each pointer is good until its doxel is
    // deleted.
    CSbvDox* a = dwg.FindDoxById(QStringLiteral("5.1"));
    CSbvDox* b = dwg.FindDoxById(QStringLiteral("5.2"));
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(b);
    // Toggling off and on again moves the doxel to the end of the selection, so the order becomes
    // b, a.
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(a);
    EXPECT_EQ(dwg.GetSelection(), (CSbvDoxPtrList{b, a}));
    int others = 0;
    // Counters the caller does not need may be nullptr.
    EXPECT_EQ(dwg.CountSelection(&others, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(others, 2);
    // Deleting also takes the doxel out of the selection, which would otherwise keep a pointer to
    // something gone. The doxel behind it moves up, so b is now at index 0.
    EXPECT_TRUE(dwg.DeleteDox(a));
    EXPECT_EQ(dwg.GetSelection(), CSbvDoxPtrList{b});
    EXPECT_EQ(dwg.IndexOfDox(b), 0);
    EXPECT_TRUE(dwg.DeleteDoxById(QStringLiteral("5.2")));
    EXPECT_TRUE(dwg.GetSelection().empty());
    EXPECT_TRUE(dwg.GetDoxs().empty());
}

TEST(DwgModel, HighlightsBelongToTheirOwnerAndPageNamesToTheirRange)
{
    CSorbelDwg dwg;
    RDwgHiliteArray items;
    items.push_back(std::make_unique<RDwgHilite>());
    // An owner is told apart by its address alone, so two local integers are enough.
    int owner = 0;
    int other = 0;
    dwg.SetHighlights(&owner, items);
    // SetHighlights takes the items over and leaves the caller's array empty.
    EXPECT_TRUE(items.empty());
    // Another owner clears nothing and gets 0, and the highlight is still there afterwards.
    EXPECT_EQ(dwg.ClearHighlights(&other), 0);
    EXPECT_EQ(dwg.GetHighlights().size(), 1u);
    EXPECT_EQ(dwg.ClearHighlights(&owner), 1);
    EXPECT_TRUE(dwg.GetHighlights().empty());

    dwg.SetPageName(0, QStringLiteral("Ground"));
    EXPECT_EQ(dwg.GetPageName(0), QLatin1String("Ground"));
    EXPECT_EQ(dwg.GetPageName(5), QString());
    // Page 5 is out of range: a name set for it is dropped, and reading it gives an empty string
    // and no failure.
    dwg.SetPageName(5, QStringLiteral("ignored"));
    EXPECT_EQ(dwg.GetPageName(5), QString());
}

TEST(DwgModel, SelectedAnnotationsAreFoundByWhatTheyDraw)
{
    CSorbelDwg dwg;
    auto oval = std::make_unique<CSbvDoxAnoOval>();
    auto line = std::make_unique<CSbvDoxAnoLine>();
    auto text = std::make_unique<CSbvDoxAnoText>();
    // These checks secure the ground of the test: if the oval could draw an arrow or text, finding
    // nothing below would say little about the search.
    ASSERT_FALSE(oval->GetAnoVals().Caps & (CSbvDoxAno::CapArrow | CSbvDoxAno::CapFont));
    ASSERT_TRUE(line->GetAnoVals().Caps & CSbvDoxAno::CapArrow);
    ASSERT_TRUE(text->GetAnoVals().Caps & CSbvDoxAno::CapFont);
    CSbvDoxAno* o = oval.get();
    CSbvDoxAno* l = line.get();
    CSbvDoxAno* t = text.get();
    dwg.AddDox(std::move(oval));
    dwg.AddDox(std::move(line));
    dwg.AddDox(std::move(text));
    dwg.AddDox(Tko(QStringLiteral("5.1"), {{0, 0}, {10, 0}}));
    dwg.ToggleSelect(dwg.FindDoxById(QStringLiteral("5.1")));
    // A measurement and an oval are now selected, so both searches have to pass over doxels that
    // lack the needed capability.
    dwg.ToggleSelect(o);
    EXPECT_EQ(dwg.FindSelectedArrowAno(), nullptr);
    EXPECT_EQ(dwg.FindSelectedTextAno(), nullptr);
    dwg.ToggleSelect(t);
    dwg.ToggleSelect(l);
    // The arrow search passes over the text selected before the line, because it goes by
    // capability and not by place in the selection.
    EXPECT_EQ(dwg.FindSelectedArrowAno(), l);
    EXPECT_EQ(dwg.FindSelectedTextAno(), t);
}

TEST(DwgModel, LayersNamedByADoxelOfAnyPageAreMarkedUsed)
{
    // The drawing stays on page 0, yet L3 must be marked although its one doxel lies on page 2.
    CSorbelDwg dwg;
    auto onPage0 = Tko(QStringLiteral("5.1"), {{0, 0}, {10, 0}});
    onPage0->SetLayerID(QStringLiteral("L1"));
    auto onPage2 = Tko(QStringLiteral("5.2"), {{0, 0}, {10, 0}}, 2);
    onPage2->SetLayerID(QStringLiteral("L3"));
    auto none = Tko(QStringLiteral("5.3"), {{0, 0}, {10, 0}});
    dwg.AddDox(std::move(onPage0));
    dwg.AddDox(std::move(onPage2));
    dwg.AddDox(std::move(none));
    CRLayerArray layers;
    // L2 has no doxel. The layer with an empty ID is there for the measurement without a layer,
    // which must not mark it.
    for (const char* id : {"L1", "L2", "L3", ""}) {
        auto layer = std::make_unique<CRLayer>();
        layer->ID = QString::fromLatin1(id);
        layers.push_back(std::move(layer));
    }
    dwg.MarkUsedLayers(layers);
    std::vector<int> flags;
    for (const auto& layer : layers)
        flags.push_back(layer->Flag);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 0}));
}
