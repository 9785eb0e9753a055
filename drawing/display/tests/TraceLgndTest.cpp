// The trace legend of a page: rows merged by trace and unit (or one per measurement), the page's
// options and place kept per page with the defaults of new pages, the box kept inside the page
// image and moved from where it was drawn, readable text when zoomed out, and the menu's choices.
#include "model/drawing/TraceLgndMgr.h"

#include "drawing/display/DwgPainter.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "model/drawing/tests/DwgTestStores.h"
#include "model/records/ProjPrefStore.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QPainter>

namespace {

// Checks a page's trace legend against an in-memory preference store. The fixture installs that
// store as the global one, resets the application's legend defaults and prepares a scaled page of
// 1000 × 800 pixels. A test then adds lines, may write the page's saved setting as text, and makes
// a legend, which takes its options and place when constructed. Rows come from BuildRows or from
// painting through DrawOn, which also settles the drawn size and place, so a test draws before
// asking for those. Moves and menu choices are checked by the text they write back.
class RPrefsOfTest : public RProjPrefStore {
public:
    bool IsOpen() const override { return true; }
    // Answers 1 and fills value when the key is there, even with empty text; answers 0 and leaves
    // value as it was when it is not.
    int GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser) override
    {
        const auto it = Prefs.find(Key(projId, key, perUser));
        if (it == Prefs.end())
            return 0;
        value = *it;
        return 1;
    }
    void SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser) override
    {
        Prefs[Key(projId, key, perUser)] = value;
    }
    // Answers the number of entries removed: 1 when the key was there, 0 when not.
    int DeleteProjPref(const QString& projId, const QString& key, bool perUser) override
    {
        return int(Prefs.remove(Key(projId, key, perUser)));
    }
    int GetProjPrefVersion(const QString&, const QString&, QString&, bool, QByteArray&) override { return 0; }
    // Versioned writes store nothing, so Prefs shows what came through SetProjPref or was put
    // there by a test.
    int SetProjPrefIfVersion(const QString&, const QString&, const QString&, bool, QByteArray&, QString&) override
    {
        return 0;
    }
    // Keeps the user's value of a key apart from the other one: project "7" and key "K" give
    // "7|user|K" or "7||K".
    static QString Key(const QString& projId, const QString& key, bool perUser)
    {
        return projId + (perUser ? QStringLiteral("|user|") : QStringLiteral("||")) + key;
    }
    // The current user's legend setting of page 0 of drawing "7.3".
    QString& Page0() { return Prefs[Key(QStringLiteral("7"), QStringLiteral("Dwg7.3.0/Legend"), true)]; }
    // Asks with contains, because Page0 goes through operator[] and inserts an empty entry merely
    // by being called.
    bool HasPage0() const { return Prefs.contains(Key(QStringLiteral("7"), QStringLiteral("Dwg7.3.0/Legend"), true)); }

    QMap<QString, QString> Prefs;
};

class TraceLgndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProjPrefStore(&prefs);
        // The application's preferences lie outside the fixture, so what one test writes could
        // reach the next unless it is reset here.
        CSbvPrefs* app = GetAppPrefs();
        // The first element spells out std::pair because the plain braced ones give the loop no
        // type to deduce.
        for (auto [name, value] : {std::pair{RPref::LegendDflt, 0}, {RPref::LegendFrame, 0}, {RPref::LegendTrans, 0},
                                   {RPref::LegendRead, 0}, {RPref::LegendDetail, 0}, {RPref::LegendQty, 1},
                                   {RPref::LegendDecimal, 1}})
            app->WriteInt(name, value);
        // Project "7", drawing "7.3" and page 0 together make the key that Page0 looks up.
        dwg.SetID(QStringLiteral("7.3"));
        dwg.SetImg(std::make_unique<RFakeImg>(1000, 800));
        CRScale scale;
        scale.Unset = 0;
        scale.ActUom = ScaleFoot;
        scale.PerPixelX = 0.1;
        scale.PerPixelY = 0.1;
        dwg.SetPageScale(scale, -1);
        view.SetDwg(&dwg);
    }
    // The store is a member of the fixture, so the global pointer to it is cleared before the
    // fixture goes.
    void TearDown() override { SetProjPrefStore(nullptr); }

    // A line of the trace, length pixels long, on the page.
    CSbvDoxTko& AddLine(const CRTrace& trace, int length, const QString& desc = {}, int page = 0)
    {
        auto tko = std::make_unique<CSbvDoxTko>();
        tko->SetTrace(trace, nullptr);
        tko->AddPt(100, 100, false);
        tko->AddPt(100 + length, 100, false);
        tko->SetPage(page);
        if (!desc.isEmpty())
            tko->SetDesc(desc);
        // Taken while tko still owns the measurement. The move leaves tko null but does not
        // relocate the object, so callers can go on changing it through the reference.
        CSbvDoxTko& added = *tko;
        dwg.AddDoxUpdated(std::move(tko));
        return added;
    }
    static CRTrace Trace(const QString& desc, COLORREF colour = 0xFF)
    {
        CRTrace trace = MakeTrace(CRTrace::Length);
        trace.Desc = desc;
        trace.LineColor = colour;
        return trace;
    }
    // Keeps the order of the rows, so comparing the list checks the sorting too.
    static QStringList Names(const CRTraceLgndMgr& legend)
    {
        QStringList names;
        for (const auto& row : legend.GetRows())
            names << row->Trace.Desc;
        return names;
    }
    // Draws the legend on a window of the page's size and answers the picture.
    QImage DrawOn(CRTraceLgndMgr& legend, int width = 1000, int height = 800)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // Gray is neither the legend's white nor its black, so a pixel beside the box can be told
        // from the legend.
        image.fill(Qt::gray);
        QPainter painter(&image);
        CRDwgPainter::DrawLegend(painter, legend, view);
        return image;
    }

    RPrefsOfTest prefs;
    CSorbelDwg dwg;
    // Given the address of dwg in SetUp, and declared after it so that it is destroyed first.
    CRDwgVwMap view;
};

}  // namespace

