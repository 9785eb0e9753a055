// What the drawing model tells the running program: a changed scale reaches the command panes,
// and a drawing read from a stream whose file is found nowhere brings up the import question.
#include "model/drawing/DwgHooks.h"
#include "model/drawing/SorbelDwg.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocImpErr.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/tests/ShellEnv.h"

#include <QLabel>
#include <QRadioButton>

namespace {

class DwgModelHooksTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        GetShellHooks().createCtrlPanel = [this](int pane, QWidget* parent) {
            auto panel = std::make_unique<RFakePanel>(parent, false);
            m_panels[pane] = panel.get();
            return panel;
        };
        CDlgDocImpErr::ResetRemembered();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        GetShellHooks().createCtrlPanel = nullptr;
        CDlgDocImpErr::ResetRemembered();
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Doc().GetDwg() && Doc().GetDwg()->GetID() == m_a; }));
    }
    // The stream of a drawing of the project whose file is neither where it was nor in the
    // project's folder.
    QByteArray LostDwgStream() const
    {
        CSorbelDwg lost;
        RDwgVals& vals = lost.Vals();
        vals.Desc = QStringLiteral("Z Lost Sheet");
        vals.File = QStringLiteral("/nowhere/Lost Sheet.tif");
        vals.RelPath = QStringLiteral("./Lost Sheet.tif");
        vals.Type = QStringLiteral(".tif");
        CRStrmStrOut out;
        out.BeginObject(QStringLiteral("Dwg"));
        lost.WriteProps(out, nullptr);
        out.EndObject();
        return out.GetBuffer();
    }
    // Reads the stream as a drawing of the project after answering the question with the choice.
    int ReadLost(int choice, QStringList& shown)
    {
        vrnotest::WhenModalShows([&shown, choice](QWidget* w) {
            auto* dialog = dynamic_cast<CDlgDocImpErr*>(w);
            ASSERT_NE(dialog, nullptr);
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                shown << label->text();
            dialog->GetChoiceButton(choice)->setChecked(true);
            dialog->accept();
        });
        CRStrmStrIn in(LostDwgStream());
        EXPECT_TRUE(in.Next());
        CSorbelDwg dwg;
        dwg.SetProjID(m_proj);
        return dwg.ReadProps(in, nullptr, m_projFolders.value(m_proj));
    }

    QString m_proj, m_a;
    RFakePanel* m_panels[CSbvCmdMgr::kPaneCount] = {};
};

TEST_F(DwgModelHooksTest, AChangedScaleOfTheOpenDrawingReachesEveryPane)
{
    Start();
    for (RFakePanel* panel : m_panels) {
        ASSERT_NE(panel, nullptr);
        panel->events.clear();
    }
    CRScale scale;
    scale.Unset = 0;
    scale.DwgDist = 0.25;
    scale.DwgUom = ScaleInch;
    scale.ActDist = 1;
    scale.ActUom = ScaleFoot;
    Doc().GetDwg()->SetPageScale(scale, -1);
    for (const RFakePanel* panel : m_panels)
        EXPECT_NE(std::find(panel->events.begin(), panel->events.end(), int(CSbvViewNotify::ScalesChanged)),
                  panel->events.end());
}

TEST_F(DwgModelHooksTest, ADrawingWhoseFileIsFoundNowhereAsksAndTheChoiceHolds)
{
    Start();
    QStringList shown;
    // "Skip this drawing": read, nothing stored.
    EXPECT_EQ(ReadLost(CDlgDocImpErr::SkipDrawing, shown), 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Z Lost Sheet"))) << qPrintable(shown.join('|'));
    EXPECT_TRUE(shown.contains(m_projFolders.value(m_proj))) << qPrintable(shown.join('|'));
    QStringList ids;
    CSbvProjDBMgr::Get()->ListProjDwgIdsWithFile(m_proj, ids);
    EXPECT_EQ(ids, QStringList({m_a}));
    // "Cancel the import": the reader fails.
    shown.clear();
    EXPECT_EQ(ReadLost(CDlgDocImpErr::CancelImport, shown), 0);
    EXPECT_FALSE(shown.isEmpty());
    // "Import anyway": stored with the paths as read.
    shown.clear();
    EXPECT_EQ(ReadLost(CDlgDocImpErr::ImportAnyway, shown), 1);
    ids.clear();
    CSbvProjDBMgr::Get()->ListProjDwgIdsWithFile(m_proj, ids);
    ASSERT_EQ(ids.size(), 2);
    CSorbelDwg stored;
    ASSERT_EQ(CSbvProjDBMgr::Get()->ReadDwg(ids.back(), stored), 1);
    EXPECT_EQ(stored.GetVals().File, QStringLiteral("/nowhere/Lost Sheet.tif"));
}

}  // namespace
