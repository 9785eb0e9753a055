// The standards database's bid-code and scale rows through the foundation's field bindings,
// and the standard bid-code list behind the bid-code check.
#include "standards/SbvStdsDBMgr.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/BidCode.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/Var.h"
#include "data/fields/BidCodeFlds.h"
#include "data/fields/ScaleFlds.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the scale and bid-code bindings, and the lookups built on them, against a real local
// database. Each test starts from emptied user settings and a newly opened standards database.
// AddRow takes a blank record from a table, lets the caller fill it through bound fields and adds
// it. The tests then look a row up by its key, which makes it the table's current row, and read
// that row through fields bound to the same table. The database, its session and the bid-code
// finder are shared by the whole process, so TearDown releases them before the next test.
class StdsBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh start on a local database in the data folder of the install key.
        FreeAppPrefs();
        // Drops the user's stored settings, so that preferences written by one test, such as the
        // bid-code ones below, do not reach the next.
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
        // The folder has to be set before the manager opens, because the database is made there.
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"),
                                                              vrnotest::MakeTempFolder(QStringLiteral("stds")))),
                  ERROR_SUCCESS);
        // The manager's database lives in this session, so the session starts before Open and ends
        // after Close.
        ASSERT_TRUE(InitCTreeSession());
        ASSERT_TRUE(CSbvStdsDBMgr::Get().Open());
    }
    void TearDown() override
    {
        // The finder is global and asks the manager, so it is taken out before the manager closes.
        // Clearing it does no harm in tests that never installed it.
        SetStdBidCodeFinder({});
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        FreeAppPrefs();
    }

    // Adds a new row that fill writes; fill answers 0 when every field was stored.
    static void AddRow(CSbvStdsDBMgr::Table table, const std::function<int(CRDataRec&, CRErrorSet&)>& fill)
    {
        CRDataSrc* t = CSbvStdsDBMgr::Get().GetTable(table);
        std::unique_ptr<CRDataRec> rec = t->NewRec();
        t->NewRecClear(*rec);
        CRErrorSet errors;
        // A failed assertion leaves only this helper. The calling test runs on, so a row that was
        // not added shows up again in its later checks.
        ASSERT_EQ(fill(*rec, errors), 0);
        ASSERT_EQ(t->Add(*rec), DataOk);
    }

    static void AddBidCode(const CRBidCode& code)
    {
        // Binding finds the fields in the table, so it has to succeed before WriteBidCode can
        // place anything in a record.
        CRBidCodeFlds flds;
        ASSERT_TRUE(flds.Bind(CSbvStdsDBMgr::Get().GetTable(CSbvStdsDBMgr::StdBidCodes)));
        AddRow(CSbvStdsDBMgr::StdBidCodes, [&](CRDataRec& rec, CRErrorSet& errors) {
            return flds.WriteBidCode(code, rec, errors);
        });
    }
};

}  // namespace

TEST_F(StdsBindingsTest, BidCodesAreFoundByTheirCode)
{
    AddBidCode(CRBidCode(QStringLiteral("03-100"), QStringLiteral("Concrete")));
    // This code is the first one plus a percent sign, the SQL wildcard for any text. A lookup that
    // used patterns would mix the two rows up.
    AddBidCode(CRBidCode(QStringLiteral("03-100%"), QStringLiteral("Odd")));
    CSbvStdsDBMgr& mgr = CSbvStdsDBMgr::Get();
    CRBidCode found;
    ASSERT_TRUE(mgr.FindBidCode(QStringLiteral("03-100"), found));
    EXPECT_EQ(found.Code, QStringLiteral("03-100"));
    EXPECT_EQ(found.Desc, QStringLiteral("Concrete"));
    EXPECT_FALSE(mgr.FindBidCode(QStringLiteral("03-10"), found)) << "the key is exact";
    // As a pattern, the two underscores would each stand for one character and match "03-100". As
    // a plain key they match nothing.
    EXPECT_FALSE(mgr.FindBidCode(QStringLiteral("03-1__"), found));
    ASSERT_TRUE(mgr.FindBidCode(QStringLiteral("03-100%"), found));
    EXPECT_EQ(found.Desc, QStringLiteral("Odd"));
}

TEST_F(StdsBindingsTest, TheBidCodeCheckAsksTheStandards)
{
    // With these values a code outside the standards is refused and typed letters are raised to
    // capitals. They are written before LoadBidCodePrefs, which takes them over for the check.
    GetAppPrefs()->WriteStr(RPref::BidCode_NonStdOK, QStringLiteral("0"));
    GetAppPrefs()->WriteStr(RPref::BidCode_Upcase, QStringLiteral("1"));
    LoadBidCodePrefs();
    AddBidCode(CRBidCode(QStringLiteral("A-1"), QStringLiteral("Site")));
    CSbvStdsDBMgr::InstallStdBidCodeFinder();
    QString code, message;
    // The typed " a-1" loses its blank and becomes "A-1" before the lookup, and the caller gets
    // that form back in code.
    EXPECT_TRUE(ValidateStdBidCode(QStringLiteral(" a-1"), code, message)) << qPrintable(message);
    EXPECT_EQ(code, QStringLiteral("A-1"));
    EXPECT_FALSE(ValidateStdBidCode(QStringLiteral("a-2"), code, message));
    // The message quotes the code in capitals, as it was looked up, not as it was typed.
    EXPECT_EQ(message, QStringLiteral("Bid code \"A-2\" isn't a standard bid code"));
}

