// The Drawing Tree panel: folders of drawings, open folders kept while the project stays, the
// path to the open drawing opened, the pages of the open drawing, and the folder commands.
#include "CPnlTestEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "panels/bar/GuiCPnlDwgTree.h"
#include "platform/testing/TestEnv.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the Drawing Tree panel over a small fixed tree: folder states across reloads, the places
// and pages of the open drawing, and the commands of folder and drawing rows. SetUp adds three
// drawings and installs the callback that fills the tree, both before Panel makes the bar. Texts
// writes a row as one dot per level, its text and a slash for an open folder, so one comparison
// covers order, nesting and expansion. RowOf finds a row by its text, because indices shift when
// folders open.
class DwgTreeTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        host->projId = QStringLiteral("P1");
        walls = &host->AddDwg("P1.1", "Walls");
        doors = &host->AddDwg("P1.2", "Doors");
        beams = &host->AddDwg("P1.3", "Beams");
        // Arch holds Walls and Doors, Struct holds Beams and an empty Old folder, Shared holds
        // Walls again.
        host->tree = [this](CRTreeNode& root, bool) {
            // Without this, a reload that passes the same root again would double the folders.
            root.Clear();
            auto folder = [](CRTreeNode& parent, const char* name) -> CRTreeNode& {
                parent.children.push_back(std::make_unique<CRTreeNode>());
                parent.children.back()->name = QString::fromLatin1(name);
                // The reference outlives later additions to the parent, because the vector holds
                // pointers and the node itself does not move.
                return *parent.children.back();
            };
            auto item = [](CRTreeNode& node, const CSbvDwgTag* dwg) {
                // The item points at the host's own tag, which is not const; the cast undoes the
                // const of the lambda's parameter. The tags must therefore stay at their addresses
                // while the tree is in use.
                node.items.push_back(std::make_unique<CRTreeItem>(DwgTreeKind(0, 1), dwg->Desc,
                                                                  const_cast<CSbvDwgTag*>(dwg), QString()));
            };
            CRTreeNode& arch = folder(root, "Arch");
            item(arch, walls);
            item(arch, doors);
            CRTreeNode& str = folder(root, "Struct");
            item(str, beams);
            folder(str, "Old");
            item(folder(root, "Shared"), walls);
        };
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("2"));
    }

    CRGuiCPnlDwgTree& Panel()
    {
        if (bars.empty())
            MakeBar(0);
        return *bars.front()->GetSet().GetPanelAs<CRGuiCPnlDwgTree>(RCPnlKind::DwgTree);
    }

    static QStringList Texts(const CRGuiCPnlDwgTree& panel)
    {
        QStringList texts;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            const CRGuiLRowDwgTree* row = panel.GetRow(i);
            texts << QString(row->m_nLevel, u'.') + row->GetRowText() + (row->IsBranch() && row->m_bExpanded ? "/" : "");
        }
        return texts;
    }

    int RowOf(const CRGuiCPnlDwgTree& panel, const QString& text)
    {
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            if (panel.GetRow(i)->GetRowText() == text)
                return i;
        }
        return -1;
    }

    void DoubleClick(CRGuiCPnlDwgTree& panel, int row)
    {
        const RECT r = panel.GetRow(row)->GetRect();
        QTest::mouseDClick(panel.GetRoot(), Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
        Pump();
    }

    CSbvDwgTag* walls = nullptr;
    CSbvDwgTag* doors = nullptr;
    CSbvDwgTag* beams = nullptr;
};

}  // namespace

TEST_F(DwgTreeTest, FoldersStartClosedAndKeepTheirStateWhileTheProjectStays)
{
    CRGuiCPnlDwgTree& panel = Panel();
    EXPECT_EQ(Texts(panel), (QStringList{"Arch", "Struct", "Shared"}));
    DoubleClick(panel, 1);
    // Old is listed before Beams although the callback adds Beams first: subfolders come ahead of
    // the drawings of a folder.
    EXPECT_EQ(Texts(panel), (QStringList{"Arch", "Struct/", ".Old", ".Beams", "Shared"}));
    panel.Reload(0);
    EXPECT_EQ(Texts(panel), (QStringList{"Arch", "Struct/", ".Old", ".Beams", "Shared"}));
    // The five digits match the five rows above, with the 1 at the place of Struct, the open
    // folder.
    EXPECT_EQ(panel.GetExpansion(), QStringLiteral("01000"));

    host->projId = QStringLiteral("P2");
    // The host fills in the same tree again, so the changed project id alone is what closes
    // Struct.
    panel.Reload(0);
    EXPECT_EQ(Texts(panel), (QStringList{"Arch", "Struct", "Shared"}));
}

