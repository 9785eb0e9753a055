// The command manager: its variant by the setting, the default layout of bars and panes, the
// drop-down sizes and its temporary files.
#include "data/DBaseCtr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/ui/RibbonBar.h"
#include "shell/BarIfc.h"
#include "shell/CmdMgrBar.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/SbvRibbonBar.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>

#include <sys/stat.h>

namespace {

class CmdMgrTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The frame is destroyed before the manager whose bars and panes it shows.
        m_frame.reset();
        CSbvCmdMgr::Delete();
        ShellTest::TearDown();
    }
    // The settings as the program reads them at its start.
    void Restart(bool ribbon)
    {
        // The setting is written and the loaded preferences are dropped before the frame is made,
        // so the choice of variant rests on the value read back from storage, not on one held in
        // memory.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, ribbon ? 1 : 0);
        FreeAppPrefs();
        m_frame = std::make_unique<CMainFrame>(&m_recorder);
        ASSERT_TRUE(m_frame->Create());
        m_frame->show();
    }

    RCmdRecorder m_recorder;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(CmdMgrTest, BarVariantFirstStartDocksItsDefaultLayout)
{
    Restart(false);
    // The cast gives null if the ribbon variant came up instead, and the assertion then ends the
    // test before the pointer is used.
    auto* mgr = dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get());
    ASSERT_NE(mgr, nullptr);
    EXPECT_TRUE(mgr->AreBarsCreated());
    ASSERT_NE(mgr->GetMenuBar(), nullptr);
    EXPECT_EQ(m_frame->menuBar(), mgr->GetMenuBar());
    ASSERT_NE(mgr->GetMainBar(), nullptr);
    EXPECT_TRUE(mgr->GetMainBar()->isVisible());
    EXPECT_EQ(m_frame->toolBarArea(mgr->GetMainBar()), Qt::TopToolBarArea);
    // On a first start pane 0 docks on the left and pane 1 on the right, both open; panes 2 and 3
    // begin hidden.
    EXPECT_EQ(m_frame->dockWidgetArea(mgr->GetPane(0)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(m_frame->dockWidgetArea(mgr->GetPane(1)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(mgr->IsPaneVisible(0));
    EXPECT_TRUE(mgr->IsPaneVisible(1));
    EXPECT_FALSE(mgr->IsPaneVisible(2));
    EXPECT_FALSE(mgr->IsPaneVisible(3));
    EXPECT_EQ(m_frame->findChild<RRibbonBar*>(), nullptr);
}

TEST_F(CmdMgrTest, RibbonVariantHasNoToolBarsOrBarControls)
{
    Restart(true);
    auto* mgr = dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get());
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(mgr->GetRibbon(), nullptr);
    EXPECT_TRUE(mgr->GetRibbon()->isVisible());
    // In this variant GetBar answers null for these IDs instead of making a bar, so code shared by
    // both variants has to check the result.
    for (int id : {140, 157, 167, 309, 399})
        EXPECT_EQ(mgr->GetBar(id), nullptr) << id;
    // The controls that sit in tool bars are null here too, while the panes below are open as in
    // the bar variant.
    EXPECT_EQ(mgr->GetDwgCombo(), nullptr);
    EXPECT_EQ(mgr->GetPageEdit(), nullptr);
    EXPECT_EQ(mgr->GetProjCtl(), nullptr);
    EXPECT_EQ(mgr->GetTkoInfoCtl(), nullptr);
    EXPECT_TRUE(mgr->IsPaneVisible(0));
    EXPECT_TRUE(mgr->IsPaneVisible(1));
}

TEST_F(CmdMgrTest, DropSizesAreKeptAcrossStarts)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    const CSbvCmdMgr::RDropSize changed{410, 520};
    mgr->SetDropSize(CSbvCmdMgr::DropProjTree, changed);
    // This size is left as it was, to show that saving one changed size does not disturb another.
    const CSbvCmdMgr::RDropSize pageList = mgr->GetDropSize(CSbvCmdMgr::DropPageList);
    mgr->SaveDropSizes();
    // Without the Delete, Get would return the same object and the sizes would come from memory.
    // The new manager can only know them from what SaveDropSizes stored.
    CSbvCmdMgr::Delete();
    mgr = CSbvCmdMgr::Get();
    EXPECT_EQ(mgr->GetDropSize(CSbvCmdMgr::DropProjTree), changed);
    EXPECT_EQ(mgr->GetDropSize(CSbvCmdMgr::DropPageList), pageList);
}

TEST_F(CmdMgrTest, TemporaryFilesArePrivateAndGoWithTheManager)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    // The suffix passed in ends the file name; without one the name ends in .TMP. Two calls in a
    // row give two different files.
    const QString first = mgr->MakeTempFile(QStringLiteral(".didedu"));
    const QString second = mgr->MakeTempFile();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QLatin1String(".didedu")));
    EXPECT_TRUE(second.endsWith(QLatin1String(".TMP")));
    // Privacy rests on the folder: mode 0700 lets only its owner list or enter it. The mask 0777
    // removes the file type bits that stat returns in the same field.
    struct stat folder = {};
    ASSERT_EQ(::stat(QFileInfo(first).absolutePath().toLocal8Bit().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(mgr->GetTempFiles().size(), 2);
    // Deleting the manager removes the files it handed out, so a path from MakeTempFile is good
    // only as long as the manager lives.
    CSbvCmdMgr::Delete();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

// An annotation tool bar with its layer choice, as the editing tools give the bar variant.
class RLayerBar : public QToolBar, public RAnoBar {
public:
    RLayerBar() : m_layer(new QComboBox(this)) { addWidget(m_layer); }
    QComboBox* GetLayerCombo() override { return m_layer; }
    // This bar offers nothing but the layer choice, so the layer calls tested below have to work
    // with the other controls null.
    QComboBox* GetThicknessCombo() override { return nullptr; }
    QSlider* GetTransparencySlider() override { return nullptr; }
    void ShowAnoProps(COLORREF, COLORREF, int, const QString&, const QString&) override {}
    void SetMode(int) override {}
    CRColorIcon* GetColorIcon(int) override { return nullptr; }
    void UpdateCmdStates(const std::function<bool(UINT)>&) override {}

private:
    QComboBox* m_layer;
};

TEST_F(CmdMgrTest, AnnotationBarOffersTheStandardLayers)
{
    // The databases and their layers must exist before StartProgram, as the manager's list is
    // filled during the start.
    MakeDatabases();
    AddStdLayers({QStringLiteral("Walls"), QStringLiteral("Ceilings")});
    ASSERT_TRUE(StartProgram());
    // The start read the standard layers.
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    ASSERT_EQ(mgr->GetLayers().size(), 2u);
    RLayerBar bar;
    QComboBox* combo = bar.GetLayerCombo();
    // Two layers and the leading entry for no layer make three items. The leading entry is the
    // current one after the first fill and reads as an empty layer.
    mgr->FillLayerCombo(&bar);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral(" <none>"));
    EXPECT_EQ(mgr->GetAnoLayer(&bar), QString());
    QStringList listed;
    // Starts at 1 to pass over the entry for no layer, which has no description to look up.
    for (int n = 1; n < combo->count(); ++n) {
        listed << combo->itemText(n);
        // Each entry stands for its layer, by the layer's ID.
        EXPECT_EQ(mgr->FindLayerDesc(combo->itemData(n).toString()), combo->itemText(n));
    }
    // Sorting a copy makes the check independent of the order in which the box lists the layers.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Ceilings"), QStringLiteral("Walls")}));
    combo->setCurrentIndex(2);
    const QString chosen = mgr->GetAnoLayer(&bar);
    EXPECT_FALSE(chosen.isEmpty());
    // Filling again keeps the chosen layer.
    mgr->FillLayerCombo(&bar);
    // Still three items: a second fill replaces the old entries instead of adding to them, and the
    // choice is restored afterwards.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(mgr->GetAnoLayer(&bar), chosen);
    // An unknown ID gives an empty description, not an error.
    EXPECT_EQ(mgr->FindLayerDesc(QStringLiteral("no such layer")), QString());
}

}  // namespace
