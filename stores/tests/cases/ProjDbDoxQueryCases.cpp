// The questions about single doxel rows, the trace setters, the assignments seen from the
// items, moving label links and the scale objects of a drawing's transfer stream.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/Trace.h"

namespace {

QString StoredTraceDesc(CSbvProjDBMgr& mgr, const QString& id)
{
    std::unique_ptr<CSbvDox> dox = mgr.LoadDox(id, 0, 0);
    return dox && dox->GetTrace() ? dox->GetTrace()->Desc : QStringLiteral("<none>");
}

}  // namespace

// One takeoff has its own description, the other has none but gets the trace "Wall". That pair is
// enough to tell where a shown description comes from and which takeoff a search by trace must
// find.
TEST_P(ProjDbTest, DoxelTypesDescriptionsAndTheFirstTakeoffOfATrace)
{
    AddProject(QStringLiteral("5"));
    std::unique_ptr<CSbvDoxTko> named = AddTestTko(*m_mgr, QStringLiteral("Roof"));
    std::unique_ptr<CSbvDoxTko> plain = AddTestTko(*m_mgr, QString());
    ASSERT_TRUE(named && plain);
    CRTrace wall;
    wall.SetDefaults();
    wall.Desc = QStringLiteral("Wall");
    QString error;
    ASSERT_EQ(m_mgr->SetDoxTrace(plain->GetOwnID(), wall, false, &error), 1) << qPrintable(error);

    QString text;
    bool tko = false;
    ASSERT_EQ(m_mgr->GetDoxType(named->GetOwnID(), text), 1);
    EXPECT_EQ(text, QLatin1String("Tko"));
    ASSERT_EQ(m_mgr->GetDoxDesc(named->GetOwnID(), text, &tko), 1);
    EXPECT_EQ(text, QLatin1String("Roof"));
    EXPECT_TRUE(tko);
    // Without a description of its own a takeoff is shown by its trace.
    ASSERT_EQ(m_mgr->GetDoxDesc(plain->GetOwnID(), text, &tko), 1);
    EXPECT_EQ(text, QLatin1String("Wall"));
    // An ID without a row gives 0, as opposed to an empty description.
    EXPECT_EQ(m_mgr->GetDoxDesc(QStringLiteral("5.999"), text), 0);

    QString found;
    ASSERT_EQ(m_mgr->FindTkoByTrace(QStringLiteral("5"), QStringLiteral("Wall"), &found), 1);
    EXPECT_EQ(found, plain->GetOwnID());
    // The search by trace minds the case, and it stays inside the project: 55 has no such takeoff
    // although its ID begins with 5.
    EXPECT_EQ(m_mgr->FindTkoByTrace(QStringLiteral("5"), QStringLiteral("wall")), 0);
    EXPECT_EQ(m_mgr->FindTkoByTrace(QStringLiteral("55"), QStringLiteral("Wall")), 0);

    CSbvDwgPgUseMap pages;
    m_mgr->CollectDoxPages(QStringLiteral("5"), pages);
    // Both takeoffs lie on drawing 5.1, so the map has one entry for the drawing and not one for
    // each takeoff.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.value(QStringLiteral("5.1"))->GetPage(0), 2);
    // The map holds plain pointers, which are released by this call and not by the map's own
    // destructor.
    FreeDwgPgUseMap(pages);
}

