// The standards transfer file over the standards database: an export imported into an empty
// database reads back equal, bad files are refused whole, items are matched against what is
// stored, and the editing lock keeps its kinds out of an import.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgStdsImpExp.h"
#include "standards/dialogs/StdsXfer.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include "guikit/GuiXTree.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

using Item = CSbvStdsXferItem;

// Fixture that fills a standards database, exports it to a transfer file and can then replace the
// database with an empty one, so that an import is judged only by what the file carried.
// FillStandards, Export and FreshStandards are called in that order by the round-trip and lock
// tests; the others write small files by hand or stay in the filled database. An ASSERT inside a
// void helper ends that helper only, and the test that called it carries on.
class StdsXferDbTest : public TraceDlgTest {
protected:
    // The breakdown manager goes before the base fixture, which frees the lock and then runs its
    // own base teardown.
    void TearDown() override
    {
        DestroyBrkdnMgr();
        TraceDlgTest::TearDown();
    }

    QString TempFile(const QString& name) const
    {
        return vrnotest::MakeTempFolder(QStringLiteral("tsx")) + QLatin1Char('/') + name;
    }
    static void WriteText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        // Opened without text mode, so each \n is written as it stands. The file closes when the
        // function returns, which puts the text on disk before an importer opens it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray ReadText(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty, so a later search in it finds nothing and
        // the checks on its contents fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The standards database of this case made again, empty, with the managers that cache it.
    void FreshStandards()
    {
        // The caching managers are dropped before the file is replaced. If they lived on, a lookup
        // after the import could find the old records and pass without the import having stored
        // anything.
        DestroyBrkdnMgr();
        FreePtSymLib();
        m_stds.Close();
        // SQLite keeps a write-ahead log and a shared-memory file beside the database. They must
        // go along with it and only after Close, because a log left behind belongs to the old
        // contents.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m_stdsPath + QString::fromLatin1(suffix));
        ASSERT_TRUE(m_stds.Open());
    }
    static CRTrace AreaTrace(const QString& desc)
    {
        // SetDefaults has to come first, since it would overwrite the fields set below. The tests
        // change single fields of this trace to make one that differs.
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = desc;
        trace.DataTypes[0] = CRTrace::Area;
        trace.FillStyle = CRTrace::FillSolid;
        trace.FillColor = 0x00FF00;
        return trace;
    }
    // One item of every kind the program keeps, and a trace that refers to the layer, the
    // symbol and the category.
    void FillStandards()
    {
        ASSERT_TRUE(m_stds.AddBidCode(CRBidCode(QStringLiteral("03-300"), QStringLiteral("Concrete"))));
        ASSERT_TRUE(m_stds.AddBidCode(CRBidCode(QStringLiteral("05-100"), QStringLiteral("Steel"))));
        // The layer, symbol and category are stored before the trace, because the trace refers to
        // them by the IDs they get here.
        const QString walls = AddStdLayer(QStringLiteral("Walls"));
        CRScale scale;
        scale.Unset = 0;
        scale.Desc = QStringLiteral("Quarter inch");
        scale.DwgDist = 0.25;
        QString message;
        ASSERT_TRUE(m_stds.AddStdScale(scale, message)) << qPrintable(message);
        CSbvPtSymbol symbol;
        QByteArray bits(CSbvPtSymbol::PictureBytes, char(0xFF));
        // One byte differs from the rest, so the picture is not a single flat value. The index
        // must stay below PictureBytes.
        bits[40] = 0x0F;
        symbol.SetBits(bits);
        symbol.Desc = QStringLiteral("Outlet");
        // The GUID is fixed because the import test looks the symbol up by it in the remade
        // database, where the ID may be another one. The category below has a fixed GUID for the
        // same reason.
        symbol.Guid = QStringLiteral("{6a0d1f00-0000-4000-8000-000000000001}");
        const CSbvPtSymbol* own = CSbvPtSymLib::Get().Add(symbol);
        ASSERT_NE(own, nullptr);
        CSbvBrkdnCat cat;
        cat.Desc = QStringLiteral("Level");
        cat.Guid = QStringLiteral("{6a0d1f00-0000-4000-8000-000000000002}");
        const CSbvBrkdnCat* storedCat = CSbvBrkdnMgr::Get().AddCat(cat);
        ASSERT_NE(storedCat, nullptr);
        for (const char* value : {"L1", "L2"}) {
            CSbvBrkdnDflt dflt(storedCat->ID, QString::fromLatin1(value), {});
            // Gives "Floor L1" for L1 and "Floor L2" for L2, so a tooltip that lands on the wrong
            // value shows up when they are read back.
            dflt.ToolTip = QStringLiteral("Floor ") + QString::fromLatin1(value);
            ASSERT_TRUE(m_stds.AddBrkdnDflt(dflt, message)) << qPrintable(message);
        }
        CRTrace trace = AreaTrace(QStringLiteral("Slab"));
        trace.LayerID = walls;
        trace.PtSymID = own->ID;
        trace.BidCode = QStringLiteral("03-300");
        // The bar separates folder levels: "Concrete|Slabs" is the folder Slabs inside the folder
        // Concrete, which the dialog test checks in the tree.
        trace.Folder = QStringLiteral("Concrete|Slabs");
        trace.SetBrkdnValue(storedCat->ID, QStringLiteral("L1"));
        ASSERT_TRUE(m_stds.AddStdTrace(trace, message)) << qPrintable(message);
        CVrnoNmMap map;
        map.Desc = QStringLiteral("Plans");
        map.FmlaName = QStringLiteral("Left(Name, 3)");
        ASSERT_TRUE(m_stds.AddNmMap(map));
        CVrnoImpSubst subst{{}, QStringLiteral("FLR=Floor")};
        ASSERT_TRUE(m_stds.AddSubst(subst));
        // This item lives in the preferences and not in the standards database, so FreshStandards
        // does not remove it. Tests that import afterwards must clear it themselves.
        GetAppPrefs()->WriteStr(QStringLiteral("DlgDoxLst/CCnfg0"), QStringLiteral("Mine;3,120,4,80"));
    }
    // Gathers everything exportable and selects all of it, so the file is a full copy. A failed
    // write is recorded without stopping, and the path is returned all the same.
    QString Export()
    {
        CSbvStdsXfer out;
        out.GatherExportItems();
        for (const auto& item : out.Items())
            item->selected = true;
        const QString path = TempFile(QStringLiteral("all.tsx"));
        EXPECT_TRUE(out.WriteTransferFile(path));
        return path;
    }
    // Names of the items of one kind, in the order the transfer holds them.
    static QStringList Names(const CSbvStdsXfer& xfer, int kind)
    {
        QStringList names;
        for (const auto& item : xfer.Items()) {
            if (item->kind == kind)
                names << item->name;
        }
        return names;
    }
    QStringList Substs()
    {
        CVrnoImpSubstArray substs;
        m_stds.ListSubsts(substs);
        QStringList texts;
        for (const CVrnoImpSubst& s : substs)
            texts << s.Text;
        return texts;
    }
};

}  // namespace

