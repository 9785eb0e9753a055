// Name-mapping rows with their exact messages, and the layer map of a streaming run filling
// itself from the standard layers (adding an unknown description once, never while writing).
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "foundation/StrmTxt.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "standards/SbvLayerMap.h"
#include "standards/SbvStdSec.h"

namespace {

// Checks name-mapping rows and the layer map on the database that StdsDbTest opens. An update of a
// mapping is given the row as it was read, and a difference from the stored row means that someone
// else changed it in between. The layer map works in both directions: SetTraceLayer and the
// finding calls go from a description to an ID, the writing calls from an ID to a description. Of
// these, only SetTraceLayer adds a layer here.
CVrnoNmMap Mapping(const char* desc)
{
    CVrnoNmMap map;
    map.Desc = QLatin1String(desc);
    map.FmlaName = QStringLiteral("Name & \"-\" & Page");
    map.FmlaFolder = QStringLiteral("Folder");
    map.AsnFile = AsnLoc;
    return map;
}

// Sorted, so that the comparisons do not depend on the order in which the layers are listed.
QStringList LayerDescs(CSbvStdsDBMgr& stds)
{
    CRLayerArray layers;
    stds.ListLayers(layers);
    QStringList descs;
    for (const auto& l : layers)
        descs << l->Desc;
    descs.sort();
    return descs;
}

}  // namespace

TEST_P(StdsDbTest, NameMappingsTakeNewIdsAndAreRewrittenAndDeletedWithTheirMessages)
{
    CVrnoNmMap plans = Mapping("Plans"), specs = Mapping("Specs");
    QString message;
    ASSERT_TRUE(m_stds.AddNmMap(plans, &message)) << qPrintable(message);
    ASSERT_TRUE(m_stds.AddNmMap(specs, &message)) << qPrintable(message);
    // AddNmMap writes the new ID into the mapping it was given, and the later calls rely on that.
    EXPECT_FALSE(plans.NmMapID.isEmpty());
    EXPECT_NE(plans.NmMapID, specs.NmMapID);

    CVrnoNmMapArray maps;
    m_stds.ListNmMaps(maps);
    ASSERT_EQ(maps.size(), 2u);
    CVrnoNmMap got;
    std::unique_ptr<CRDataRec> row;
    // row keeps the record as it was read, for UpdateNmMap to compare with the stored one.
    ASSERT_TRUE(m_stds.GetNmMap(specs.NmMapID, got, &row));
    EXPECT_TRUE(got.IsSame(specs));
    EXPECT_EQ(got.AsnFile, AsnLoc);
    EXPECT_FALSE(m_stds.GetNmMap(QStringLiteral("999"), got));

    got.AsnFile = AsnPrfx;
    got.FmlaDesc = QStringLiteral("Desc");
    // Nothing has changed since the read, so this update passes. row keeps the old content and is
    // out of date from here on.
    ASSERT_TRUE(m_stds.UpdateNmMap(got, row.get(), message)) << qPrintable(message);
    CVrnoNmMap again;
    ASSERT_TRUE(m_stds.GetNmMap(specs.NmMapID, again));
    EXPECT_EQ(again.AsnFile, AsnPrfx);
    EXPECT_EQ(again.FmlaDesc, QLatin1String("Desc"));
    // The earlier row no longer matches the stored one.
    got.AsnFile = AsnUser;
    EXPECT_FALSE(m_stds.UpdateNmMap(got, row.get(), message));
    EXPECT_EQ(message, QLatin1String("Name Mapping has been changed by another user"));

    ASSERT_TRUE(m_stds.DeleteNmMap(specs.NmMapID, message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.DeleteNmMap(specs.NmMapID, message));
    EXPECT_EQ(message, QLatin1String("Name Mapping already deleted"));
    // Without an earlier row there is nothing to compare, and the missing row is reported as
    // deleted.
    EXPECT_FALSE(m_stds.UpdateNmMap(got, nullptr, message));
    EXPECT_EQ(message, QLatin1String("Name Mapping has been deleted by another user"));
    m_stds.ListNmMaps(maps);
    // maps held two entries before this listing, so ListNmMaps replaces the content of the array
    // and does not append.
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->NmMapID, plans.NmMapID);
}

