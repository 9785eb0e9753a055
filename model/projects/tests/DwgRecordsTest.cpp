// Drawing records, page use and drawing comparisons.
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvDwgUpdInfo.h"

#include <gtest/gtest.h>

namespace {

// A source with a fixed identifier and save permission. It keeps the last file path it was told,
// for the test to compare.
class CTestSource : public CSbvDwgSource {
public:
    explicit CTestSource(const QString& id, bool maySave = true) : m_id(id), m_maySave(maySave) {}
    QString GetIdentifier() const override { return m_id; }
    bool MaySave() const override { return m_maySave; }
    void OnDocFile(const QString& file) override { told = file; }
    QString GetName() const override { return name; }
    QString GetSubFolder() const override { return subFolder; }
    QString told;
    QString name;
    QString subFolder;

private:
    QString m_id;
    bool m_maySave;
};

}  // namespace

// A page index of -1 means the whole drawing, and 0 or more means one page. When the notice is not
// asked for, the state is none, but the page index is still kept.
TEST(DwgUpdInfo, TheNoticeNamesTheDrawingOrOnePageOnlyWhenAsked)
{
    const struct {
        bool set;
        int page;
        int state;
    } cases[] = {{true, -1, CSbvDwgUpdInfo::StateDwg}, {true, 0, CSbvDwgUpdInfo::StatePage},
                 {true, 4, CSbvDwgUpdInfo::StatePage}, {false, 2, CSbvDwgUpdInfo::StateNone}};
    for (const auto& c : cases) {
        const CSbvDwgUpdInfo info(QStringLiteral("5.2"), QStringLiteral("A-101"), c.set, c.page);
        EXPECT_EQ(info.State, c.state) << c.page;
        EXPECT_EQ(info.PageIndex, c.page);
    }
}

// Each page holds the sum of the kinds drawn on it: anoText is 1, Tko is 2 and VIEWNAMED is 4.
// SetPage returns the value of the kind it was given, or 0 for a kind it does not know.
TEST(DwgPgUse, PagesGrowAndCollectTheKindsDrawnOnThem)
{
    CSbvDwgPgUseMap map;
    AddDoxPageUse(map, QStringLiteral("5.2"), 3, QStringLiteral("Tko"));
    ASSERT_EQ(map.size(), 1);
    CSbvDwgPgUse* use = map.value(QStringLiteral("5.2"));
    // Page indexes start at 0, so using page 3 makes four pages, and those before it hold 0.
    EXPECT_EQ(use->GetPageCount(), 4);
    EXPECT_EQ(use->GetPage(3), 2);
    EXPECT_EQ(use->GetPage(2), 0);
    EXPECT_EQ(use->SetPage(3, QStringLiteral("VIEWNAMED")), 4);
    // The kinds add up instead of replacing one another: 2 + 4 = 6.
    EXPECT_EQ(use->GetPage(3), 6);
    EXPECT_EQ(use->SetPage(9, QStringLiteral("anoText")), 1);
    EXPECT_EQ(use->GetPageCount(), 10);
    EXPECT_EQ(use->SetPage(1, QStringLiteral("Other")), 0);
    // An index past the last page reads as 0 and is not an error.
    EXPECT_EQ(use->GetPage(40), 0);
    // The map holds plain pointers, so it is emptied through this call, and use may not be touched
    // afterwards.
    FreeDwgPgUseMap(map);
    EXPECT_TRUE(map.isEmpty());
}

TEST(DwgCmp, TotalAndRelativeRotationsStayWithinATurn)
{
    CSbvDwgCmp cmp;
    cmp.BaseRotation = 270;
    // The relative rotation is returned: 90 - 270 = -180, brought into a turn as 180. The total is
    // then 270 + 180 = 450, which is 90.
    EXPECT_EQ(cmp.SetTotalRotation(90), 180);
    EXPECT_EQ(cmp.GetTotalRotation(), 90);
    cmp.BaseRotation = 0;
    EXPECT_EQ(cmp.SetTotalRotation(0), 0);
    cmp.BaseRotation = 90;
    cmp.NewRelRotate = 270;
    // 90 + 270 is a full turn and comes back as 0, not 360.
    EXPECT_EQ(cmp.GetTotalRotation(), 0);
}

