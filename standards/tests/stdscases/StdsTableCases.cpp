// The standards operations by table: bid codes, layers with their visibility settings, scales
// in the order of the units setting, substitutions, and IDs shared with a second user.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "data/DBaseCtr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "standards/SbvLayerLists.h"

#include <QSet>

namespace {

// Runs the bid code, layer, scale and substitution operations of m_stds against a stored standards
// database, and draws IDs from it in turn with a second connection. The cases mostly follow one
// path: add rows, read them back by list or load, rewrite one against the row it was loaded with,
// then delete it twice to fix the message of the second try. Exact lists and counts are compared,
// so a case needs its tables to start empty. Codes reduces a list to its code strings so that
// content and order are checked together.
QStringList Codes(const CRBidCodeArray& codes)
{
    QStringList out;
    for (const auto& c : codes)
        out << c->Code;
    return out;
}

// Scales made here differ in description and drawing unit alone, so a difference in how they are
// listed can come from nothing else.
CRScale MakeScale(const QString& desc, int dwgUom)
{
    CRScale scale;
    scale.Unset = 0;
    scale.Desc = desc;
    scale.DwgUom = dwgUom;
    scale.DwgDist = 0.25;
    scale.ActDist = 1.0;
    return scale;
}

}  // namespace

TEST_P(StdsDbTest, BidCodesAreAddedFoundListedByPrefixRewrittenAndDeleted)
{
    // The codes go in unsorted, so the sorted list below cannot be mere insertion order. Codes
    // compare as text: A10 comes before A2 because '1' sorts before '2'.
    for (const char* code : {"A10", "A1", "B2", "A2"})
        ASSERT_TRUE(m_stds.AddBidCode(CRBidCode(QLatin1String(code), QStringLiteral("Desc ") + QLatin1String(code))));
    QString message;
    // A duplicate code is refused without a text, so a caller has to go by the return value and
    // not by the message.
    EXPECT_FALSE(m_stds.AddBidCode(CRBidCode(QStringLiteral("A1"), QStringLiteral("again")), &message));
    EXPECT_TRUE(message.isEmpty());
    CRBidCodeArray codes;
    m_stds.ListBidCodes(codes);
    EXPECT_EQ(Codes(codes), (QStringList{"A1", "A10", "A2", "B2"}));
    // The argument is a prefix and not a starting point: "A1" gives A1 and A10 but neither A2 nor
    // B2, which sort after it.
    m_stds.ListBidCodesFrom(QStringLiteral("A1"), codes);
    EXPECT_EQ(Codes(codes), (QStringList{"A1", "A10"}));
    // The prefix is case-sensitive, so "a" matches none of the three A codes. The array still
    // holds two entries from the call before and must come back emptied.
    m_stds.ListBidCodesFrom(QStringLiteral("a"), codes);
    EXPECT_TRUE(codes.empty());
    QString desc;
    ASSERT_TRUE(m_stds.GetBidCodeDesc(QStringLiteral("B2"), desc));
    EXPECT_EQ(desc, QLatin1String("Desc B2"));
    EXPECT_FALSE(m_stds.GetBidCodeDesc(QStringLiteral("Z9"), desc));

    CRBidCode code;
    std::unique_ptr<CRDataRec> row;
    ASSERT_TRUE(m_stds.GetBidCode(QStringLiteral("A2"), code, &row));
    code.Desc = QStringLiteral("Walls");
    ASSERT_TRUE(m_stds.UpdateBidCode(code, row.get(), message)) << qPrintable(message);
    code.Desc = QStringLiteral("Stale");
    // The first update stored "Walls", but row still holds the description as loaded, "Desc A2".
    // That mismatch is what marks the edit as outdated, so a second save needs a freshly loaded
    // row.
    EXPECT_FALSE(m_stds.UpdateBidCode(code, row.get(), message));
    EXPECT_EQ(message, QLatin1String("Bid code has been changed by another user"));
    ASSERT_TRUE(m_stds.GetBidCodeDesc(QStringLiteral("A2"), desc));
    EXPECT_EQ(desc, QLatin1String("Walls"));
    ASSERT_TRUE(m_stds.DeleteBidCode(QStringLiteral("A2"), message));
    EXPECT_FALSE(m_stds.DeleteBidCode(QStringLiteral("A2"), message));
    EXPECT_EQ(message, QLatin1String("Standard bid code \"A2\" already deleted"));
    // With no row to compare against, the update still has to notice that A2 is gone and must not
    // add it again.
    EXPECT_FALSE(m_stds.UpdateBidCode(code, nullptr, message));
    EXPECT_EQ(message, QLatin1String("Bid code has been deleted by another user"));
}