// The walls lines are added first yet come out last, so rows go by name and not by insertion. Per
// trace they sum to (100 + 200) / 200 = 1.5 feet; in detail they stay 0.5 and 1.0, and a row is
// named by its measurement's description.
TEST_F(TraceLgndTest, MeasurementsOfOneTraceAndUnitMakeOneRowWithTheSumAndDetailGivesARowEach)
{
    const CRTrace walls = Trace(QStringLiteral("walls"));
    AddLine(walls, 100, QStringLiteral("North wall"));
    AddLine(walls, 200, QStringLiteral("East wall"));
    AddLine(Trace(QStringLiteral("Curbs"), 0xFF00), 50, QStringLiteral("Curb"));
    // Neither another page's measurement nor a hidden one counts.
    AddLine(walls, 900, QStringLiteral("Upstairs"), 1);
    AddLine(walls, 700, QStringLiteral("Hidden")).SetVisible(0);

    struct Case {
        bool detail;
        QStringList names;
        std::vector<double> qtys;
    };
    // 200 pixels make a foot on this page.
    for (const Case& c : {Case{false, {"Curbs", "walls"}, {0.25, 1.5}},
                          Case{true, {"Curb", "East wall", "North wall"}, {0.25, 1.0, 0.5}}}) {
        SCOPED_TRACE(c.detail ? "detail" : "per trace");
        // Written before the legend is made: the page has no setting of its own, so the legend
        // takes this default.
        GetAppPrefs()->WriteInt(RPref::LegendDetail, c.detail ? 1 : 0);
        CRTraceLgndMgr legend(dwg);
        legend.BuildRows();
        // Stops here on a wrong row count, since the loop below indexes the rows by the expected
        // quantities.
        ASSERT_EQ(Names(legend), c.names);
        for (size_t i = 0; i < c.qtys.size(); ++i) {
            EXPECT_NEAR(legend.GetRows()[i]->Qty, c.qtys[i], 1e-4) << i;
            EXPECT_EQ(legend.GetRows()[i]->Uom, QLatin1String("Ft")) << i;
        }
    }
}

// Both lines have the same trace, so the unit alone parts the rows.
TEST_F(TraceLgndTest, OneTraceInTwoUnitsMakesTwoRowsAndARebuildFollowsANewMeasurement)
{
    const CRTrace walls = Trace(QStringLiteral("Walls"));
    AddLine(walls, 100);
    CRTraceLgndMgr legend(dwg);
    legend.BuildRows();
    ASSERT_EQ(legend.GetRows().size(), 1u);

    CSbvDoxTko& metric = AddLine(walls, 100);
    metric.SetFactors(0.03, 0.03, FindUomByKey(QStringLiteral("LMt")));
    metric.Recalc(1);
    // Rows stay as built until the drawing marks them.
    DrawOn(legend);
    EXPECT_EQ(legend.GetRows().size(), 1u);
    // Marked rows are rebuilt by the next drawing, hence DrawOn before they are counted again.
    legend.SetRebuild();
    DrawOn(legend);
    ASSERT_EQ(legend.GetRows().size(), 2u);
    EXPECT_NE(legend.GetRows()[0]->Uom, legend.GetRows()[1]->Uom);
}