// Both points should coincide. The offset is the old point minus the new point divided by
// InvScale: 100 - 60 / 2 = 70 and 200 - 80 / 2 = 160.
TEST(DwgCmp, OffsetsAlignTheNewPointOnTheOldOne)
{
    CSbvDwgCmp cmp;
    CSbvDwgCmpXfm xfm;
    xfm.OldHeight = 1000;
    xfm.NewHeight = 2000;
    xfm.InvScale = 2.0;
    xfm.SetOffsets(100, 200, 60, 80, cmp);
    // The new point scales to (30, 40).
    EXPECT_EQ(xfm.OffsetX, 70);
    EXPECT_EQ(xfm.OffsetY, 160);
    EXPECT_EQ(cmp.AlignX, 70);
    // The stored y is measured from the bottom edges. The scaled new point is 1000 - 40 = 960
    // above its edge and the old one 1000 - 200 = 800, which differ by 160.
    EXPECT_EQ(cmp.AlignY, 1000 + 200 - 1000 - 40);
}

// The steps run in a fixed order: turn the old page, subtract the offset, apply skew and scale,
// then turn for the new page. The two turns go opposite ways: at 90 degrees the old page gives
// (800 - 50, 100) = (750, 100), while the new page gives (50, 400 - 100) = (50, 300).
TEST(DwgCmp, PointsOfTheOldPageMapOntoTheNewOne)
{
    struct RCase {
        const char* name;
        int baseRotation, totalRotation, skewSign;
        // The factor is a slope, and its sign picks the edges it is measured from. At 0.01, a
        // positive skew gives x = 100 + 0.01 * (1000 - 50) = 109.5, rounded to 110. A negative one
        // gives y = 50 + 0.01 * (800 - 100) = 57.
        double skewFactor, invScale;
        int offsetX, offsetY;
        POINT in, out;
    };
    // Old page 800 wide and 1000 high, new page 400 wide and 600 high (both as turned).
    const RCase cases[] = {
        {"offset only", 0, 0, 0, 0.0, 1.0, 10, -4, {100, 50}, {90, 54}},
        {"old page turned 90", 90, 0, 0, 0.0, 1.0, 0, 0, {100, 50}, {750, 100}},
        {"old page turned 180", 180, 0, 0, 0.0, 1.0, 0, 0, {100, 50}, {700, 950}},
        {"old page turned 270", 270, 0, 0, 0.0, 1.0, 0, 0, {100, 50}, {50, 900}},
        {"new page turned 90", 0, 90, 0, 0.0, 1.0, 0, 0, {100, 50}, {50, 300}},
        {"new page turned 180", 0, 180, 0, 0.0, 1.0, 0, 0, {100, 50}, {300, 550}},
        {"new page turned 270", 0, 270, 0, 0.0, 1.0, 0, 0, {100, 50}, {550, 100}},
        {"positive skew", 0, 0, 1, 0.01, 1.0, 0, 0, {100, 50}, {110, 51}},
        {"negative skew", 0, 0, -1, 0.01, 1.0, 0, 0, {100, 50}, {101, 57}},
        {"scaled, halves rounded up", 0, 0, 0, 0.0, 0.5, 0, 0, {101, 51}, {51, 26}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSbvDwgCmpXfm xfm;
        xfm.OldWidth = 800;
        xfm.OldHeight = 1000;
        xfm.NewWidth = 400;
        xfm.NewHeight = 600;
        xfm.BaseRotation = c.baseRotation;
        xfm.TotalRotation = c.totalRotation;
        xfm.SkewSign = c.skewSign;
        xfm.SkewFactor = c.skewFactor;
        xfm.InvScale = c.invScale;
        xfm.OffsetX = c.offsetX;
        xfm.OffsetY = c.offsetY;
        // Rounding happens on the final value: 101 * 0.5 = 50.5 becomes 51, and 51 * 0.5 = 25.5
        // becomes 26.
        EXPECT_EQ(xfm.MapPt(c.in.x, c.in.y), c.out);
    }
    // Corners that swap under a half turn come back normalised; the page is the record's.
    CSbvDwgCmp cmp;
    cmp.NewPage = 2;
    CSbvDwgCmpXfm xfm;
    xfm.NewWidth = 400;
    xfm.NewHeight = 600;
    xfm.TotalRotation = 180;
    // The half turn sends (10, 20) to (390, 580) and (110, 220) to (290, 380), so the second
    // corner becomes the upper left one.
    EXPECT_EQ(xfm.MapRect({10, 20, 110, 220}), (RECT{290, 380, 390, 580}));
    // Without a comparison record attached, the target page is 0.
    EXPECT_EQ(xfm.GetTargetPage(), 0);
    xfm.Cmp = &cmp;
    EXPECT_EQ(xfm.GetTargetPage(), 2);
    // The offsets found for a pair of points bring the old point back onto the new one.
    CSbvDwgCmpXfm aligned;
    aligned.OldHeight = 1000;
    aligned.NewHeight = 2000;
    aligned.InvScale = 2.0;
    aligned.SetOffsets(100, 200, 60, 80, cmp);
    // The reverse of the offsets found: (100 - 70) * 2 = 60 and (200 - 160) * 2 = 80.
    EXPECT_EQ(aligned.MapPt(100, 200), (POINT{60, 80}));
}

TEST(DwgTag, SameDrawingByIdOrBySourceAndSortedByDescription)
{
    CSbvDwgTag a, b;
    a.DocID = QStringLiteral("5.1");
    b.DocID = QStringLiteral("5.1");
    EXPECT_TRUE(a.IsSameDwg(b));
    b.DocID = QStringLiteral("5.2");
    EXPECT_FALSE(a.IsSameDwg(b));
    b.DocID.clear();
    // One record with an ID and one without are not the same drawing as long as no source links
    // them.
    EXPECT_FALSE(a.IsSameDwg(b));
    a.SetSource(std::make_unique<CTestSource>(QStringLiteral("R-1")));
    b.SetSource(std::make_unique<CTestSource>(QStringLiteral("R-1"), false));
    // Equal source identifiers are enough here, even though a still has an ID and b has none. The
    // save permission plays no part.
    EXPECT_TRUE(a.IsSameDwg(b));
    EXPECT_FALSE(b.MaySave());
    // SetDocFile also tells the source. Assigning DocFile directly, as done further down, only
    // changes the field.
    b.SetDocFile(QStringLiteral("/p/a.PDF"));
    EXPECT_EQ(static_cast<CTestSource*>(b.GetSource())->told, QLatin1String("/p/a.PDF"));
    EXPECT_TRUE(b.IsDwgFile());
    b.DocFile = QStringLiteral("/p/spec.doc");
    EXPECT_FALSE(b.IsDwgFile());

    CSbvDwgTagArray tags;
    for (const char* desc : {"b", "A", "c", "a"}) {
        auto t = std::make_unique<CSbvDwgTag>();
        t->Desc = QString::fromLatin1(desc);
        // The ID is the number of records already in the array, so "A" gets ID 1 wherever sorting
        // puts it.
        t->DocID = QString::number(tags.size());
        InsertDwgTagSorted(tags, std::move(t));
    }
    QStringList order;
    for (const auto& t : tags)
        order << t->Desc;
    // Case is ignored in the order, and an equal description goes behind those already there: "a"
    // came last and stands after "A".
    EXPECT_EQ(order, (QStringList{"A", "a", "b", "c"}));
    // The record is found by its ID, not by its position: ID 1 is "A", now at index 0.
    SetDwgFileInArray(tags, QStringLiteral("1"), QStringLiteral("/x.tif"), QStringLiteral("TIF"));
    EXPECT_EQ(tags[0]->DocFile, QLatin1String("/x.tif"));
}

// The cases fix which condition wins. Without a file the status is 0, or 1 when a next version is
// known. A file without an ID, or a temporary one, gives 2. Among project drawings, removal (8)
// and a new post date (6) both come before the mark (4), and a plain one is 3.
TEST(DwgTag, StatusFollowsFileIdVersionsAndMarks)
{
    struct Case {
        bool file, source, id, temp, next, post, removed, marked;
        int status;
        // The default lets the other cases leave this value out.
        std::int64_t posted = 0;
    };
    for (const Case c : {Case{false, true, false, false, false, false, false, false, 0},
                         Case{false, true, false, false, true, false, false, false, 1},
                         Case{true, false, false, false, false, false, false, false, 2},
                         Case{true, false, true, true, false, false, false, false, 2},
                         Case{true, false, true, false, false, false, false, false, 3},
                         Case{true, false, true, false, false, false, false, true, 4},
                         Case{true, false, true, false, false, false, true, true, 8},
                         Case{true, false, true, false, true, false, false, false, 5},
                         Case{true, false, true, false, false, true, false, true, 6},
                         // Posted once, never again: a current drawing.
                         Case{true, false, true, false, false, false, false, false, 3, 19000}}) {
        CSbvDwgTag tag;
        if (c.file)
            tag.DocFile = QStringLiteral("/p/a.tif");
        if (c.source)
            tag.SetSource(std::make_unique<CTestSource>(QStringLiteral("R")));
        if (c.id)
            tag.DocID = QStringLiteral("5.1");
        tag.Temporary = c.temp;
        if (c.next)
            tag.NextVersRemID = QStringLiteral("N");
        tag.NewPostDate = c.post ? 19000 : 0;
        tag.PostDate = c.posted;
        tag.RemDelete = c.removed;
        tag.Marked = c.marked;
        EXPECT_EQ(tag.GetStatus(), c.status);
    }
}
