// Favourites: each kind out and back through its stream form, group counts and descriptions,
// the members-at-the-top-level rule, and storage per user in the project preferences.
#include "model/doxels/SbvFav.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

namespace {

// The properties are written without an object around them, so the text starts directly with
// Type(. ReadFav expects the same form.
QByteArray WriteFav(const CSbvFav& fav)
{
    CRStrmStrOut out;
    fav.Write(out);
    return out.GetBuffer();
}

// Hands back a favourite whatever the text held; tests of broken text look at what was left in it.
std::unique_ptr<CSbvFav> ReadFav(const QByteArray& text)
{
    CRStrmStrIn in(text);
    auto fav = std::make_unique<CSbvFav>();
    fav->Read(in);
    return fav;
}

// Goes down through the members in order. The count is asserted before the loop, so GetMember is
// not called past the end of the shorter list. The member flag and the trace are not compared
// here, so tests that depend on them check them separately.
void ExpectSame(const CSbvFav& a, const CSbvFav& b)
{
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetAnoKind(), b.GetAnoKind());
    EXPECT_EQ(a.GetAnoColor(), b.GetAnoColor());
    EXPECT_EQ(a.GetDragPt().x, b.GetDragPt().x);
    EXPECT_EQ(a.GetDragPt().y, b.GetDragPt().y);
    EXPECT_EQ(a.GetDesc(), b.GetDesc());
    EXPECT_EQ(a.GetGuid(), b.GetGuid());
    EXPECT_EQ(a.GetStrm(), b.GetStrm());
    ASSERT_EQ(a.GetMemberCount(), b.GetMemberCount());
    for (int i = 0; i < a.GetMemberCount(); ++i)
        ExpectSame(*a.GetMember(i), *b.GetMember(i));
}

// Detail scales are compared through the text they write, so a difference in something WriteStrm
// leaves out would not be noticed.
QByteArray ScaleText(const CRScaleDet& det)
{
    CRStrmStrOut out;
    det.WriteStrm(out);
    return out.GetBuffer();
}

// The trace is called Wall whatever the description is, so a favourite made from a takeoff without
// a description shows whether it falls back to the trace. The two points lie 100 apart on one
// horizontal line.
std::unique_ptr<CSbvDoxTko> MakeTko(const QString& desc, int x = 10, int y = 20)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace trace = MakeTrace(CRTrace::Length);
    trace.Desc = QStringLiteral("Wall");
    tko->SetTrace(trace, nullptr);
    tko->AddPt(x, y, false);
    tko->AddPt(x + 100, y, false);
    tko->SetDesc(desc);
    return tko;
}

std::unique_ptr<CSbvDoxAno> MakeCloud(const QString& desc)
{
    auto cloud = std::make_unique<CSbvDoxAnoCloud>();
    cloud->AddPoint(0, 0, false);
    cloud->AddPoint(50, 0, false);
    cloud->AddPoint(50, 40, false);
    cloud->SetLineColor(0x0000FF);
    cloud->SetDesc(desc);
    return cloud;
}

// A group of the doxels, as the panel makes one from several dropped measurements.
std::unique_ptr<CSbvFav> MakeGroup(std::initializer_list<const CSbvDox*> doxs)
{
    // The type has to be set before the first insert, because a favourite that is not a group
    // refuses members. Inserting at GetMemberCount appends, which keeps the order of the doxels.
    auto group = std::make_unique<CSbvFav>();
    group->SetType(CSbvFav::TypeGroup);
    for (const CSbvDox* dox : doxs) {
        auto member = std::make_unique<CSbvFav>();
        member->SetDoxel(*dox);
        member->SetMember(1);
        EXPECT_TRUE(group->InsertMember(group->GetMemberCount(), std::move(member)));
    }
    // Starts the group with the counted text as its description. While it matches the counts, it
    // is renewed as members come and go.
    group->SetDesc(group->GetCountDesc());
    return group;
}

}  // namespace