TEST_P(StdsXferDbTest, AnExportImportedIntoAnEmptyDatabaseReadsBackEqual)
{
    FillStandards();
    CRTrace before;
    // Read back from the database instead of kept from FillStandards, so the comparison further
    // down is between two stored traces.
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Slab"), before));
    const QString path = Export();
    const QByteArray text = ReadText(path);
    // The kinds in their order, sorted by name; the built-in symbols stay out.
    const qsizetype concrete = text.indexOf("\"Concrete\""), layer = text.indexOf("Layer {"),
                    symbol = text.indexOf("PtSymbol {"), brkdn = text.indexOf("Brkdn {"), scale = text.indexOf("Scale("),
                    trace = text.indexOf("TraceAll {"), nmMap = text.indexOf("NmMap {"), subst = text.indexOf("Subst {"),
                    misc = text.indexOf("MiscExp {");
    // Only the first position needs a check against zero. A missing later text has position -1,
    // which is less than the one before it and breaks the chain of comparisons.
    EXPECT_TRUE(concrete >= 0 && concrete < text.indexOf("\"Steel\"") && text.indexOf("\"Steel\"") < layer);
    EXPECT_TRUE(layer < symbol && symbol < brkdn && brkdn < scale && scale < trace && trace < nmMap && nmMap < subst &&
                subst < misc)
        << text.constData();
    for (const QString& guid : StandardSymbolGuids())
        EXPECT_FALSE(text.contains(guid.toUtf8())) << "a built-in symbol was exported";
    // "Trace(" opens the compact form, one quoted string, while the export writes "TraceAll {"
    // blocks. The importer reads the compact form too, as the mapped-layer test shows.
    EXPECT_FALSE(text.contains("Trace(")) << "traces go with all their properties";

    FreshStandards();
    // Without this the old value would still be there, and the check of the configuration below
    // would pass even if the import had skipped it.
    GetAppPrefs()->WriteStr(QStringLiteral("DlgDoxLst/CCnfg0"), QString());
    CSbvStdsXfer in;
    ASSERT_TRUE(in.ImportAll(path));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));

    EXPECT_EQ(StoredBidCodes(), QStringList({"03-300=Concrete", "05-100=Steel"}));
    CRLayerArray layers;
    m_stds.ListLayers(layers);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->Desc, QStringLiteral("Walls"));
    CRScale scaleBack;
    ASSERT_TRUE(m_stds.LoadStdScale(QStringLiteral("Quarter inch"), scaleBack));
    EXPECT_DOUBLE_EQ(scaleBack.DwgDist, 0.25);
    // Looked up by GUID, since the ID belongs to the database that assigned it.
    const CSbvPtSymbol* symbolBack = CSbvPtSymLib::Get().FindByGuid(QStringLiteral("{6a0d1f00-0000-4000-8000-000000000001}"));
    ASSERT_NE(symbolBack, nullptr);
    EXPECT_EQ(symbolBack->Desc, QStringLiteral("Outlet"));
    const CSbvBrkdnCat* catBack = CSbvBrkdnMgr::Get().FindCatByGuid(QStringLiteral("{6a0d1f00-0000-4000-8000-000000000002}"));
    ASSERT_NE(catBack, nullptr);
    EXPECT_EQ(catBack->Desc, QStringLiteral("Level"));
    CSbvBrkdnDfltPtrArray dflts;
    m_stds.ListBrkdnDflts(catBack->ID, dflts);
    QStringList dfltTexts;
    for (const auto& d : dflts)
        dfltTexts << d->Value + QLatin1Char('=') + d->ToolTip;
    EXPECT_EQ(dfltTexts, QStringList({"L1=Floor L1", "L2=Floor L2"}));

    // The trace points at the items as this database has them.
    CRTrace after;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Slab"), after));
    EXPECT_EQ(after.LayerID, layers[0]->ID);
    EXPECT_EQ(after.PtSymID, symbolBack->ID);
    QString level;
    EXPECT_TRUE(after.GetBrkdnValue(catBack->ID, level));
    EXPECT_EQ(level, QStringLiteral("L1"));
    // Takes the old trace and swaps in only the IDs that may change between databases; all other
    // properties compared must match. The breakdown values are cleared first because they are
    // keyed by the old category ID, and an entry left under it would make the traces differ.
    CRTrace expected(before);
    expected.LayerID = after.LayerID;
    expected.PtSymID = after.PtSymID;
    expected.BrkdnValues.clear();
    expected.SetBrkdnValue(catBack->ID, QStringLiteral("L1"));
    EXPECT_TRUE(expected.IsSame(after, true));

    CVrnoNmMapArray maps;
    m_stds.ListNmMaps(maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->FmlaName, QStringLiteral("Left(Name, 3)"));
    EXPECT_EQ(Substs(), QStringList{"FLR=Floor"});
    QString config;
    GetAppPrefs()->ReadStr(QStringLiteral("DlgDoxLst/CCnfg0"), config);
    EXPECT_EQ(config, QStringLiteral("Mine;3,120,4,80"));

    // A second run finds everything there: nothing is doubled.
    CSbvStdsXfer again;
    ASSERT_TRUE(again.ImportAll(path));
    EXPECT_EQ(Substs(), QStringList{"FLR=Floor"});
    EXPECT_EQ(StoredBidCodes().size(), 2);
    // The first run stored everything, so each item of the file must now be found in the database.
    for (const auto& item : again.Items())
        EXPECT_TRUE(item->present) << qPrintable(item->name);
}