// Defaults 1 to 4 run clockwise from the top left corner, and 0 shows no legend. The stored place
// is the page corner itself, (1000, 800) for default 3, and painting pulls the box back by its own
// size. Frame, quantity and transparency differ from SetUp's values, so a legend that ignored the
// defaults would fail.
TEST_F(TraceLgndTest, ANewPageShowsTheLegendInTheDefaultCornerWithTheDefaultOptions)
{
    struct Case {
        int dflt;
        POINT pos;
        // Flags rather than coordinates: 1 means the box ends at the far edge, 0 that it starts at
        // zero.
        POINT drawn;
    };
    AddLine(Trace(QStringLiteral("Walls")), 100);
    GetAppPrefs()->WriteInt(RPref::LegendFrame, 2);
    GetAppPrefs()->WriteInt(RPref::LegendQty, 0);
    GetAppPrefs()->WriteInt(RPref::LegendTrans, 1);
    EXPECT_FALSE(CRTraceLgndMgr::IsLegendShown(dwg.GetID(), 0));
    for (const Case& c : {Case{1, {0, 0}, {0, 0}}, Case{2, {1000, 0}, {1, 0}}, Case{3, {1000, 800}, {1, 1}},
                          Case{4, {0, 800}, {0, 1}}}) {
        SCOPED_TRACE(c.dflt);
        CRTraceLgndMgr::SetLegendDflt(c.dflt);
        EXPECT_TRUE(CRTraceLgndMgr::IsLegendShown(dwg.GetID(), 0));
        CRTraceLgndMgr legend(dwg);
        EXPECT_EQ(legend.GetStoredPos().x, c.pos.x);
        EXPECT_EQ(legend.GetStoredPos().y, c.pos.y);
        EXPECT_EQ(legend.GetFrame(), 2);
        EXPECT_FALSE(legend.GetQtyColumn());
        EXPECT_TRUE(legend.GetTransparent());
        DrawOn(legend);
        // Drawn inside the page at that corner.
        const SIZE size = legend.GetDrawnSize();
        ASSERT_GT(size.cx, 0);
        EXPECT_EQ(legend.GetCurPos().x, c.drawn.x ? 1000 - size.cx : 0);
        EXPECT_EQ(legend.GetCurPos().y, c.drawn.y ? 800 - size.cy : 0);
    }
}

// The text holds the shown flag, transparency, frame, x, y and four option flags, in that order.
// Fields missing at the end come from the application's defaults.
TEST_F(TraceLgndTest, ThePagesSettingKeepsTheOptionsAndPlaceAndAShortOneKeepsTheDefaults)
{
    {
        prefs.Page0() = QStringLiteral("1;1;1;120;90;1;1;0;0");
        CRTraceLgndMgr legend(dwg);
        EXPECT_TRUE(legend.GetTransparent());
        EXPECT_EQ(legend.GetFrame(), 1);
        EXPECT_EQ(legend.GetStoredPos().x, 120);
        EXPECT_EQ(legend.GetStoredPos().y, 90);
        EXPECT_TRUE(legend.GetReadable());
        EXPECT_TRUE(legend.GetDetail());
        EXPECT_FALSE(legend.GetQtyColumn());
        EXPECT_FALSE(legend.GetDecimals());
        // With the entry emptied first, the text found afterwards must have been written from the
        // legend's own fields.
        prefs.Page0().clear();
        legend.SaveSettings(true);
        EXPECT_EQ(prefs.Page0(), QLatin1String("1;1;1;120;90;1;1;0;0"));
    }
    // Hiding keeps the options; a page with only its flag takes the defaults for the rest.
    CRTraceLgndMgr::StoreLegendShown(dwg.GetID(), 0, false);
    EXPECT_EQ(prefs.Page0(), QLatin1String("0;1;1;120;90;1;1;0;0"));
    EXPECT_FALSE(CRTraceLgndMgr::IsLegendShown(dwg.GetID(), 0));
    // Default 3 would show the legend on a page without a setting, but the stored 0 outranks it.
    CRTraceLgndMgr::SetLegendDflt(3);
    EXPECT_FALSE(CRTraceLgndMgr::IsLegendShown(dwg.GetID(), 0)) << "the page's own choice holds";
    prefs.Prefs.clear();
    CRTraceLgndMgr::StoreLegendShown(dwg.GetID(), 0, true);
    EXPECT_EQ(prefs.Page0(), QLatin1String("1"));
    CRTraceLgndMgr legend(dwg);
    EXPECT_EQ(legend.GetStoredPos().x, 1000);
    EXPECT_EQ(legend.GetStoredPos().y, 800);
    EXPECT_TRUE(legend.GetQtyColumn());
    EXPECT_TRUE(legend.GetDecimals());
}