TEST_P(StdsDbTest, LayersTakeNewIdsAndTheirDefaultAndDrawingVisibility)
{
    CRLayer walls, doors;
    walls.Desc = QStringLiteral("Walls");
    doors.Desc = QStringLiteral("Doors");
    doors.Folder = QStringLiteral("Openings");
    QString message;
    ASSERT_TRUE(m_stds.AddLayer(walls, &message)) << qPrintable(message);
    ASSERT_TRUE(m_stds.AddLayer(doors, &message)) << qPrintable(message);
    // AddLayer writes the new ID back into the layer passed to it; the lookups below depend on
    // that.
    EXPECT_FALSE(walls.ID.isEmpty());
    EXPECT_NE(walls.ID, doors.ID);
    QString desc;
    ASSERT_TRUE(m_stds.GetLayerDesc(doors.ID, desc));
    EXPECT_EQ(desc, QLatin1String("Doors"));

    CRLayerArray layers;
    m_stds.ListLayers(layers);
    ASSERT_EQ(layers.size(), 2u);
    const QString empty;
    // No "LayerDflt": every layer is visible by default.
    EXPECT_EQ(m_stds.ListLayers(layers, &empty), 0);
    for (const auto& l : layers)
        EXPECT_TRUE(l->IsVisible());
    // This changes the array in memory only; SaveDefaultLayers stores it, and the next ListLayers
    // reads it back.
    FindLayerById(layers, doors.ID)->DfltVis = 0;
    SaveDefaultLayers(layers);
    // The drawing shows the doors although they are hidden by default, and an entry of an
    // unknown kind changes nothing.
    const QString docId = QStringLiteral("12.4");
    // The document ID "12.4" splits at the dot: project 12 holds the preference, and 4 goes into
    // the key Dwg4/Layers. Its value is a list of entries parted by semicolons, each a kind letter
    // followed by a layer ID.
    m_mgr->SetProjPref(QStringLiteral("12"), QStringLiteral("Dwg4/Layers"),
                       QStringLiteral("S") + doors.ID + QStringLiteral(";X") + walls.ID, true);
    // Two entries are stored but the result is 1, so the X entry adds nothing to it.
    EXPECT_EQ(m_stds.ListLayers(layers, &docId), 1);
    EXPECT_TRUE(FindLayerById(layers, doors.ID)->IsVisible());
    EXPECT_EQ(FindLayerById(layers, doors.ID)->DfltVis, 0);
    EXPECT_EQ(FindLayerById(layers, walls.ID)->DwgVis, CRLayer::AsDefault);
    FindLayerById(layers, walls.ID)->DwgVis = CRLayer::Hidden;
    // Walls is visible by default, so only its Hidden setting for this drawing can make IsVisible
    // false after the save and load.
    SaveDwgLayers(layers, docId);
    LoadDwgLayers(layers, docId);
    EXPECT_FALSE(FindLayerById(layers, walls.ID)->IsVisible());

    CRLayer edit;
    std::unique_ptr<CRDataRec> row;
    ASSERT_TRUE(m_stds.GetLayer(walls.ID, edit, &row));
    edit.Desc = QStringLiteral("Partitions");
    ASSERT_TRUE(m_stds.UpdateLayer(edit, row.get(), message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.UpdateLayer(edit, row.get(), message));
    EXPECT_EQ(message, QLatin1String("Layer has been changed by another user"));
    ASSERT_TRUE(m_stds.DeleteLayer(walls.ID, message));
    EXPECT_FALSE(m_stds.DeleteLayer(walls.ID, message));
    EXPECT_EQ(message, QStringLiteral("Standard layer \"%1\" already deleted").arg(walls.ID));
}

TEST_P(StdsDbTest, ScalesAreListedInTheOrderTheUnitsSettingAsks)
{
    QString message;
    ASSERT_TRUE(m_stds.AddStdScale(MakeScale(QStringLiteral("A quarter"), ScaleInch), message));
    ASSERT_TRUE(m_stds.AddStdScale(MakeScale(QStringLiteral("B feet"), ScaleFoot), message));
    ASSERT_TRUE(m_stds.AddStdScale(MakeScale(QStringLiteral("C metric"), ScaleMm), message));
    // The description alone decides what is a duplicate: this scale has another unit than the
    // stored "B feet" and is refused all the same.
    EXPECT_FALSE(m_stds.AddStdScale(MakeScale(QStringLiteral("B feet"), ScaleInch), message));
    EXPECT_EQ(message, QLatin1String("Standard scale \"B feet\" already defined"));
    // Names and units are paired so that each setting gives a different list. Setting 0 puts the
    // foot scale last (A, C, B), 1 leaves it out, 2 puts it first and 3 keeps it alone; 7 gives
    // plain description order.
    const struct {
        int setting;
        QStringList descs;
    } cases[] = {
        {0, {"A quarter", "C metric", "B feet"}},
        {1, {"A quarter", "C metric"}},
        {2, {"B feet", "A quarter", "C metric"}},
        {3, {"B feet"}},
        {7, {"A quarter", "B feet", "C metric"}},
    };
    for (const auto& c : cases) {
        // The setting takes effect at the next listing, without reopening the database. The loop
        // leaves it at 7, under which no scale is left out.
        GetAppPrefs()->WriteInt(RPref::ScaleUseImpMet, c.setting);
        QStringList descs;
        m_stds.ListStdScaleDescs(descs);
        EXPECT_EQ(descs, c.descs) << c.setting;
    }

    CRScale scale;
    std::unique_ptr<CRDataRec> row;
    ASSERT_TRUE(m_stds.LoadStdScale(QStringLiteral("A quarter"), scale, &row));
    EXPECT_DOUBLE_EQ(scale.DwgDist, 0.25);
    scale.Desc = QStringLiteral("A quarter inch");
    ASSERT_TRUE(m_stds.UpdateStdScale(scale, row.get(), message)) << qPrintable(message);
    // Scales are looked up by description, so after a rename the old name must miss and the new
    // one hit. The count of three below shows that no second row was added.
    EXPECT_FALSE(m_stds.SeekStdScale(QStringLiteral("A quarter"), FALSE));
    EXPECT_TRUE(m_stds.SeekStdScale(QStringLiteral("A quarter inch"), FALSE));
    CRScalePtrArray scales;
    m_stds.ListStdScales(scales);
    EXPECT_EQ(scales.size(), 3u);
    ASSERT_TRUE(m_stds.DeleteStdScale(QStringLiteral("C metric"), message));
    EXPECT_FALSE(m_stds.DeleteStdScale(QStringLiteral("C metric"), message));
    EXPECT_EQ(message, QLatin1String("Standard scale \"C metric\" already deleted"));
}

TEST_P(StdsDbTest, SubstitutionsTakeIdsAndGiveTheirMessages)
{
    CVrnoImpSubst a{QString(), QStringLiteral("FLR")};
    CVrnoImpSubst b{QString(), QStringLiteral("WALL")};
    ASSERT_TRUE(m_stds.AddSubst(a));
    ASSERT_TRUE(m_stds.AddSubst(b));
    // Both IDs started out empty, so they can differ only if AddSubst wrote new ones back.
    EXPECT_NE(a.ID, b.ID);
    CVrnoImpSubstArray substs;
    m_stds.ListSubsts(substs);
    ASSERT_EQ(substs.size(), 2u);
    QString message;
    ASSERT_TRUE(m_stds.DeleteSubst(a.ID, message));
    EXPECT_FALSE(m_stds.DeleteSubst(a.ID, message));
    EXPECT_EQ(message, QLatin1String("Substitution already deleted"));
    m_stds.ListSubsts(substs);
    ASSERT_EQ(substs.size(), 1u);
    EXPECT_EQ(substs[0].Text, QLatin1String("WALL"));
}

TEST_P(StdsDbTest, NewStandardsIdsStayDistinctBetweenTwoUsers)
{
    std::unique_ptr<CRDBaseCtr> other = OpenSecondUser();
    ASSERT_TRUE(other);
    QSet<QString> ids;
    // Taking turns would expose a counter kept privately by either user, since both would then
    // hand out the same number. The set drops duplicates, so ten rounds of two IDs must leave 20
    // entries.
    for (int i = 0; i < 10; ++i) {
        QString mine;
        ASSERT_TRUE(m_stds.NewStdId(mine));
        const QString theirs = NextIdOf(*other);
        ASSERT_FALSE(theirs.isEmpty());
        ids.insert(mine);
        ids.insert(theirs);
    }
    EXPECT_EQ(ids.size(), 20);
    // Numbering starts at 1 in a new database, and the two users together reach 20 after twenty
    // draws.
    EXPECT_TRUE(ids.contains(QStringLiteral("1")));
    EXPECT_TRUE(ids.contains(QStringLiteral("20")));
}