TEST_P(StdsXferDbTest, AFileWithAnUnknownNameIsRefusedWholeWithItsPlace)
{
    const QString path = TempFile(QStringLiteral("bad.tsx"));
    WriteText(path, "BidCode {\n Code(\"A1\")\n Desc(\"First\")\n}\nBogus {\n Code(\"A2\")\n}\n");
    CSbvStdsXfer xfer;
    EXPECT_FALSE(xfer.ImportAll(path));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Invalid file contents at Line 5"));
    EXPECT_TRUE(StoredBidCodes().isEmpty()) << "nothing is imported";

    // Cleared so that the count of one below covers only the message about the missing file.
    boxes.Clear();
    EXPECT_FALSE(xfer.ReadTransferFile(TempFile(QStringLiteral("missing.tsx"))));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Unable to open file \"")));
}

TEST_P(StdsXferDbTest, APlainLayerPropertyImportsAsALayerOfThatDescription)
{
    const QString path = TempFile(QStringLiteral("layer.tsx"));
    // The layer is a single property without an ID, and the block after it must not make the
    // import fail, unlike the unknown name in the test above.
    WriteText(path, "Layer(\"Doors\")\nCvtAccubid {\n X(1)\n}\n");
    CSbvStdsXfer xfer;
    ASSERT_TRUE(xfer.ImportAll(path));
    EXPECT_EQ(Names(xfer, Item::Layer), QStringList{"Doors"});
    CRLayerArray layers;
    m_stds.ListLayers(layers);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->Desc, QStringLiteral("Doors"));
    // The file gave no ID, so this one was assigned while importing.
    EXPECT_FALSE(layers[0]->ID.isEmpty());
}