// Two takeoffs belong to item 5.60 and one of them has its trace frozen. Setting the item's trace
// must change the open one alone; setting it on the frozen one directly depends on the last
// argument.
TEST_P(ProjDbTest, ATraceGoesOnlyToMeasurementsThatTakeItAndAnItemPassesItToItsOwn)
{
    AddProject(QStringLiteral("5"));
    std::unique_ptr<CSbvDoxTko> open = AddTestTko(*m_mgr, QStringLiteral("A"));
    std::unique_ptr<CSbvDoxTko> frozen = AddTestTko(*m_mgr, QStringLiteral("B"));
    ASSERT_TRUE(open && frozen);
    frozen->SetTrFreeze(true);
    QString error;
    // The mark must be stored, because the setters below are given IDs and work on the stored
    // rows, not on this object.
    ASSERT_EQ(m_mgr->UpdateDox(*frozen, error), 1) << qPrintable(error);
    const QString before = StoredTraceDesc(*m_mgr, frozen->GetOwnID());
    for (const CSbvDoxTko* tko : {open.get(), frozen.get()})
        ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.60"), tko->GetOwnID(), QString(), -1), error), 1);

    CRTrace beam;
    beam.SetDefaults();
    beam.Desc = QStringLiteral("Beam");
    // The result counts the takeoffs changed, so the frozen one is not in it.
    EXPECT_EQ(m_mgr->SetItemDoxTraces(QStringLiteral("5.60"), beam), 1);
    EXPECT_EQ(StoredTraceDesc(*m_mgr, open->GetOwnID()), QLatin1String("Beam"));
    EXPECT_EQ(StoredTraceDesc(*m_mgr, frozen->GetOwnID()), before);
    // Not keeping frozen traces, the frozen one takes it too.
    EXPECT_EQ(m_mgr->SetDoxTrace(frozen->GetOwnID(), beam, false), 1);
    EXPECT_EQ(StoredTraceDesc(*m_mgr, frozen->GetOwnID()), QLatin1String("Beam"));
    EXPECT_EQ(m_mgr->SetDoxTrace(QStringLiteral("5.999"), beam, false), 0);

    // An annotation has no trace to set.
    CSbvDoxAnoText note(nullptr);
    note.SetDwgID(QStringLiteral("5.1"));
    // The order matters: the note needs its ID before it can be added, and && stops if none was
    // given.
    ASSERT_TRUE(m_mgr->NewDoxId(note) && m_mgr->AddDox(note, error));
    EXPECT_EQ(m_mgr->SetDoxTrace(note.GetOwnID(), beam, false), 0);
}

// Assignments join an item to a doxel. The test goes from items to their doxels, then marks the
// items that have some, with and without the items that contain them.
TEST_P(ProjDbTest, ItemsWithMeasurementsAreMarkedWithTheirAncestorsAndAnAssignmentRewritten)
{
    AddProject(QStringLiteral("5"));
    // 5.10 holds 5.11, which holds 5.12; 5.20 stands alone.
    for (const auto& [node, cont] : {std::pair{"5.10", "5"}, {"5.11", "5.10"}, {"5.12", "5.11"}, {"5.20", "5"}})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QString::fromLatin1(node)}, {"ContID", QString::fromLatin1(cont)}}), 0);
    QString error;
    for (const auto& [node, dox] : {std::pair{"5.12", "5.3"}, {"5.12", "5.4"}, {"5.20", "5.5"}})
        ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QString::fromLatin1(node), QString::fromLatin1(dox), QString(), -1), error), 1);
    // An assignment of project 55, which must not appear in the marks asked for project 5.
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("55.1"), QStringLiteral("55.2"), QString(), -1), error), 1);

    QStringList ids;
    m_mgr->ListItemDoxIds(QStringLiteral("5.12"), ids);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("5.3"), QStringLiteral("5.4")}));

    QMap<QString, int> items;
    m_mgr->MarkItemsWithDoxes(QStringLiteral("5"), items, false);
    EXPECT_EQ(items.keys(), (QStringList{QStringLiteral("5.12"), QStringLiteral("5.20")}));
    // Emptied, so that marks left from the first call cannot pass for results of the second.
    items.clear();
    // 5.11 and 5.10 have no doxel of their own and are marked because 5.12 lies below them. The
    // climb ends below the project: "5" itself is not a key.
    m_mgr->MarkItemsWithDoxes(QStringLiteral("5"), items, true);
    EXPECT_EQ(items.keys(), (QStringList{QStringLiteral("5.10"), QStringLiteral("5.11"), QStringLiteral("5.12"),
                                         QStringLiteral("5.20")}));

    // The item and the doxel together name the row to rewrite; the view is the value that changes.
    // Two assignments afterwards show that no row was added.
    CSbvDoxAsn asn(QStringLiteral("5.12"), QStringLiteral("5.3"), QStringLiteral("v2"), -1);
    ASSERT_EQ(m_mgr->UpdateDoxAsn(asn, error), 1) << qPrintable(error);
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    m_mgr->ListItemDoxAsns(QStringLiteral("5.12"), asns);
    ASSERT_EQ(asns.size(), 2u);
    EXPECT_EQ(asns[0]->View, QLatin1String("v2"));
    ASSERT_EQ(m_mgr->DeleteDoxAsn(asn.NodeID, asn.DoxelID, error), 1);
    // The row has just been deleted, so the update must report that and not add it again.
    EXPECT_EQ(m_mgr->UpdateDoxAsn(asn, error), 0);
    EXPECT_EQ(error, QLatin1String("Assignment has been deleted by another user"));
}

