// The measurement list window on a project database: the project's measurements sorted with
// totals, the number commands and their limits, the CSV file of the selected cells (an
// unwritable one is said), and a bulk edit without measurements.
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DlgDoxListTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        CSbvProj proj;
        proj.Desc = QStringLiteral("Mall");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("doxlist"));
        ASSERT_EQ(Db().SetNewProjId(proj), 1);
        ASSERT_EQ(Db().AddProj(proj), 1);
        m_projId = proj.ProjID;
        m_folder = proj.Folder;
        CSbvDwgTag dwg;
        dwg.ProjID = m_projId;
        dwg.Desc = QStringLiteral("Ground Floor");
        dwg.DocFile = m_folder + QStringLiteral("/ground.tif");
        ASSERT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        m_dwgId = dwg.DocID;
    }
    void TearDown() override
    {
        delete dlg.data();
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    // An area measurement of side pixels at half a foot per pixel.
    QString AddArea(const QString& trace, const QString& desc, int side)
    {
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(m_dwgId);
        CRTrace t;
        t.SetDefaults();
        t.Desc = trace;
        t.DataTypes[0] = CRTrace::Area;
        tko.SetTrace(t, nullptr);
        tko.SetDesc(desc);
        tko.SetFactors(0.5, 0.5, 7);
        for (const POINT& p : {POINT{0, 0}, POINT{side, 0}, POINT{side, side}, POINT{0, side}})
            tko.AddPt(p.x, p.y, false);
        tko.Recalc(3);
        QString error;
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
        return tko.GetOwnID();
    }
    void Open()
    {
        dlg = new CDlgDoxList(nullptr);
        dlg->Open(m_projId);
        dlg->resize(900, 400);
        QTest::qWait(20);
        dlg->Refresh();
    }
    CRGuiGRecMgrDox& Recs() const { return *dlg->GetRecMgr(); }
    // Column kind of each shown row's cell.
    QStringList Column(int kind) const
    {
        QStringList out;
        for (int i = 0; i < Recs().GetRecordCount(); ++i)
            out << Recs().Rows().CellText(*Recs().GetShown(i), kind);
        return out;
    }
    // A cell range as a drag over the cells selects it.
    void Select(const RGridRange& range)
    {
        dlg->GetGrid()->m_bSelActive = 1;
        dlg->GetGrid()->SetSelectedRange(range);
    }
    QString SaveCsv(const QString& path)
    {
        vrnotest::AnswerFileDialog(path);
        EXPECT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSaveCsv));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QPointer<CDlgDoxList> dlg;
    QString m_projId;
    QString m_dwgId;
    QString m_folder;
};

}  // namespace

TEST_F(DlgDoxListTest, TheFirstOpeningSortsByTraceWithTotalsAndKeepsTheLayout)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Lobby \"A\""), 40);
    Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Measurement List"));
    // The stored layout starts sorted by trace with totals and separators.
    EXPECT_EQ(Column(RDoxCol::Trace), (QStringList{"Floor", "Floor", "Floor", "Wall", "Wall"}));
    EXPECT_EQ(Column(RDoxCol::Desc), (QStringList{"Hall", "Lobby \"A\"", "", "North", ""}));
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"100.00", "400.00", "500.00", "25.00", "25.00"}));
    EXPECT_EQ(Column(RDoxCol::Dwg), (QStringList{"Ground Floor", "Ground Floor", "", "Ground Floor", ""}));
    EXPECT_TRUE(dlg->GetAction(CDlgDoxList::CmdTotals)->isChecked());

    // Detail off leaves the totals; closing keeps the state for the next opening.
    ASSERT_TRUE(dlg->RunCommand(CDlgDoxList::CmdDetail));
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"500.00", "25.00"}));
    ASSERT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSeparators));
    delete dlg.data();
    QString stored;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(QStringLiteral("DlgDoxLst2/Gui/Root/Grid/RecMgr4"), stored));
    EXPECT_EQ(stored, QStringLiteral("2;1;0;32774"));
}

TEST_F(DlgDoxListTest, DecimalsStopAtNineAndAtZero)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    Open();
    for (int i = 0; i < 12; ++i)
        dlg->RunCommand(CDlgDoxList::CmdMoreDecimals);
    EXPECT_EQ(Recs().Rows().Decimals, 9);
    EXPECT_FALSE(dlg->GetAction(CDlgDoxList::CmdMoreDecimals)->isEnabled());
    EXPECT_TRUE(dlg->GetAction(CDlgDoxList::CmdFewerDecimals)->isEnabled());
    for (int i = 0; i < 12; ++i)
        dlg->RunCommand(CDlgDoxList::CmdFewerDecimals);
    EXPECT_EQ(Recs().Rows().Decimals, 0);
    EXPECT_FALSE(dlg->GetAction(CDlgDoxList::CmdFewerDecimals)->isEnabled());
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"25", "25"}));
}

TEST_F(DlgDoxListTest, TheSelectedCellsGoToACsvFileWithOrWithoutTheirHeadings)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Lobby \"A\""), 40);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 2000);
    Open();
    EXPECT_FALSE(dlg->IsCommandEnabled(CDlgDoxList::CmdSaveCsv)) << "no cells selected";
    // Description, Trace, Type and Quantity of every shown row.
    Select({0, 0, 3, Recs().GetRecordCount() - 1});
    ASSERT_TRUE(dlg->IsCommandEnabled(CDlgDoxList::CmdSaveCsv));
    const QString path = m_folder + QStringLiteral("/cells.csv");
    // A number with separators is a text; quotes in texts are doubled; equal keys keep the
    // database order.
    EXPECT_EQ(SaveCsv(path), QStringLiteral("\"Lobby \"\"A\"\"\",\"Floor\",\"Area\",400.00\r\n"
                                            "\"Hall\",\"Floor\",\"Area\",\"1,000,000.00\"\r\n"
                                            "\"\",\"Floor\",\"\",\"1,000,400.00\"\r\n"));
    dlg->GetGrid()->m_bCopyHeadings = 1;
    dlg->RunCommand(CDlgDoxList::CmdSeparators);
    EXPECT_EQ(SaveCsv(m_folder + QStringLiteral("/headed.csv")), QStringLiteral("\"Description\",\"Trace\",\"Type\",\"Quantity\"\r\n"
                                            "\"Lobby \"\"A\"\"\",\"Floor\",\"Area\",400.00\r\n"
                                            "\"Hall\",\"Floor\",\"Area\",1000000.00\r\n"
                                            "\"\",\"Floor\",\"\",1000400.00\r\n"));
}

TEST_F(DlgDoxListTest, ACsvFileThatCannotBeWrittenIsSaid)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    Open();
    Select({0, 0, 0, 0});
    RMsgBoxRecorder boxes;
    const QString path = m_folder + QStringLiteral("/missing/cells.csv");
    SaveCsv(path);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(path))});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DlgDoxListTest, ABulkEditWithoutMeasurementsSaysSo)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    Open();
    // Only the total row is selected.
    Select({0, 1, 2, 1});
    ASSERT_TRUE(Recs().GetShown(1)->IsTotal());
    RMsgBoxRecorder boxes;
    EXPECT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSetBrkdns));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There are no measurements in the selected area")});
}