TEST_P(StdsXferDbTest, ATraceThatDiffersOnlyByAMappedLayerIdIsPresentAndEqual)
{
    const QString walls = AddStdLayer(QStringLiteral("Walls"));
    CRTrace stored = AreaTrace(QStringLiteral("Partition"));
    stored.LayerID = walls;
    QString message;
    ASSERT_TRUE(m_stds.AddStdTrace(stored, message));
    // Loaded again so the copies made from it hold what the database holds, and differ only where
    // the test changes them.
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Partition"), stored));
    CRTrace inFile(stored);
    // 777 is an ID that means something only inside the file. The Layer block ties it to "Walls",
    // and through that description it is mapped to the ID of the stored layer.
    inFile.LayerID = QStringLiteral("777");
    QString compact;
    inFile.ToStr(compact);
    QByteArray text = "Layer {\n ID(\"777\")\n Desc(\"Walls\")\n}\nTrace(" + CRStrmChrOut::QuoteStr(compact) + ")\n";
    CRTrace other(stored);
    // No stored trace has this description, so the item counts as not present, whatever its other
    // properties are.
    other.Desc = QStringLiteral("Other");
    other.LineWidth = 9;
    other.LineStyle = CRTrace::LineSolid;
    other.LayerID = QStringLiteral("777");
    other.ToStr(compact);
    text += "Trace(" + CRStrmChrOut::QuoteStr(compact) + ")\n";
    // Keeps the description "Partition" and changes the fill from 0x00FF00 to 0x0000FF, so it
    // matches a stored trace but differs from it.
    CRTrace changed(stored);
    changed.FillColor = 0x0000FF;
    changed.LayerID = QStringLiteral("777");
    changed.ToStr(compact);
    const QString path = TempFile(QStringLiteral("trace.tsx"));
    WriteText(path, text + "Trace(" + CRStrmChrOut::QuoteStr(compact) + ")\n");

    CSbvStdsXfer xfer;
    ASSERT_TRUE(xfer.ReadTransferFile(path));
    const CSbvStdsXferItems& items = xfer.Items();
    // Items follow the order of the file: the layer, the unchanged trace, the new one and the
    // recoloured one. The indexes below depend on this.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0]->present && !items[0]->differs) << "the layer of that description";

    EXPECT_TRUE(items[1]->present && !items[1]->differs) << "the same trace but for the mapped layer";
    EXPECT_FALSE(items[2]->present);
    EXPECT_TRUE(items[3]->present && items[3]->differs) << "another fill colour";

    // A new trace takes the stored layer's ID.
    items[2]->selected = true;
    items[3]->selected = true;
    EXPECT_TRUE(xfer.CheckTraceRefs()) << "its layer is there";
    // AddSelectedItems returns the names of items it skipped, so an empty list means both traces
    // went in.
    EXPECT_TRUE(xfer.AddSelectedItems(true).isEmpty());
    CRTrace added;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Other"), added));
    EXPECT_EQ(added.LayerID, walls);
    CRTrace replaced;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Partition"), replaced));
    // The stored trace took the new colour from the file but has the database's layer ID, not 777.
    EXPECT_EQ(replaced.FillColor, COLORREF(0x0000FF));
    EXPECT_EQ(replaced.LayerID, walls);
}