TEST_F(DwgTreeTest, EveryPlaceOfTheOpenDrawingIsOpenedWithItsPages)
{
    host->curDwg = walls;
    host->activeId = walls->DocID;
    host->pages.count = 2;
    host->pages.current = 1;
    host->pages.doxCounts = {0, 2};
    host->pages.names = {QString(), QString()};
    CRGuiCPnlDwgTree& panel = Panel();
    // Walls lies in two folders and both are opened, but the page rows follow its first place and
    // are not repeated under Shared.
    EXPECT_EQ(Texts(panel), (QStringList{"Arch/", ".Walls", ".  1", ".  2", ".Doors", "Struct", "Shared/", ".Walls"}));
    EXPECT_TRUE(panel.IsCurrent(panel.GetRow(1)->m_pItem));
    // The current page has index 1, which is the row "  2"; the drawing itself is current in both
    // of its places, rows 1 and 7.
    EXPECT_TRUE(panel.IsCurrent(panel.GetRow(3)->m_pItem));
    EXPECT_FALSE(panel.IsCurrent(panel.GetRow(2)->m_pItem));
    EXPECT_TRUE(panel.IsCurrent(panel.GetRow(7)->m_pItem));

    // Row 2 is the page "  1", so index 0 is opened; row 4 is Doors, an ordinary drawing.
    DoubleClick(panel, 2);
    EXPECT_EQ(host->pagesOpened, std::vector<int>{0});
    DoubleClick(panel, 4);
    EXPECT_EQ(host->opened, std::vector<QString>{"P1.2"});

    // Only pages with names, and none has one: no page rows.
    panel.OnButton(CRGuiCPnlDwgTree::BtnAllPages, -1, false);
    EXPECT_EQ(Texts(panel), (QStringList{"Arch/", ".Walls", ".Doors", "Struct", "Shared/", ".Walls"}));
}

TEST_F(DwgTreeTest, TheHiddenRowOpensTheDrawingList)
{
    // The callback does not put this drawing into the tree, so the count in the first row comes
    // from the host's drawings.
    host->AddDwg("P1.4", "Old", true);
    CRGuiCPnlDwgTree& panel = Panel();
    ASSERT_EQ(Texts(panel).front(), QStringLiteral("< 1 hidden drawings>"));
    DoubleClick(panel, 0);
    EXPECT_EQ(host->mainCommands, std::vector<int>{CRGuiCPnlDwgLst::CmdDwgListDlg});
}

TEST_F(DwgTreeTest, AFolderQueuesItsDrawingsForBatchPrintOrSaysItHasNone)
{
    CRGuiCPnlDwgTree& panel = Panel();
    // Old gets a row once its parent is open; before that RowOf would return -1.
    DoubleClick(panel, RowOf(panel, "Struct"));
    const auto choose = [](int command) {
        // The popup is modal, so OnNotify does not return until it closes. The choice must be
        // arranged beforehand, once for each menu: the handler finds the entry by its command,
        // makes it active and presses Return.
        vrnotest::WhenModalShows([command](QWidget* shown) {
            auto* popup = qobject_cast<QMenu*>(shown);
            ASSERT_NE(popup, nullptr);
            for (QAction* a : popup->actions()) {
                if (a->data().toInt() == command)
                    popup->setActiveAction(a);
            }
            QTest::keyClick(popup, Qt::Key_Return);
        });
    };
    RMsgBoxRecorder boxes;
    POINT at{5, 5};
    choose(101);
    panel.GetRow(RowOf(panel, "Old"))->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    // Old is empty, so the command ends in a message and queues nothing.
    EXPECT_EQ(boxes.Texts(), QStringList{"No printable drawings in tree branch"});
    EXPECT_TRUE(host->batch.isEmpty());

    choose(101);
    panel.GetRow(RowOf(panel, "Struct"))->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    // The batch holds Beams from Struct itself; the empty Old below it adds nothing and causes no
    // message.
    EXPECT_EQ(host->batch, QStringList{"P1.3"});

    choose(100);
    panel.GetRow(RowOf(panel, "Arch"))->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    // Command 100 opens Arch. Struct is open from the double click at the start, and Shared stays
    // closed, so the command does not reach beyond its own branch.
    EXPECT_EQ(Texts(panel), (QStringList{"Arch/", ".Walls", ".Doors", "Struct/", ".Old", ".Beams", "Shared"}));
}

TEST_F(DwgTreeTest, AnObsoleteDrawingsRowOffersTheComparisonMenu)
{
    // Set through the kept pointer before the panel is made, so the tree is built with the drawing
    // already obsolete.
    walls->NextVersRemID = QStringLiteral("R9");
    CRGuiCPnlDwgTree& panel = Panel();
    DoubleClick(panel, RowOf(panel, "Arch"));
    POINT at{3, 4};
    EXPECT_EQ(panel.GetRow(RowOf(panel, "Walls"))->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at)), 1);
    EXPECT_EQ(host->obsoleteMenus, std::vector<QString>{"P1.1"});
    // The result 0 tells the caller that the row did not handle the menu, and the record keeps its
    // one entry from Walls.
    EXPECT_EQ(panel.GetRow(RowOf(panel, "Doors"))->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at)), 0);
    EXPECT_EQ(host->obsoleteMenus.size(), 1u) << "a drawing of its own file has no comparison";
}