TEST(FavTest, DoxelCountsAreWordedWithPluralsAndAnAnd)
{
    // The rows cover singular and plural on both sides, a side with a count of zero, which is left
    // out together with the "and", and no doxels at all, which gives an empty text.
    const struct {
        int measurements;
        int annotations;
        const char* text;
    } cases[] = {
        {2, 1, "2 Measurements and 1 Annotation"},
        {1, 0, "1 Measurement"},
        {0, 3, "3 Annotations"},
        {1, 2, "1 Measurement and 2 Annotations"},
        {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDoxCounts(c.measurements, c.annotations), QLatin1String(c.text))
            << c.measurements << " " << c.annotations;
}

TEST(FavTest, AnnotationKindsHaveDisplayNames)
{
    const struct {
        std::unique_ptr<CSbvDoxAno> ano;
        const char* text;
    } cases[] = {
        {std::make_unique<CSbvDoxAnoText>(), "Text"},     {std::make_unique<CSbvDoxAnoLine>(), "Line"},
        {std::make_unique<CSbvDoxAnoRect>(), "Rectangle"}, {std::make_unique<CSbvDoxAnoOval>(), "Oval"},
        {std::make_unique<CSbvDoxAnoHLnk>(), "Hyperlink"}, {std::make_unique<CSbvDoxAnoScrb>(), "Freehand"},
        {std::make_unique<CSbvDoxAnoCloud>(), "Cloud"},   {std::make_unique<CSbvDoxAnoHiLt>(), "Highlight"},
        {std::make_unique<CSbvDoxAnoPSRect>(), "PS Rectangle"}, {std::make_unique<CSbvDoxAnoPSPoly>(), "PS Polygon"},
        {std::make_unique<CSbvDoxAnoDim>(), "Dimension"}, {std::make_unique<CSbvDoxAnoPoly>(), "Polyline"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ano->GetKindText(), QLatin1String(c.text));
}

TEST(FavTest, DoxelsWithoutDescriptionAreNamedByTheirKind)
{
    CSbvFav cloud;
    // The cloud is a temporary that is gone after this statement, so the favourite must hold
    // everything it needs itself and not refer to the doxel.
    cloud.SetDoxel(*MakeCloud({}));
    EXPECT_EQ(cloud.GetType(), CSbvFav::TypeAno);
    EXPECT_EQ(cloud.GetAnoKind(), CSbvDoxAno::KindCloud);
    EXPECT_EQ(cloud.GetAnoColor(), COLORREF(0x0000FF));
    EXPECT_EQ(cloud.GetDesc(), QLatin1String("Cloud Annotation"));
    EXPECT_FALSE(cloud.GetTrace());

    // A measurement without its own description shows its trace's.
    auto tko = MakeTko({});
    // The name is looked for in three steps: the takeoff's own description, then that of its
    // trace, here Wall, and last the plain word Measurement, which the untitled trace below brings
    // out.
    CSbvFav fromTrace;
    fromTrace.SetDoxel(*tko);
    EXPECT_EQ(fromTrace.GetDesc(), QLatin1String("Wall"));
    CRTrace untitled = MakeTrace(CRTrace::Length);
    tko->SetTrace(untitled, nullptr);
    CSbvFav plain;
    plain.SetDoxel(*tko);
    EXPECT_EQ(plain.GetType(), CSbvFav::TypeTko);
    // The kind is -1 for whatever is not an annotation, so it must not be used as an index without
    // a look at the type.
    EXPECT_EQ(plain.GetAnoKind(), -1);
    EXPECT_EQ(plain.GetDesc(), QLatin1String("Measurement"));
    ASSERT_TRUE(plain.GetTrace());
    EXPECT_TRUE(plain.GetTrace()->IsSame(untitled, true));
    EXPECT_FALSE(plain.GetGuid().isEmpty());
    // Each favourite gets an identity of its own when it is filled from a doxel.
    EXPECT_NE(plain.GetGuid(), cloud.GetGuid());
}

TEST(FavTest, EveryKindComesBackFromItsStreamForm)
{
    CRScaleDet det;
    det.ID = QStringLiteral("5.1.3");
    det.Desc = QStringLiteral("Stair");
    // Negative coordinates, here and in the drag point, check that signs survive the text form.
    det.Rect = {-50, -20, 50, 20};
    det.Scale.Unset = 0;
    det.Scale.PerPixelX = det.Scale.PerPixelY = 0.25;
    CSbvFav scale;
    scale.SetDetScale(det);
    scale.SetDragPt({-3, 7});
    EXPECT_EQ(scale.GetDesc(), QLatin1String("Detail Scale Stair"));

    CSbvFav ano;
    // The quotes in the description have to be escaped when written, or the string would end early
    // on reading.
    ano.SetDoxel(*MakeCloud(QStringLiteral("Revision \"B\"")));
    CSbvFav tko;
    tko.SetDoxel(*MakeTko(QStringLiteral("North wall")));
    auto m1 = MakeTko(QStringLiteral("East"));
    auto m2 = MakeTko(QStringLiteral("West"));
    auto a1 = MakeCloud({});
    std::unique_ptr<CSbvFav> group = MakeGroup({m1.get(), m2.get(), a1.get()});
    group->SetDragPt({12, 34});
    EXPECT_EQ(group->GetDesc(), QLatin1String("2 Measurements and 1 Annotation"));

    for (const CSbvFav* fav : {&scale, &ano, &tko, group.get()}) {
        const QByteArray text = WriteFav(*fav);
        std::unique_ptr<CSbvFav> back = ReadFav(text);
        ExpectSame(*fav, *back);
        // Writing the copy again catches written properties that ExpectSame does not look at.
        EXPECT_EQ(WriteFav(*back), text);
    }
    // The annotation's kind and colour are written only for annotations; a group carries its
    // members instead of a stream text.
    EXPECT_TRUE(WriteFav(ano).contains("AnoType(\"AnoCloud\")"));
    // The line colour 0x0000FF in decimal, which as a COLORREF is pure red.
    EXPECT_TRUE(WriteFav(ano).contains("CrAno(255)"));
    EXPECT_FALSE(WriteFav(tko).contains("AnoType"));
    const QByteArray groupText = WriteFav(*group);
    EXPECT_EQ(groupText.count("Mem{"), 3);
    EXPECT_EQ(groupText.count("Strm("), 3);
    // Only the part ahead of the first member is searched, since the three members each have a
    // stream text of their own.
    EXPECT_FALSE(groupText.left(groupText.indexOf("Mem{")).contains("Strm("));
    EXPECT_TRUE(groupText.startsWith("Type(\"MultDox\")"));

    std::unique_ptr<CSbvFav> groupBack = ReadFav(groupText);
    // ExpectSame leaves the member flag out, so it is checked here: 1 for what was read inside a
    // group and 0 for the group itself.
    for (const auto& member : groupBack->GetMembers())
        EXPECT_EQ(member->IsMember(), 1);
    EXPECT_EQ(groupBack->IsMember(), 0);
}

TEST(FavTest, OnlyMeasurementsTakeATraceFromTheirStreamText)
{
    CSbvFav tko;
    auto dox = MakeTko(QStringLiteral("Wall"));
    tko.SetDoxel(*dox);
    std::unique_ptr<CSbvFav> back = ReadFav(WriteFav(tko));
    // The trace has to be rebuilt from the doxel's stream text while reading, because the
    // comparison is with the trace of the original takeoff.
    ASSERT_TRUE(back->GetTrace());
    EXPECT_TRUE(back->GetTrace()->IsSame(*dox->GetTrace(), true));

    CSbvFav ano;
    ano.SetDoxel(*MakeCloud({}));
    EXPECT_FALSE(ReadFav(WriteFav(ano))->GetTrace());

    // The trace property is found whatever its case.
    std::unique_ptr<CSbvFav> lower =
        ReadFav("Type(\"DoxTko\") Strm(\"Type(\\\"Tko\\\") trace(\\\"\\\") \")");
    // The trace property in this text is lower case and empty; being present is enough for a trace
    // to be made.
    EXPECT_TRUE(lower->GetTrace());
}

TEST(FavTest, FavouritesMakeTheirObjectOnlyForTheirOwnType)
{
    CRScaleDet det;
    det.Desc = QStringLiteral("Roof");
    det.Rect = {0, 0, 30, 40};
    det.ID = QStringLiteral("5.1.9");
    det.Scale.Unset = 0;
    det.Scale.PerPixelX = det.Scale.PerPixelY = 0.5;
    CSbvFav scale;
    scale.SetDetScale(det);
    std::unique_ptr<CRScaleDet> made = scale.CreateDetScale();
    EXPECT_EQ(ScaleText(*made), ScaleText(det));
    EXPECT_FALSE(scale.CreateDoxel());

    auto m = MakeTko(QStringLiteral("A"));
    std::unique_ptr<CSbvFav> group = MakeGroup({m.get()});
    EXPECT_FALSE(group->CreateDoxel());
    // For the wrong type CreateDetScale still returns an object, one with default values, whereas
    // CreateDoxel returns null. A caller therefore has to check the type and cannot rely on a null
    // pointer for scales.
    EXPECT_EQ(ScaleText(*group->CreateDetScale()), ScaleText(CRScaleDet()));

    CSbvFav tko;
    tko.SetDoxel(*m);
    std::unique_ptr<CSbvDox> dox = tko.CreateDoxel();
    ASSERT_TRUE(dox);
    EXPECT_TRUE(static_cast<CSbvDoxTko&>(*dox).IsSameAs(*m));
    EXPECT_EQ(ScaleText(*tko.CreateDetScale()), ScaleText(CRScaleDet()));

    // A stream text that holds no doxel makes none.
    std::unique_ptr<CSbvFav> broken = ReadFav("Type(\"DoxAno\") Strm(\"Desc(\\\"x\\\")\")");
    // The type comes from its own property and stays, even though the stream text cannot be made
    // into a doxel. A favourite of a doxel type can thus still yield null.
    EXPECT_EQ(broken->GetType(), CSbvFav::TypeAno);
    EXPECT_FALSE(broken->CreateDoxel());
}

TEST(FavTest, UnknownKeywordsReadAsNoneAndTheRestStillReads)
{
    // Extra is an unknown property and Skip an unknown object. The Desc inside Skip must not be
    // taken for the favourite's own, and reading has to go on after its closing brace to reach
    // Outer and the drag point, written as x;y.
    std::unique_ptr<CSbvFav> fav =
        ReadFav("Type(\"\") AnoType(\"AnoBogus\") Extra(5) Skip{ Desc(\"inner\") } Desc(\"Outer\") PtDrag(\"4;5\")");
    EXPECT_EQ(fav->GetType(), CSbvFav::TypeNone);
    EXPECT_EQ(fav->GetAnoKind(), -1);
    EXPECT_EQ(fav->GetDesc(), QLatin1String("Outer"));
    EXPECT_EQ(fav->GetDragPt().x, 4);
    EXPECT_EQ(fav->GetDragPt().y, 5);
    // A favourite of no type is written with an empty keyword.
    EXPECT_TRUE(WriteFav(CSbvFav()).startsWith("Type(\"\")"));
}

TEST(FavTest, MembersAreReadAtTheTopLevelOnly)
{
    // A crafted member holding members of its own: the nested ones are passed over, however
    // deep, and the favourite's own properties after them still read.
    QByteArray nested;
    // Opens 2000 members inside one another, and the loop below closes the same number. The braces
    // must balance exactly, or the second real member would be read as part of the first and the
    // group would hold one instead of two.
    for (int i = 0; i < 2000; ++i)
        nested += "Mem{ Type(\"MultDox\") ";
    nested += "Desc(\"deep\")";
    for (int i = 0; i < 2000; ++i)
        nested += " }";
    const QByteArray text = "Type(\"MultDox\") Mem{ Type(\"DoxTko\") Desc(\"first\") " + nested
                            + " } Mem{ Type(\"DoxAno\") Desc(\"second\") } Desc(\"Group\")";
    std::unique_ptr<CSbvFav> fav = ReadFav(text);
    EXPECT_EQ(fav->GetDesc(), QLatin1String("Group"));
    ASSERT_EQ(fav->GetMemberCount(), 2);
    EXPECT_EQ(fav->GetMember(0)->GetDesc(), QLatin1String("first"));
    // The nested members were dropped and not raised to the level above, and their description
    // "deep" did not replace "first".
    EXPECT_EQ(fav->GetMember(0)->GetMemberCount(), 0);
    EXPECT_EQ(fav->GetMember(1)->GetDesc(), QLatin1String("second"));
}

TEST(FavTest, GroupDescriptionsFollowTheCountsUnlessTheUserNamedThem)
{
    auto m1 = MakeTko(QStringLiteral("A"));
    auto m2 = MakeTko(QStringLiteral("B"));
    auto a1 = MakeCloud({});
    std::unique_ptr<CSbvFav> group = MakeGroup({m1.get(), m2.get(), a1.get()});
    // Ownership passes to the caller, and the counted description drops at once from 2
    // measurements to 1.
    std::unique_ptr<CSbvFav> taken = group->TakeMember(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetDesc(), QLatin1String("A"));
    EXPECT_EQ(group->GetDesc(), QLatin1String("1 Measurement and 1 Annotation"));
    // After the removal two members are left, so index 2 is the end and appends. The order is now
    // B, the cloud, A.
    ASSERT_TRUE(group->InsertMember(2, std::move(taken)));
    EXPECT_EQ(group->GetDesc(), QLatin1String("2 Measurements and 1 Annotation"));
    EXPECT_EQ(group->GetMember(2)->GetDesc(), QLatin1String("A"));

    group->SetDesc(QStringLiteral("Typical bay"));
    // The description no longer equals the counted text, so removing a member leaves it as it is.
    group->DeleteMember(0);
    EXPECT_EQ(group->GetMemberCount(), 2);
    EXPECT_EQ(group->GetDesc(), QLatin1String("Typical bay"));

    // Out of range, not a group, or a group as a member: nothing changes.
    EXPECT_FALSE(group->TakeMember(group->GetMemberCount()));
    EXPECT_FALSE(group->TakeMember(-1));
    EXPECT_EQ(group->GetMemberCount(), 2);
    // With two members the last index that can be inserted at is 2, so 3 is refused and not moved
    // to the end.
    EXPECT_FALSE(group->InsertMember(3, std::make_unique<CSbvFav>()));
    // The index is valid here, so the refusal comes from the favourite being a group: groups do
    // not nest.
    EXPECT_FALSE(group->InsertMember(0, MakeGroup({m1.get()})));
    EXPECT_EQ(group->GetMemberCount(), 2);
    CSbvFav single;
    single.SetDoxel(*m1);
    EXPECT_FALSE(single.TakeMember(0));
    EXPECT_FALSE(single.InsertMember(0, std::make_unique<CSbvFav>()));
    EXPECT_TRUE(single.GetCountDesc().isEmpty());
}

TEST(FavTest, ClonesCopyEverythingAndReplaceTheTargetsMembers)
{
    auto m1 = MakeTko(QStringLiteral("A"));
    auto a1 = MakeCloud({});
    std::unique_ptr<CSbvFav> group = MakeGroup({m1.get(), a1.get()});
    group->SetDragPt({5, 6});
    std::unique_ptr<CSbvFav> copy = group->Clone();
    ExpectSame(*group, *copy);
    ASSERT_TRUE(copy->GetMember(0)->GetTrace());
    // The pointers must differ: the copy owns a trace of its own, so changing or deleting one
    // favourite leaves the other intact.
    EXPECT_NE(copy->GetMember(0)->GetTrace(), group->GetMember(0)->GetTrace());

    std::unique_ptr<CSbvFav> target = MakeGroup({a1.get(), a1.get(), a1.get()});
    CSbvFav tko;
    tko.SetDoxel(*m1);
    // The target starts as a group of three, so cloning a single takeoff into it has to clear the
    // members and not only overwrite the other fields.
    tko.Clone(*target);
    ExpectSame(tko, *target);
    EXPECT_EQ(target->GetMemberCount(), 0);
    ASSERT_TRUE(target->GetTrace());
    EXPECT_TRUE(target->GetTrace()->IsSame(*tko.GetTrace(), true));
}

// Favourites are kept as numbered project preferences of the current user, beginning with
// Favorite0. The tests go through SaveFavs and LoadFavs, and ask the manager directly where
// loading alone would not show what is stored.
class FavDbTest : public DoxDbTest {
protected:
    void SetUp() override
    {
        DoxDbTest::SetUp();
        // The user is set anew for every test, because one of them switches to another user along
        // the way.
        GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
    }

    static CSbvFavArray Favs(int count)
    {
        CSbvFavArray favs;
        for (int i = 0; i < count; ++i) {
            favs.push_back(std::make_unique<CSbvFav>());
            favs.back()->SetDoxel(*MakeTko(QStringLiteral("Fav %1").arg(i)));
        }
        return favs;
    }

    // Returns the descriptions in the order of loading, so one comparison checks the number, the
    // order and the content of the list.
    QStringList Loaded(const QString& projId)
    {
        CSbvFavArray favs;
        LoadFavs(projId, favs);
        QStringList descs;
        for (const auto& fav : favs)
            descs.push_back(fav->GetDesc());
        return descs;
    }

    // Asks for one numbered entry directly. LoadFavs stops at the first gap, so an entry left over
    // behind it would not be seen through Loaded.
    bool Stored(const QString& projId, int n)
    {
        QString text;
        return m_mgr->GetProjPref(projId, QString::asprintf("Favorite%d", n), text, true) == 1;
    }
};

TEST_P(FavDbTest, ShorterListsReplaceLongerOnesAndEachUserKeepsTheirOwn)
{
    const QString p = QStringLiteral("5");
    CSbvFavArray five = Favs(5);
    // A favourite without an identity gets one on saving, and it is written back into the caller's
    // array.
    five[2]->SetGuid({});
    SaveFavs(p, five);
    EXPECT_FALSE(five[2]->GetGuid().isEmpty());
    EXPECT_EQ(Loaded(p).size(), 5);

    CSbvFavArray three = Favs(3);
    three[0]->SetDesc(QStringLiteral("First"));
    // Three replace five, so the entries numbered 3 and 4 have to be deleted. If they stayed, they
    // would turn up again as the end of the list.
    SaveFavs(p, three);
    EXPECT_EQ(Loaded(p), (QStringList{QStringLiteral("First"), QStringLiteral("Fav 1"), QStringLiteral("Fav 2")}));
    for (int n : {3, 4})
        EXPECT_FALSE(Stored(p, n)) << n;
    // Nothing is stored project-wide, and another user sees none of them.
    EXPECT_EQ(m_mgr->SeekProjPref(p, QStringLiteral("amy"), QStringLiteral("Favorite0"), 0), 1);
    EXPECT_EQ(m_mgr->SeekProjPref(p, QString(), QStringLiteral("Favorite0"), 0), 0);
    GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("bob"));
    EXPECT_TRUE(Loaded(p).isEmpty());
    // The favourites of every project live under the empty project ID.
    SaveFavs({}, three);
    EXPECT_EQ(Loaded({}).size(), 3);
    // The two lists do not mix: bob has three favourites under the empty project ID and still none
    // in project 5.
    EXPECT_TRUE(Loaded(p).isEmpty());

    // Each favourite comes back whole.
    GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
    // Back as amy, whose list in project 5 must have outlived what bob saved in the meantime.
    CSbvFavArray back;
    LoadFavs(p, back);
    ASSERT_EQ(back.size(), 3u);
    ExpectSame(*three[1], *back[1]);
    DeleteFavs(back);
    EXPECT_TRUE(back.empty());
}

TEST_P(FavDbTest, LoadingStopsAtTheFirstMissingFavourite)
{
    const QString p = QStringLiteral("5");
    CSbvFavArray favs = Favs(3);
    SaveFavs(p, favs);
    // Takes the middle one of three. Favorite2 is still stored but no longer reached, so the
    // numbering has to stay without gaps for the whole list to load.
    ASSERT_EQ(m_mgr->DeleteProjPref(p, QStringLiteral("Favorite1"), true), 1);
    EXPECT_EQ(Loaded(p), QStringList{QStringLiteral("Fav 0")});
}

TEST_P(FavDbTest, StoredDoxelsBecomeAFavouriteOrAGroupMovedByTheTransform)
{
    QString error;
    // The ID is assigned before the row is added, and it is returned because the favourites below
    // are made from stored IDs and not from the objects.
    auto store = [&](CSbvDox& dox) {
        dox.SetDwgID(QStringLiteral("5.1"));
        EXPECT_EQ(m_mgr->NewDoxId(dox), 1);
        EXPECT_EQ(m_mgr->AddDox(dox, error), 1) << qPrintable(error);
        return dox.GetOwnID();
    };
    auto wall = MakeTko(QStringLiteral("Wall"), 100, 200);
    auto cloud = MakeCloud({});
    const QString wallId = store(*wall);
    const QString cloudId = store(*cloud);
    CRXlateList xlate;
    // The offset moves the wall's first point from (100, 200) to the origin, which the doxel made
    // from the favourite must show.
    AddXlateOffset(xlate, -100, -200);

    CSbvFav one;
    EXPECT_EQ(one.SetDoxelIds(wallId, xlate), 1);
    EXPECT_EQ(one.GetType(), CSbvFav::TypeTko);
    EXPECT_EQ(one.GetDesc(), QLatin1String("Wall"));
    std::unique_ptr<CSbvDox> made = one.CreateDoxel();
    ASSERT_TRUE(made);
    POINT first{};
    ASSERT_TRUE(made->GetPoint(0, first));
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);

    CSbvFav group;
    // Set before SetDoxelIds, which passes the drag point on to the members it makes.
    group.SetDragPt({7, 8});
    // The IDs are separated by semicolons. 5.999 names no doxel and is passed over, so the result
    // is the 2 that were found and not the 3 that were asked for.
    EXPECT_EQ(group.SetDoxelIds(wallId + QLatin1Char(';') + cloudId + QStringLiteral(";5.999"), xlate), 2);
    EXPECT_EQ(group.GetType(), CSbvFav::TypeGroup);
    EXPECT_EQ(group.GetDesc(), QLatin1String("1 Measurement and 1 Annotation"));
    EXPECT_TRUE(group.GetStrm().isEmpty());
    ASSERT_EQ(group.GetMemberCount(), 2);
    for (const auto& member : group.GetMembers()) {
        EXPECT_EQ(member->IsMember(), 1);
        EXPECT_EQ(member->GetDragPt().x, 7);
        EXPECT_EQ(member->GetDragPt().y, 8);
    }
    // The members keep the order of the IDs, so the cloud comes second.
    EXPECT_EQ(group.GetMember(1)->GetType(), CSbvFav::TypeAno);

    // IDs that name nothing leave the favourite as it was.
    EXPECT_EQ(one.SetDoxelIds(QStringLiteral("5.998;5.999"), xlate), 0);
    EXPECT_EQ(one.GetDesc(), QLatin1String("Wall"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FavDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