TEST_P(StdsXferDbTest, TheLockKeepsItsKindsAndItsSetupOutOfAnImportAndSaysWhatWasSkipped)
{
    FillStandards();
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::BidCodes, true);
    lock.Save(false);
    // The exporter may set the lock up: its setup goes into the file.
    lock.UpdateOpen();
    const QString path = Export();
    EXPECT_TRUE(ReadText(path).contains("\"StdSec\""));
    FreshStandards();
    GetAppPrefs()->WriteStr(QStringLiteral("DlgDoxLst/CCnfg0"), QString());
    // Drops the lock object that was opened for the export. The reference taken from it above must
    // not be used from here on.
    CSbvStdSec::Free();
    CSbvStdSec& closed = CSbvStdSec::Get();
    closed.SetPassword(QStringLiteral("other"));
    closed.SetFlag(CSbvStdSec::BidCodes, true);
    closed.Save(false);
    // UpdateOpen is not called on this lock, so it still protects bid codes, which the import has
    // to respect.
    ASSERT_TRUE(closed.IsProtected(CSbvStdSec::BidCodes));
    const QString setupBefore = closed.BuildSetupText();

    CSbvStdsXfer xfer;
    // Reading and adding are done separately here, because the list of skipped items comes from
    // AddSelectedItems.
    ASSERT_TRUE(xfer.ReadTransferFile(path));
    for (const auto& item : xfer.Items())
        item->selected = true;
    const QStringList skipped = xfer.AddSelectedItems(true);
    // Each entry is the name of the kind followed by the quoted item name. Layers, scales and
    // traces are missing from the list because only bid codes are locked, along with the lock's
    // own setup.
    EXPECT_EQ(skipped, QStringList({"Bid Codes \"Concrete\"", "Bid Codes \"Steel\"",
                                    "Miscellaneous \"Standards Security Setup\""}));
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_TRUE(boxes.Texts().back().startsWith(QStringLiteral("These standards are protected")))
        << qPrintable(boxes.Texts().join('|'));
    EXPECT_TRUE(StoredBidCodes().isEmpty());
    EXPECT_EQ(CSbvStdSec::Get().BuildSetupText(), setupBefore) << "the lock's own setup stays";
    CRLayerArray layers;
    m_stds.ListLayers(layers);
    EXPECT_EQ(layers.size(), 1u) << "unprotected kinds are imported";
}

