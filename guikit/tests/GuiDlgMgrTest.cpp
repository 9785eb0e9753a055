// Dialog managers: one element tree shown modeless and modal, hidden and shown again, with its
// placement kept under "/WndPlace", its minimum size, the tree's state under "/Gui", refusals
// that keep the dialog open, and notifications that end a modal run.
#include "GridTestUtil.h"
#include "GuiTestUtil.h"

#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiGrid.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace guitest;
using namespace gridtest;

namespace {

// An element that lets the focus go only while open is set.
class Gate : public CRGui {
public:
    Gate() { m_bTabStop = 1; }
    bool CanLeave() override { return open; }
    void SetSize(int width, int height) override
    {
        m_cx = width;
        m_cy = 20;
    }
    bool open = true;
};

class GridDlgMgr : public CRGuiDlgMgr {
public:
    explicit GridDlgMgr(Table& table) : m_table(table)
    {
        m_pPrefs = GetAppPrefs();
        m_strPlaceKey = QStringLiteral("DlgTest/WndPlace");
        m_strCaption = QStringLiteral("Drawing List");
        m_nMinWidth = 320;
        m_nMinHeight = 200;
    }
    ~GridDlgMgr() override
    {
        if (CRGuiRoot* root = GetRoot()) {
            CRGuiCnfgPrefs cnfg;
            ExchangeStateTree(cnfg, *root, QStringLiteral("DlgTest/Gui"), true);
        }
    }

    void CreateRoot() override
    {
        CRGuiRoot* root = MakeRoot();
        gate = root->AddNew<Gate>();
        grid = root->AddNew<CRGuiGrid>();
        AddTableColumns(*grid);
        grid->SetRecMgr(std::make_unique<TableMgr>(m_table));
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, QStringLiteral("DlgTest/Gui"), false);
        ++created;
    }
    void LoadContents() override
    {
        ++loads;
        GetRoot()->Relayout();
    }
    int OnGuiNotify(int code, std::intptr_t arg) override { return code == 777 ? 42 : 0; }

    Table& m_table;
    Gate* gate = nullptr;
    CRGuiGrid* grid = nullptr;
    int created = 0;
    int loads = 0;
};

}  // namespace

TEST(GuiDlgMgr, ModelessDialogKeepsItsPlacementAndTree)
{
    Table table = Table::Make(1000);
    QWidget owner;
    QString placed;
    {
        GridDlgMgr mgr(table);
        mgr.ShowModeless(700, &owner);
        CRGuiDlg* dlg = mgr.GetDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->windowTitle(), "Drawing List");
        EXPECT_EQ(mgr.GetRoot()->parentWidget(), dlg);
        EXPECT_GE(dlg->width(), 320);
        EXPECT_GE(dlg->height(), 200);
        dlg->resize(600, 420);
        dlg->move(40, 50);
        Flush();
        ASSERT_TRUE(GetAppPrefs()->ReadStr("DlgTest/WndPlace", placed));
        EXPECT_GT(mgr.grid->GetRowCount(), 5);
        EXPECT_EQ(mgr.GetRoot()->width(), dlg->width());

        // Too small a size is kept at the minimum.
        dlg->resize(50, 50);
        Flush();
        EXPECT_GE(dlg->width(), 320);
        EXPECT_GE(dlg->height(), 200);
        dlg->resize(600, 420);
        Flush();

        // A refusing element keeps the dialog open; after that it closes and is forgotten.
        mgr.GetRoot()->SetFocusElem(mgr.gate, true);
        mgr.gate->open = false;
        dlg->close();
        Flush();
        EXPECT_EQ(mgr.GetDialog(), dlg);
        EXPECT_TRUE(dlg->isVisible());
        mgr.gate->open = true;
        dlg->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Flush();
        EXPECT_EQ(mgr.GetDialog(), nullptr);
        ASSERT_NE(mgr.GetRoot(), nullptr);
        mgr.grid->GetDisplayed(0).m_nWidth = 77;

        // Shown again: a new dialog round the same tree, at the stored place and size.
        mgr.ShowModeless(700, &owner);
        CRGuiDlg* again = mgr.GetDialog();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(mgr.created, 1);
        EXPECT_EQ(mgr.loads, 2);
        EXPECT_EQ(again->size(), QSize(600, 420));
        EXPECT_EQ(mgr.GetRoot()->parentWidget(), again);
    }
    // The manager kept the tree's state on its way out.
    QString dsp;
    ASSERT_TRUE(GetAppPrefs()->ReadStr("DlgTest/Gui/Root/Grid/ColDsp", dsp));
    EXPECT_EQ(dsp, "16;0;77;1;100;2;100;3;100");
}

TEST(GuiDlgMgr, ModalRunsReuseTheTreeAndEndOnANotification)
{
    Table table = Table::Make(50);
    QWidget owner;
    GridDlgMgr mgr(table);
    WhenModalShows([&](QWidget* shown) {
        auto* dlg = dynamic_cast<CRGuiDlg*>(shown);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(mgr.m_bModal);
        mgr.grid->GetDisplayed(1).m_nWidth = 55;
        mgr.GetRoot()->PostNotify(777, 0);
    });
    EXPECT_EQ(mgr.DoModal(701, &owner), 42);
    EXPECT_EQ(mgr.GetDialog(), nullptr);
    EXPECT_FALSE(mgr.m_bModal);
    WhenModalShows([&](QWidget* shown) {
        EXPECT_EQ(mgr.grid->GetDisplayed(1).m_nWidth, 55);
        static_cast<QDialog*>(shown)->accept();
    });
    EXPECT_EQ(mgr.DoModal(701, &owner), QDialog::Accepted);
    EXPECT_EQ(mgr.created, 1);
    EXPECT_EQ(mgr.loads, 2);
}

TEST(GuiDlgMgr, OkIsRefusedWhileTheTreeHoldsItsFocus)
{
    Table table = Table::Make(5);
    QWidget owner;
    GridDlgMgr mgr(table);
    bool stayed = false;
    WhenModalShows([&](QWidget* shown) {
        auto* dlg = static_cast<QDialog*>(shown);
        mgr.GetRoot()->SetFocusElem(mgr.gate, true);
        mgr.gate->open = false;
        dlg->accept();
        stayed = dlg->isVisible();
        mgr.gate->open = true;
        dlg->accept();
    });
    EXPECT_EQ(mgr.DoModal(702, &owner), QDialog::Accepted);
    EXPECT_TRUE(stayed);
}
