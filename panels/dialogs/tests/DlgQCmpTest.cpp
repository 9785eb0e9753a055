// The quantity comparison: records summed per group and data type over stored projects (bid
// codes, traces, measurements without a bid code left out), the size adjustment and percent of
// the detail rows, and the bars of a cell for quantities above, below, equal to and far above
// the base, and for a group the base project lacks.
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/dialogs/DlgQCmp.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QTest>

#include <algorithm>

namespace {

constexpr COLORREF kGreen = RGB(128, 255, 128);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kSilver = RGB(192, 192, 192);

class QCmpDbTest : public ModelDbTest {
protected:
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    QString AddProj(const QString& desc, double size)
    {
        CSbvProj proj;
        proj.Desc = desc;
        proj.ProjSize = size;
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("qcmp"));
        EXPECT_EQ(Db().SetNewProjId(proj), 1);
        EXPECT_EQ(Db().AddProj(proj), 1);
        CSbvDwgTag dwg;
        dwg.ProjID = proj.ProjID;
        dwg.Desc = QStringLiteral("Plan");
        dwg.DocFile = proj.Folder + QStringLiteral("/plan.tif");
        EXPECT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        m_dwgs[proj.ProjID] = dwg.DocID;
        return proj.ProjID;
    }
    // A counted measurement of that many points on the project's drawing.
    void AddCount(const QString& projId, const QString& traceDesc, const QString& bidCode, int points)
    {
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = traceDesc;
        trace.BidCode = bidCode;
        trace.DataTypes[0] = CRTrace::Count;
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(m_dwgs[projId]);
        tko.SetTrace(trace, nullptr);
        for (int i = 0; i < points; ++i)
            tko.AddPt(10 * i, 5, false);
        tko.Recalc(1);
        QString error;
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
    }

    std::map<QString, QString> m_dwgs;
};

const CSbvQCmp* Find(const CSbvQCmpArray& records, const QString& group)
{
    const auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r->Group == group; });
    return it == records.end() ? nullptr : it->get();
}

bool NoBidCodeDesc(const QString&, QString&) { return false; }

}  // namespace

TEST_F(QCmpDbTest, MeasurementsAreSummedPerGroupAndDataTypeOverEveryProject)
{
    const QString base = AddProj(QStringLiteral("Base"), 1000);
    const QString other = AddProj(QStringLiteral("Other"), 2000);
    AddCount(base, QStringLiteral("Door"), QStringLiteral("D1"), 3);
    AddCount(base, QStringLiteral("Door"), QStringLiteral("D1"), 2);
    AddCount(base, QStringLiteral("Window"), QString(), 4);
    AddCount(other, QStringLiteral("Door"), QStringLiteral("D1"), 8);
    AddCount(other, QStringLiteral("Sink"), QStringLiteral("P7"), 6);

    auto descs = [](const QString& code, QString& desc) {
        desc = QStringLiteral("Plumbing");
        return code == QLatin1String("P7");
    };
    const CSbvQCmpArray byCode = BuildQCmpRecords(Db(), base, {other}, RQCmpSum::BidCodeTrace, descs);
    ASSERT_EQ(byCode.size(), 3u);
    // In the order of first appearance; a bid code group shows its standards description.
    EXPECT_EQ(byCode[0]->Group, QLatin1String("D1"));
    EXPECT_EQ(byCode[0]->Key, QLatin1String("D1|") + byCode[0]->DataType.toUpper());
    EXPECT_DOUBLE_EQ(byCode[0]->BaseTotal, 5);
    EXPECT_DOUBLE_EQ(byCode[0]->Totals[0], 8);
    EXPECT_EQ(byCode[0]->MaxIndex, 0);
    EXPECT_EQ(byCode[1]->Group, QLatin1String("Window"));
    const CSbvQCmp* sink = Find(byCode, QStringLiteral("P7-Plumbing"));
    ASSERT_NE(sink, nullptr);
    EXPECT_DOUBLE_EQ(sink->BaseTotal, 0);
    EXPECT_DOUBLE_EQ(sink->Totals[0], 6);

    // Bid codes only: the window without one is left out entirely.
    const CSbvQCmpArray codesOnly = BuildQCmpRecords(Db(), base, {other}, RQCmpSum::BidCodeOnly, NoBidCodeDesc);
    EXPECT_EQ(codesOnly.size(), 2u);
    EXPECT_EQ(Find(codesOnly, QStringLiteral("Window")), nullptr);
    // By trace the groups are the descriptions.
    const CSbvQCmpArray byTrace = BuildQCmpRecords(Db(), base, {other}, RQCmpSum::Trace, NoBidCodeDesc);
    EXPECT_NE(Find(byTrace, QStringLiteral("Door")), nullptr);
    EXPECT_NE(Find(byTrace, QStringLiteral("Sink")), nullptr);

    // The detail: the other project is twice the size, so its 8 count as 4 against 5.
    CRGuiGRecMgrQCmp records;
    CRGuiDSrcQCmp& dsrc = records.DSrc();
    dsrc.m_strBaseDesc = QStringLiteral("Base");
    dsrc.m_dBaseSize = 1000;
    dsrc.m_projects = {{other, QStringLiteral("Other"), 2000}, {QStringLiteral("9"), QStringLiteral("Unsized"), 0}};
    CSbvQCmp door = *byCode[0];
    door.Totals = {8, 7};
    const std::vector<QStringList> rows = CDlgQCmpDet::RowTexts(door, dsrc);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"Base", "1000", "5.00", "", ""}));
    EXPECT_EQ(rows[1], (QStringList{"Other", "2000", "8.00", "4.00", "80%"}));
    // A project of size 0 is not adjusted.
    EXPECT_EQ(rows[2], (QStringList{"Unsized", " 0", "7.00", "7.00", "140%"}));
    // Without a base quantity there is no percent.
    door.BaseTotal = 0;
    EXPECT_EQ(CDlgQCmpDet::RowTexts(door, dsrc)[1][4], QString());
}

