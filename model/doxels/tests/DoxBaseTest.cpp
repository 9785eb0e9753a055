// The doxel base: the kind table and factory, empty bounds, identity reset and copies between
// kinds.
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <gtest/gtest.h>

// Checks what the doxel kinds share: creation by type name, the state of a fresh object, and what
// Reset and cloning keep or drop. Objects are made both with a test drawing, from which they take
// page and drawing ID, and without one, where these stay 0 and empty. Clones are judged through
// the kind's own comparison as well as single fields.
TEST(DoxKinds, EveryTypeNameMakesItsKindAndOnlyInItsExactCase)
{
    struct Case {
        const char* type;
        const char* kindName;
        bool tko;
    };
    const Case cases[] = {
        {"Tko", "Measurement", true},       {"AnoLine", "Annotation", false},   {"AnoOval", "Annotation", false},
        {"AnoRect", "Annotation", false},   {"AnoText", "Annotation", false},   {"AnoHLnk", "Annotation", false},
        {"AnoScrb", "Annotation", false},   {"AnoCloud", "Annotation", false},  {"AnoHiLt", "Annotation", false},
        {"AnoPSRect", "Annotation", false}, {"AnoPSPoly", "Annotation", false}, {"AnoDim", "Annotation", false},
        {"AnoPoly", "Annotation", false},   {"View", "Named View", false},
    };
    RTestDwg dwg;
    dwg.Page = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CSbvDox> dox = CreateDoxel(QString::fromLatin1(c.type), &dwg);
        ASSERT_TRUE(dox);
        EXPECT_EQ(dox->GetTypeName(), QLatin1String(c.type));
        EXPECT_EQ(dox->GetKindName(true), QLatin1String(c.kindName));
        // Passing false gives the same kind name in lower case.
        EXPECT_EQ(dox->GetKindName(false), QString::fromLatin1(c.kindName).toLower());
        EXPECT_EQ(dox->IsTko(), c.tko);
        EXPECT_EQ(dox->GetVals().Page, 3);
        EXPECT_EQ(dox->GetVals().DwgID, QLatin1String("5.1"));
        // An upper-cased name matches no kind, and the factory then returns null instead of an
        // object.
        EXPECT_FALSE(CreateDoxel(QString::fromLatin1(c.type).toUpper(), &dwg));
    }
    EXPECT_FALSE(CreateDoxel(QStringLiteral("tko"), nullptr));
    std::unique_ptr<CSbvDox> detached = CreateDoxel(QStringLiteral("Tko"), nullptr);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->GetVals().Page, 0);
    EXPECT_TRUE(detached->GetVals().DwgID.isEmpty());
}

TEST(DoxKinds, ANewDoxelHasEmptyBoundsAndNeverIntersects)
{
    CSbvDoxTko tko;
    const RECT& b = tko.GetVals().Bounds;
    // The empty rectangle is inverted, with left and top at the largest int and right and bottom
    // at 0, so the first point such as (10, 10) replaces all four edges.
    EXPECT_EQ(b.left, 0x7FFFFFFF);
    EXPECT_EQ(b.top, 0x7FFFFFFF);
    EXPECT_EQ(b.right, 0);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_FALSE(tko.IntersectsRect({-100000, -100000, 100000, 100000}, nullptr));
    tko.AddPt(10, 10, false);
    tko.AddPt(20, 20, false);
    // The two points span 10 to 20, which overlaps the tested 0 to 15.
    EXPECT_TRUE(tko.IntersectsRect({0, 0, 15, 15}, nullptr));
    // The display filter's hiding wins over any bounds.
    tko.SetVisible(0);
    EXPECT_FALSE(tko.IntersectsRect({0, 0, 15, 15}, nullptr));
}

TEST(DoxKinds, ResetKeepsTheDescriptionAndTakesTheCurrentUser)
{
    // This differs from the creator set below, so the check can tell that Reset takes the current
    // user and does not just keep the old name.
    ASSERT_TRUE(GetAppPrefs()->WriteStr(RPref::UserID, QStringLiteral("estimator2")) == 0);
    RTestDwg dwg;
    dwg.Page = 2;
    CSbvDoxAnoRect rect(&dwg);
    rect.SetDesc(QStringLiteral("North wall"));
    rect.SetID(QStringLiteral("5.9"));
    rect.SetGuid(QStringLiteral("G-1"));
    rect.SetCreatedBy(QStringLiteral("estimator1"));
    rect.Reset();
    EXPECT_EQ(rect.GetDesc(), QLatin1String("North wall"));
    EXPECT_TRUE(rect.GetOwnID().isEmpty());
    EXPECT_TRUE(rect.GetVals().DwgID.isEmpty());
    EXPECT_TRUE(rect.GetVals().Guid.isEmpty());
    EXPECT_EQ(rect.GetVals().Page, 0);
    EXPECT_EQ(rect.GetVals().CreatedBy, QLatin1String("estimator2"));
    // Reset also detaches the annotation from its drawing.
    EXPECT_EQ(rect.GetDwg(), nullptr);
}

TEST(DoxKinds, ClonesCopyOnlyIntoTheSameKind)
{
    RTestDwg dwg;
    CSbvDoxTko tko(&dwg);
    tko.AddPt(1, 2, false);
    tko.SetID(QStringLiteral("5.3"));
    CSbvDoxView view(&dwg);
    view.View = QStringLiteral("1000;0;0");
    // A refused copy must leave the target as it was, so the view's text is checked afterwards.
    EXPECT_FALSE(tko.CloneInto(view));
    EXPECT_EQ(view.View, QLatin1String("1000;0;0"));
    std::unique_ptr<CSbvDox> copy = tko.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetOwnID(), QLatin1String("5.3"));
    // The clone keeps the ID and points to the same drawing, unlike an object after Reset.
    EXPECT_EQ(copy->GetDwg(), &dwg);
    EXPECT_TRUE(static_cast<CSbvDoxTko&>(*copy).IsSameAs(tko));
    CSbvDoxAnoRect rect;
    CSbvDoxAnoPSRect psRect;
    // Being annotations is not enough: a plain rectangle does not copy into an AnoPSRect, because
    // the exact kind has to match.
    EXPECT_FALSE(rect.CloneInto(psRect));
    CSbvDoxView other;
    EXPECT_TRUE(view.CloneInto(other));
    EXPECT_EQ(other.View, view.View);
    CSbvDoxView empty;
    EXPECT_TRUE(empty.IsEmpty());
}