// Row i has its cell i * (h + 2 * v) + v below the top of the box: with h = 12 and v = 3, the cell
// of row 1 starts 18 + 3 = 21 pixels down.
TEST_F(TraceLgndTest, EachRowPaintsItsTracesSampleThroughThePaintingHooksInTheCellBeforeItsName)
{
    AddLine(Trace(QStringLiteral("Walls")), 100);
    AddLine(Trace(QStringLiteral("Curbs"), 0xFF00), 50);
    struct RCall {
        QString trace;
        RECT cell;
    };
    std::vector<RCall> calls;
    // The hooks are global, so the present set is copied to be put back later; starting from that
    // copy leaves the other hooks working.
    const RDwgPaintHooks kept = GetDwgPaintHooks();
    RDwgPaintHooks hooks = kept;
    hooks.drawTraceSample = [&calls](QPainter& dc, const CRTrace& trace, const RECT& cell) {
        calls.push_back({trace.Desc, cell});
        dc.fillRect(cell.left, cell.top, cell.Width(), cell.Height(), Qt::red);
    };
    SetDwgPaintHooks(std::move(hooks));
    CRTraceLgndMgr legend(dwg);
    const QImage image = DrawOn(legend);
    // Put back before the first ASSERT, which could end the test early with a global hook still
    // referring to the local calls.
    SetDwgPaintHooks(kept);

    ASSERT_EQ(calls.size(), 2u);
    const RECT box = legend.GetWndRect(view);
    const int h = legend.GetTextSize(view);
    int q = 0;
    int v = 0;
    CRTraceLgndMgr::GetPads(h, q, v);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].trace, legend.GetRows()[i]->Trace.Desc);
        const RECT& cell = calls[i].cell;
        EXPECT_EQ(cell.left, box.left + q);
        EXPECT_EQ(cell.top, box.top + int(i) * (h + 2 * v) + v);
        EXPECT_EQ(cell.Width(), 2 * h);
        EXPECT_EQ(cell.Height(), h);
        EXPECT_EQ(image.pixelColor(cell.left, cell.top), QColor(Qt::red));
    }
}