TEST(QCmpBars, BarsShowHowFarEachProjectLiesFromTheBase)
{
    // A cell of 200 x 21 with two projects: bars 9 high at rows 1 and 11; centre 100; the 25 %
    // band from 75 to 125.
    const std::vector<RQCmpProj> projects{{"a", "A", 0}, {"b", "B", 0}};
    CSbvQCmp record;
    record.BaseTotal = 100;
    auto bars = [&](double a, double b) {
        record.Totals = {a, b};
        return LayoutQCmpBars(record, projects, 0, 25, 200, 21);
    };
    auto has = [](const std::vector<RQCmpBarPart>& parts, RECT r, COLORREF c) {
        return std::any_of(parts.begin(), parts.end(), [&](const RQCmpBarPart& p) {
            return p.color == c && p.rect.left == r.left && p.rect.top == r.top && p.rect.right == r.right &&
                   p.rect.bottom == r.bottom;
        });
    };
    // 40 % above: green to the band's edge, dark red beyond; 10 % below: green only.
    std::vector<RQCmpBarPart> parts = bars(140, 90);
    EXPECT_TRUE(has(parts, {101, 1, 125, 10}, kGreen));
    EXPECT_TRUE(has(parts, {125, 1, 141, 10}, kDarkRed));
    EXPECT_TRUE(has(parts, {90, 11, 100, 20}, kGreen));
    EXPECT_EQ(parts.size(), 3u);
    // Equal: the small centre mark; far above: to the right edge with the red mark.
    parts = bars(100, 400);
    EXPECT_TRUE(has(parts, {99, 1, 102, 10}, kGreen));
    EXPECT_TRUE(has(parts, {198, 11, 200, 20}, kRed));
    EXPECT_TRUE(has(parts, {125, 11, 198, 20}, kDarkRed));
    // Nothing in the compared project: the whole left half, dark red beyond the band.
    parts = bars(0, 100);
    EXPECT_TRUE(has(parts, {0, 1, 75, 10}, kDarkRed));
    EXPECT_TRUE(has(parts, {75, 1, 100, 10}, kGreen));

    // No base quantity: a silver cell, bars from the left scaled to the largest total.
    record.BaseTotal = 0;
    record.Totals = {30, 60};
    record.MaxIndex = 1;
    record.MaxTotal = 60;
    parts = LayoutQCmpBars(record, projects, 0, 25, 200, 21);
    EXPECT_TRUE(has(parts, {0, 0, 200, 21}, kSilver));
    EXPECT_TRUE(has(parts, {0, 1, 100, 10}, kDarkRed));
    EXPECT_TRUE(has(parts, {0, 11, 200, 20}, kDarkRed));
}