TEST_P(StdsXferDbTest, TheDialogShowsTracesInTheirFoldersAndAsksAboutAnUnselectedLayer)
{
    FillStandards();
    CRTrace second = AreaTrace(QStringLiteral("Footing"));
    // Shares the top folder with "Slab" but has its own subfolder, so the tree must merge the
    // first level and split the second.
    second.Folder = QStringLiteral("Concrete|Footings");
    QString message;
    ASSERT_TRUE(m_stds.AddStdTrace(second, message));
    CDlgStdsImpExp dlg;
    dlg.SetMode(CDlgStdsImpExp::ModeExport);
    dlg.Xfer().GatherExportItems();
    ASSERT_TRUE(ShowActive(&dlg));
    // Items in collapsed folders have no visible rectangle, and the click further down needs one.
    dlg.GetTree()->expandAll();
    Shot(&dlg, QStringLiteral("stds-export.png"));
    const CSbvStdsXferItems& items = dlg.Xfer().Items();
    int slab = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[size_t(i)]->name == QStringLiteral("Slab"))
            slab = i;
    }
    ASSERT_GE(slab, 0);
    // TreeItemOf takes the index of an item in the transfer's list, which is why the loop looks
    // for the position and not the item.
    QTreeWidgetItem* slabItem = dlg.TreeItemOf(slab);
    ASSERT_NE(slabItem, nullptr);
    ASSERT_NE(slabItem->parent(), nullptr);
    EXPECT_EQ(slabItem->parent()->text(0), QStringLiteral("Slabs"));
    ASSERT_NE(slabItem->parent()->parent(), nullptr);
    EXPECT_EQ(slabItem->parent()->parent()->text(0), QStringLiteral("Concrete"));
    EXPECT_EQ(slabItem->parent()->parent()->childCount(), 2) << "one folder Concrete holds Footings and Slabs";
    EXPECT_EQ(slabItem->parent()->parent()->child(0)->text(0), QStringLiteral("Footings"));

    // The trace's check box, as the user clicks it; its layer is not checked.
    QTreeWidget* tree = dlg.GetTree();
    const QRect r = tree->visualItemRect(slabItem);
    // Clicks 8 pixels in from the left edge of the item, where its check box is drawn; the next
    // line confirms that the box was hit.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    EXPECT_EQ(slabItem->checkState(0), Qt::Checked);
    // Queued before OK is clicked, because the question comes up during that click.
    boxes.QueueAnswer(IDCANCEL);
    dlg.setResult(QDialog::Rejected);
    QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Trace \"Slab\" uses layer \"Walls\"\nBut that layer is currently not "
                                               "selected.\n\nDo you want to select it"));
    EXPECT_TRUE(dlg.isVisible()) << "Cancel keeps the dialog open";
    dlg.reject();
}

TEST_P(StdsXferDbTest, AnImportWhereEverythingIsThereOffersNothingToSelect)
{
    FillStandards();
    const QString path = Export();
    CDlgStdsImpExp dlg;
    dlg.SetMode(CDlgStdsImpExp::ModeImport);
    ASSERT_TRUE(dlg.Xfer().ReadTransferFile(path));
    ASSERT_TRUE(ShowActive(&dlg));
    for (int i = 0; i < int(dlg.Xfer().Items().size()); ++i) {
        const CSbvStdsXferItem& item = *dlg.Xfer().Items()[size_t(i)];
        EXPECT_TRUE(item.present && !item.differs) << qPrintable(item.name);
        // An item that is stored and equal gets the Fixed image in place of a check box state,
        // since importing it would change nothing.
        EXPECT_EQ(dlg.GetTree()->GetItemImage(dlg.TreeItemOf(i)), CRXTreeSel::Fixed) << qPrintable(item.name);
    }
    dlg.GetTree()->expandAll();
    Shot(&dlg, QStringLiteral("stds-import-same.png"));
    QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The whole list is compared, so this also proves that reading the file and showing the dialog
    // raised no message.
    EXPECT_EQ(boxes.Texts(), QStringList{"You haven't selected any standards to import.\nClick directly on folder icons "
                                         "to select their contents.\nOr open the folders and select individual items."});
    EXPECT_TRUE(dlg.isVisible());
    dlg.reject();
}

// Runs every TEST_P case of the fixture once, on SQLite. Another engine would be added to Values,
// with ProjDbEngineName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Sqlite, StdsXferDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