// Drawing 7.50 is in labels 7.1 and 7.2, and 7.60 is in 7.2. The first move meets a link that
// exists already, the second one cannot write, and each must leave no link half moved.
TEST_P(ProjDbTest, LabelLinksMoveToAnotherDrawingWholeOrNotAtAll)
{
    AddProject(QStringLiteral("7"));
    for (const auto& [label, dwg] : {std::pair{"7.1", "7.50"}, {"7.2", "7.50"}, {"7.2", "7.60"}})
        ASSERT_EQ(m_mgr->AddDwgLabelAsn(QString::fromLatin1(label), QString::fromLatin1(dwg)), 1);
    EXPECT_TRUE(m_mgr->IsDwgInLabel(QStringLiteral("7.50"), QStringLiteral("7.1")));
    EXPECT_FALSE(m_mgr->IsDwgInLabel(QStringLiteral("7.60"), QStringLiteral("7.1")));

    // 7.60 is in label 7.2 already: that link stays single.
    EXPECT_EQ(m_mgr->MoveDwgLabels(QStringLiteral("7.50"), QStringLiteral("7.60")), 2);
    EXPECT_FALSE(m_mgr->IsDwgInLabel(QStringLiteral("7.50"), QStringLiteral("7.1")));
    EXPECT_TRUE(m_mgr->IsDwgInLabel(QStringLiteral("7.60"), QStringLiteral("7.1")));
    QStringList dwgs;
    m_mgr->ListDwgsOfLabel(QStringLiteral("7.2"), dwgs);
    EXPECT_EQ(dwgs, QStringList{QStringLiteral("7.60")});

    // A link that cannot be made leaves the first drawing's links where they were.
    RefuseOps("DwgLabelAsn", {"INSERT"});
    // The failure is -1, which cannot be confused with 0 links moved. Both old links must still be
    // there, so none may be removed for good before the new ones are in.
    EXPECT_EQ(m_mgr->MoveDwgLabels(QStringLiteral("7.60"), QStringLiteral("7.70")), -1);
    EXPECT_TRUE(m_mgr->IsDwgInLabel(QStringLiteral("7.60"), QStringLiteral("7.1")));
    EXPECT_TRUE(m_mgr->IsDwgInLabel(QStringLiteral("7.60"), QStringLiteral("7.2")));
}

// Two detail scales are stored for one drawing and must be written as two separate objects under
// the given name.
TEST_P(ProjDbTest, ADrawingsScalesGoToItsStreamOneObjectEach)
{
    AddProject(QStringLiteral("5"));
    for (const char* desc : {"Detail A", "Detail B"}) {
        CRScaleDet scale;
        scale.SetDwgID(QStringLiteral("5.1"));
        scale.Desc = QString::fromLatin1(desc);
        // The ID is drawn for the drawing before the add, so the two scales do not share one.
        ASSERT_EQ(m_mgr->SetNewScaleId(QStringLiteral("5.1"), scale), 1);
        QString error;
        ASSERT_EQ(m_mgr->AddDetailScale(scale, error), 1) << qPrintable(error);
    }
    CRStrmStrOut out;
    m_mgr->WriteDwgScalesToStream(out, QStringLiteral("5.1"), QStringLiteral("Scale"));
    const QString text = QString::fromUtf8(out.GetBuffer());
    // Both spellings are counted, so a blank before the brace makes no difference; one object
    // cannot match both.
    EXPECT_EQ(text.count(QLatin1String("Scale{")) + text.count(QLatin1String("Scale {")), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Detail B")));
}