// The setting stops after the place, so the other options come from the defaults and show up as
// "0;0;1;1" once the move saves them.
TEST_F(TraceLgndTest, ALegendDraggedPartlyOffTheImageIsDrawnInsideAndTheNextDragStartsThere)
{
    AddLine(Trace(QStringLiteral("Walls")), 100);
    prefs.Page0() = QStringLiteral("1;0;1;950;-30");
    CRTraceLgndMgr legend(dwg);
    const QImage image = DrawOn(legend);
    const SIZE size = legend.GetDrawnSize();
    ASSERT_GT(size.cx, 0);
    // Keeps 900 - width above zero, so the move by -100 stays on the page.
    ASSERT_LT(size.cx, 900);
    EXPECT_EQ(legend.GetCurPos().x, 1000 - size.cx);
    EXPECT_EQ(legend.GetCurPos().y, 0);
    EXPECT_EQ(legend.GetStoredPos().x, 950) << "the stored place stays until a move";
    const RECT box = legend.GetWndRect(view);
    EXPECT_EQ(box.left, 1000 - size.cx);
    EXPECT_EQ(box.right, 1000);
    // White inside the border, black on it.
    EXPECT_EQ(image.pixelColor(box.left + 1, box.top + 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(box.left, box.top + 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(box.left - 1, box.top + 1), QColor(Qt::gray));

    // The move starts from the drawn place: (1000 - width, 0) plus (-100, 50) gives (900 - width,
    // 50). From the stored (950, -30) it would have given (850, 20).
    legend.MoveBy(-100, 50);
    EXPECT_EQ(legend.GetStoredPos().x, 900 - size.cx);
    EXPECT_EQ(legend.GetStoredPos().y, 50);
    EXPECT_EQ(prefs.Page0(), QStringLiteral("1;0;1;%1;50;0;0;1;1").arg(900 - size.cx));
}

// Eight points are 8 / 72 inch; at 96 pixels an inch that is 10.67, rounded to 11.
TEST_F(TraceLgndTest, AlwaysReadableKeepsEightPointTextWhenZoomedOutAndTheQuantityColumnWidens)
{
    AddLine(Trace(QStringLiteral("Walls")), 100);
    view.SetRatio(16.0);
    view.SetDeviceRes(96, 96);
    CRTraceLgndMgr legend(dwg);
    const int small = legend.GetTextSize(view);
    // The zoomed text has to be smaller than 11 pixels, or the readable option would have nothing
    // to enlarge.
    ASSERT_LT(small, 11);
    DrawOn(legend, 100, 100);
    const SIZE withQty = legend.GetDrawnSize();

    ASSERT_TRUE(legend.ApplyMenuChoice(102, nullptr));
    EXPECT_EQ(legend.GetTextSize(view), 11) << "8 points at 96 pixels an inch";
    DrawOn(legend, 100, 100);
    int q = 0;
    int v = 0;
    CRTraceLgndMgr::GetPads(11, q, v);
    // There is one row, so the height is one line of text with its padding above and below.
    EXPECT_EQ(legend.GetDrawnSize().cy, 11 + 2 * v);
    EXPECT_GT(legend.GetDrawnSize().cx, withQty.cx);

    ASSERT_TRUE(legend.ApplyMenuChoice(104, nullptr));
    // Read before the redraw, since the drawn size is that of the last painting.
    const SIZE readableWithQty = legend.GetDrawnSize();
    DrawOn(legend, 100, 100);
    EXPECT_LT(legend.GetDrawnSize().cx, readableWithQty.cx - 4 * q) << "no quantity and unit columns";
}

// ApplyMenuChoice answers whether the shown legend needs a repaint: true for its own options,
// false for the defaults of new pages and for the unknown id 999.
TEST_F(TraceLgndTest, MenuChoicesChangeTheShownLegendOrTheDefaultsOfNewPages)
{
    CRTraceLgndMgr legend(dwg);
    const std::vector<RDwgLegendMenuRow> rows = legend.GetMenuRows(true);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().text, QLatin1String("Hide Legend"));
    EXPECT_EQ(legend.GetMenuRows(false).front().id, 101);
    const auto sub = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == -1; });
    ASSERT_NE(sub, rows.end());
    EXPECT_EQ(sub->text, QLatin1String("New Drawing Legend"));
    EXPECT_TRUE(std::all_of(sub + 1, rows.end(), [](const auto& r) { return r.level == 1; }));

    struct Case {
        int id;
        bool repaint;
        const char* page;  // the page's setting after the choice; null: none written
    };
    // One legend runs through the cases, so the choices add up: 101 turns transparency on, 108
    // then sets frame 2, and 105 then clears the last flag.
    for (const Case& c : {Case{101, true, "1;1;0;0;0;0;0;1;1"}, Case{108, true, "1;1;2;0;0;0;0;1;1"},
                          Case{105, true, "1;1;2;0;0;0;0;1;0"}, Case{112, false, nullptr},
                          Case{114, false, nullptr}, Case{120, false, nullptr}, Case{999, false, nullptr}}) {
        SCOPED_TRACE(c.id);
        // With the store emptied, an entry found below was written by this very choice, and in
        // full.
        prefs.Prefs.clear();
        EXPECT_EQ(legend.ApplyMenuChoice(c.id, nullptr), c.repaint);
        // Asked before Page0, which would create the entry.
        EXPECT_EQ(prefs.HasPage0(), c.page != nullptr);
        if (c.page) {
            EXPECT_EQ(prefs.Page0(), QLatin1String(c.page));
        }
    }
    int value = -1;
    GetAppPrefs()->ReadInt(RPref::LegendDflt, value);
    EXPECT_EQ(value, 3);
    GetAppPrefs()->ReadInt(RPref::LegendTrans, value);
    EXPECT_EQ(value, 1);
    GetAppPrefs()->ReadInt(RPref::LegendFrame, value);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(legend.GetTransparent()) << "the defaults leave the shown legend alone";

    bool hide = false;
    // Hiding needs somewhere to put its answer. Given a pointer, it sets hide and saves the shown
    // flag as 0 with the other fields unchanged.
    EXPECT_FALSE(legend.ApplyMenuChoice(100, nullptr)) << "no hide answer asked";
    EXPECT_TRUE(legend.ApplyMenuChoice(100, &hide));
    EXPECT_TRUE(hide);
    EXPECT_EQ(prefs.Page0(), QLatin1String("0;1;2;0;0;0;0;1;0"));
}