TEST_P(StdsDbTest, TheLayerMapAddsAnUnknownDescriptionOnceAndReusesItsId)
{
    CRLayer walls;
    walls.Desc = QStringLiteral("Walls");
    ASSERT_TRUE(m_stds.AddLayer(walls));

    CSbvLayerMap map;
    CRTrace first, second, known;
    // The first call adds the layer "Roof", the second gets the same ID from the map, and the
    // third finds the layer that was stored before the map existed.
    map.SetTraceLayer(QStringLiteral("Roof"), first);
    map.SetTraceLayer(QStringLiteral("Roof"), second);
    map.SetTraceLayer(QStringLiteral("Walls"), known);
    EXPECT_FALSE(first.LayerID.isEmpty());
    EXPECT_EQ(second.LayerID, first.LayerID);
    EXPECT_EQ(known.LayerID, walls.ID);
    // Exactly one "Roof" was added, although two traces asked for it.
    EXPECT_EQ(LayerDescs(m_stds), (QStringList{"Roof", "Walls"}));
    QString desc;
    ASSERT_TRUE(m_stds.GetLayerDesc(first.LayerID, desc));
    EXPECT_EQ(desc, QLatin1String("Roof"));

    // An empty description is no layer; the finding form never adds.
    QString id = QStringLiteral("kept");
    EXPECT_FALSE(map.GetIdByDesc(QString(), id));
    // A failed search leaves the caller's ID as it was.
    EXPECT_EQ(id, QLatin1String("kept"));
    // A new map knows nothing of the first one. It finds "Roof" because it fills itself from the
    // table, and the search for "Porch" adds no layer.
    CSbvLayerMap reader;
    EXPECT_FALSE(reader.FindIdByDesc(QStringLiteral("Porch"), &id));
    EXPECT_TRUE(reader.FindIdByDesc(QStringLiteral("Roof"), &id));
    EXPECT_EQ(id, first.LayerID);
    EXPECT_EQ(LayerDescs(m_stds), (QStringList{"Roof", "Walls"}));
}

TEST_P(StdsDbTest, TheLayerMapWritesDescriptionsOfKnownLayersOnly)
{
    CRLayer walls;
    walls.Desc = QStringLiteral("Walls");
    ASSERT_TRUE(m_stds.AddLayer(walls));
    CSbvLayerMap map;
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("T"));
    map.WriteLayer(walls.ID, out, QStringLiteral("Layer"));
    // No layer has this ID. Such an ID, an empty one and a null trace write nothing at all, not
    // even the field name, so the buffer below holds just two fields.
    map.WriteLayer(QStringLiteral("4040"), out, QStringLiteral("Unknown"));
    map.WriteLayer(QString(), out, QStringLiteral("Empty"));
    CRTrace trace;
    trace.LayerID = walls.ID;
    map.WriteTraceLayer(&trace, out, QStringLiteral("TrLayer"));
    map.WriteTraceLayer(nullptr, out, QStringLiteral("None"));
    out.EndObject();
    EXPECT_EQ(out.GetBuffer(), QByteArray("T{ Layer(\"Walls\") TrLayer(\"Walls\") } "));
    // A later read in the same run turns the map round.
    QString id;
    EXPECT_TRUE(map.FindIdByDesc(QStringLiteral("Walls"), &id));
    EXPECT_EQ(id, walls.ID);
}

TEST_P(StdsDbTest, ALayerThatCannotBeStoredStillEntersTheMapWithAnEmptyId)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("pw"));
    lock.SetFlag(CSbvStdSec::Layers, true);
    lock.UpdateOpen();
    lock.Save(true);
    // Plays another computer: the lock is dropped and the unlock erased, so that the next Get
    // loads it closed and layers cannot be added.
    CSbvStdSec::Free();
    GetAppPrefs()->WriteStr(RPref::MainWndLayout, QString());
    ASSERT_TRUE(CSbvStdSec::Get().IsProtected(CSbvStdSec::Layers));

    CSbvLayerMap map;
    CRTrace trace;
    // The old ID shows that the trace's layer is really overwritten with an empty one and not left
    // alone.
    trace.LayerID = QStringLiteral("old");
    map.SetTraceLayer(QStringLiteral("Roof"), trace);
    EXPECT_TRUE(trace.LayerID.isEmpty());
    EXPECT_TRUE(LayerDescs(m_stds).isEmpty());
    QString id = QStringLiteral("x");
    // The description counts as found although no layer was stored. A true answer is therefore no
    // proof of a layer, and the ID has to be checked as well.
    EXPECT_TRUE(map.FindIdByDesc(QStringLiteral("Roof"), &id));
    EXPECT_TRUE(id.isEmpty());
}