TEST_F(StdsBindingsTest, ScalesRoundTripThroughTheirFields)
{
    CRDataSrc* table = CSbvStdsDBMgr::Get().GetTable(CSbvStdsDBMgr::StdScales);
    CRScaleFlds flds;
    ASSERT_TRUE(flds.Bind(table));
    CRScale quarter;
    quarter.Unset = 0;
    quarter.DwgDist = 0.25;
    quarter.DwgFrac = QStringLiteral("1/4");
    quarter.Desc = QStringLiteral("Quarter");
    CRScale metric = quarter;
    metric.Desc = QStringLiteral("Metric");
    metric.DwgUom = ScaleMm;
    metric.ActUom = ScaleMeter;
    metric.DwgDist = 1;
    metric.ActDist = 100;
    metric.DwgFrac.clear();
    CRScale nts;
    nts.SetNotToScale(1);
    nts.Desc = QStringLiteral("None");
    for (const CRScale& s : {quarter, metric, nts})
        AddRow(CSbvStdsDBMgr::StdScales, [&](CRDataRec& rec, CRErrorSet& errors) { return flds.WriteScale(s, rec, errors); });
    // Finding the row makes it the current one, and ReadScale takes its values from there.
    ASSERT_EQ(table->FindByKeyText(0, QStringLiteral("Metric"), FALSE), DataOk);
    CRScale back;
    flds.ReadScale(back);
    EXPECT_TRUE(back.Equals(metric));
    EXPECT_EQ(flds.GetDwgUom(), ScaleMm);
    QString desc;
    flds.GetDesc(desc);
    EXPECT_EQ(desc, QStringLiteral("Metric"));
    ASSERT_EQ(table->FindByKeyText(0, QStringLiteral("Quarter"), FALSE), DataOk);
    flds.ReadScale(back);
    // back still held the metric scale, so anything ReadScale left alone, such as millimetres or
    // the empty fraction, would show here.
    EXPECT_TRUE(back.Equals(quarter));
    EXPECT_EQ(back.GetText(), QStringLiteral("1/4 Inch = 1 Foot"));
    // Both lengths 0 read as not to scale.
    ASSERT_EQ(table->FindByKeyText(0, QStringLiteral("None"), FALSE), DataOk);
    flds.ReadScale(back);
    EXPECT_EQ(back.NotToScale, 1);
    EXPECT_EQ(back.GetText(), QStringLiteral("Not to Scale"));
}

TEST_F(StdsBindingsTest, AnUnknownStoredUnitLeavesTheUnit)
{
    CRDataSrc* table = CSbvStdsDBMgr::Get().GetTable(CSbvStdsDBMgr::StdScales);
    CRScaleFlds flds;
    ASSERT_TRUE(flds.Bind(table));
    // The row is written field by field because WriteScale takes its units from a CRScale, which
    // cannot hold a unit named "Furlong".
    AddRow(CSbvStdsDBMgr::StdScales, [table](CRDataRec& rec, CRErrorSet& errors) {
        auto set = [&](const char* name, const CRVar& v) {
            return rec.SetFieldValue(*table->FieldByName(QLatin1String(name)), v, errors);
        };
        CRVar text, number;
        text.SetStr(QStringLiteral("Furlong"));
        number.SetDouble(2);
        CRVar desc;
        desc.SetStr(QStringLiteral("Odd"));
        // The four results are added up, so AddRow's check for 0 covers all four writes.
        return set("Desc", desc) + set("DwgUom", text) + set("ActUom", text) + set("DwgDist", number);
    });
    ASSERT_EQ(table->FindByKeyText(0, QStringLiteral("Odd"), FALSE), DataOk);
    CRScale s;
    // Centimetres are not the default, so the checks can tell a unit left alone from one that was
    // reset. DwgUom stays at centimetres and ActUom at the foot it started with. GetDwgUom has no
    // earlier value to keep and answers inches.
    s.DwgUom = ScaleCm;
    flds.ReadScale(s);
    EXPECT_EQ(s.DwgUom, ScaleCm);
    EXPECT_EQ(s.ActUom, ScaleFoot);
    EXPECT_EQ(flds.GetDwgUom(), ScaleInch);
    EXPECT_EQ(s.Unset, 0);
    // The bid-code table lacks the scale fields, so Bind reports failure.
    CRScaleFlds missing;
    EXPECT_FALSE(missing.Bind(CSbvStdsDBMgr::Get().GetTable(CSbvStdsDBMgr::StdBidCodes)));
}
