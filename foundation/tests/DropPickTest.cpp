// Drop-down pickers: the popup drops under its button, short lists drop short popups, a size the
// user gave is kept for the next open, and the same button does not reopen within 500 ms of a
// cancel.
#include "foundation/widgets/DropPick.h"
#include "foundation/widgets/ListImgLst.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Popup sizes are set in inches, so the checks scale with the screen, rounded to whole dots.
int DpiY()
{
    return int(QGuiApplication::primaryScreen()->logicalDotsPerInchY() + 0.5);
}

int DpiX()
{
    return int(QGuiApplication::primaryScreen()->logicalDotsPerInchX() + 0.5);
}

// A picker over a shared list container: it supplies the entries and the anchor, and records what
// was picked and how often its state was saved.
class ListMgr : public CRDropMgr {
public:
    ListMgr(CRDropContList* cont, int count) : CRDropMgr(cont), list(cont), count(count) {}

    void Fill() override
    {
        // Several pickers share the container's list, so entries left by another one have to go
        // first.
        list->GetList()->clear();
        // The entries cycle through four data pointers, so rows 1, 5, 9 and so on all carry the
        // address of values[1].
        for (int i = 0; i < count; ++i)
            list->GetList()->AddItem(-1, QStringLiteral("Drawing %1").arg(i, 3, 10, QLatin1Char('0')),
                                     &values[size_t(i % 4)], false, 0);
    }
    // The button is 80 wide and 24 high; a popup below it starts at (100, 124).
    void GetAnchorRect(RECT& rect) override { rect = {100, 100, 180, 124}; }
    void AdjustRect(RECT& rect) override { list->FitHeightToItems(rect); }
    void SelectCurrent() override { list->SelectData(&values[1]); }
    void OnPick() override { picked = list->GetSelData(); }
    void SaveState() override { ++saves; }

    CRDropContList* list;
    int count;
    // Their addresses serve as entry data; the numbers in them are not used.
    int values[4] = {};
    void* picked = nullptr;
    int saves = 0;
};

// The owner's side of the protocol.
class Owner : public RDropOwner {
public:
    // Records each command, then finishes the open picker. A cancel saves the state before
    // closing, and a pick reads the selection before closing. Afterwards no picker is shown, so a
    // further command is recorded but has no other effect.
    void OnDropCommand(int command) override
    {
        commands.push_back(command);
        if (!shown)
            return;
        if (command == CRDropCont::CloseCmd) {
            shown->SaveState();
            shown->Close(false);
        } else if (command == CRDropCont::PickCmd) {
            shown->OnPick();
            shown->Close(true);
        }
        shown = nullptr;
    }
    // Acts like a press on the button. A refused press opens nothing and leaves the shown picker
    // as it was.
    bool Press(CRDropMgr& mgr)
    {
        if (!mgr.CanOpen())
            return false;
        mgr.Open();
        shown = &mgr;
        return true;
    }

    CRDropMgr* shown = nullptr;
    std::vector<int> commands;
};

class DropPickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tick source is static and the lambda captures this fixture, so TearDown has to
        // replace it before the fixture is gone.
        CRDropCont::SetTickSource([this] { return now; });
        cont.CreatePopup(&owner, nullptr, 0);
    }
    void TearDown() override { CRDropCont::SetTickSource({}); }

    // Fake clock in milliseconds, moved by hand so no test has to wait.
    quint32 now = 10000;
    CRDropContList cont{CRDropCont::CloseCmd, CRDropCont::PickCmd};
    Owner owner;
};

}  // namespace

TEST_F(DropPickTest, DropsUnderItsButtonAndFitsShortLists)
{
    ListMgr many(&cont, 100);
    ASSERT_TRUE(owner.Press(many));
    EXPECT_TRUE(cont.isVisible());
    EXPECT_EQ(cont.geometry().topLeft(), QPoint(100, 124));
    // The width is the button's but at least one inch: 96 on a 96 dpi screen, where the default
    // height of four inches is 384.
    EXPECT_EQ(cont.width(), std::max(80, DpiX()));
    EXPECT_EQ(cont.height(), 4 * DpiY());
    EXPECT_EQ(cont.GetSelData(), &many.values[1]);
    // Enter picks the selected entry and closes.
    QTest::keyClick(cont.GetList(), Qt::Key_Return);
    EXPECT_EQ(owner.commands, std::vector<int>{CRDropCont::PickCmd});
    EXPECT_EQ(many.picked, &many.values[1]);
    EXPECT_FALSE(cont.isVisible());

    ListMgr three(&cont, 3);
    ASSERT_TRUE(owner.Press(three));
    const int rowH = cont.GetList()->sizeHintForRow(0);
    EXPECT_LT(cont.height(), 4 * DpiY());
    // Three rows must fit in full, with at most 20 pixels over for the frame and the rest.
    EXPECT_GE(cont.height(), 3 * rowH);
    EXPECT_LE(cont.height(), 3 * rowH + 20);
}

TEST_F(DropPickTest, ACancelledPickerDoesNotReopenWithinHalfASecond)
{
    ListMgr mgr(&cont, 10);
    ASSERT_TRUE(owner.Press(mgr));
    // Pressing the button again takes the focus away: the popup cancels.
    QTest::keyClick(cont.GetList(), Qt::Key_Escape);
    EXPECT_EQ(owner.commands, std::vector<int>{CRDropCont::CloseCmd});
    EXPECT_EQ(mgr.saves, 1);
    EXPECT_EQ(cont.m_pLastMgr, &mgr);
    // 200 ms is within the limit, so the press is refused. The refusal also forgets the last
    // picker, which is why the next press opens with the clock unchanged.
    now += 200;
    EXPECT_FALSE(owner.Press(mgr));
    EXPECT_EQ(cont.m_pLastMgr, nullptr);
    EXPECT_TRUE(owner.Press(mgr));  // the next press opens
    QTest::keyClick(cont.GetList(), Qt::Key_Escape);
    // Past the 500 ms limit, the first press opens straight away.
    now += 600;
    EXPECT_TRUE(owner.Press(mgr));
    // Another picker of the same container is never held back.
    QTest::keyClick(cont.GetList(), Qt::Key_Escape);
    ListMgr other(&cont, 5);
    EXPECT_TRUE(owner.Press(other));
}

TEST_F(DropPickTest, AUserSizeIsKeptAndNeverBelowHalfAnInch)
{
    ListMgr mgr(&cont, 100);
    ASSERT_TRUE(owner.Press(mgr));
    // Two pixels inside the bottom right corner is where the popup can be grabbed for resizing.
    const QPoint corner(cont.width() - 2, cont.height() - 2);
    QTest::mousePress(&cont, Qt::LeftButton, {}, corner);
    // Built by hand so that the move carries the left button as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(60, 40)), QPointF(cont.mapToGlobal(corner + QPoint(60, 40))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cont, &move);
    QTest::mouseRelease(&cont, Qt::LeftButton, {}, corner + QPoint(60, 40));
    EXPECT_EQ(cont.m_bResized, 1);
    EXPECT_EQ(cont.geometry().topLeft(), QPoint(100, 124));
    const QSize userSize = cont.size();
    QTest::keyClick(cont.GetList(), Qt::Key_Return);  // a pick keeps the size too
    // Closing hands the size to the picker, and its next open uses that instead of the default.
    EXPECT_EQ(mgr.m_nWidth, userSize.width());
    EXPECT_EQ(mgr.m_nHeight, userSize.height());
    ASSERT_TRUE(owner.Press(mgr));
    EXPECT_EQ(cont.size(), userSize);

    QTest::mousePress(&cont, Qt::LeftButton, {}, QPoint(cont.width() - 2, cont.height() - 2));
    // Dragging to (5, 5) asks for a tiny popup, but both sides stop at half an inch, 48 pixels at
    // 96 dpi. The width is measured with the vertical resolution too.
    QMouseEvent shrink(QEvent::MouseMove, QPointF(5, 5), QPointF(cont.mapToGlobal(QPoint(5, 5))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cont, &shrink);
    QTest::mouseRelease(&cont, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(cont.width(), DpiY() / 2);
    EXPECT_EQ(cont.height(), DpiY() / 2);
}

TEST(TreeDrop, ExpansionTextAndPaths)
{
    CRTreeDrop tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"Project"});
    auto* a = new QTreeWidgetItem(root, QStringList{"Arch"});
    new QTreeWidgetItem(a, QStringList{"A-101"});
    auto* a2 = new QTreeWidgetItem(a, QStringList{"Details"});
    new QTreeWidgetItem(a2, QStringList{"D-1"});
    auto* s = new QTreeWidgetItem(root, QStringList{"Struct"});
    new QTreeWidgetItem(s, QStringList{"S-201"});
    root->setExpanded(true);
    a->setExpanded(true);
    // One digit for each visible item with children, from top to bottom, leaving out the root:
    // Arch is open, Details and Struct are closed.
    EXPECT_EQ(tree.SaveExpansion(), "100");
    a->setExpanded(false);
    // With Arch closed, Details is hidden and gets no digit; the two zeros are Arch and Struct.
    EXPECT_EQ(tree.SaveExpansion(), "00");
    // Reading works in the same order: opening Arch makes Details the next item, so the second
    // digit belongs to it and the third to Struct.
    tree.RestoreExpansion("110");
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(a2->isExpanded());
    EXPECT_FALSE(s->isExpanded());
    // Selecting by path opens the parents on the way, so Struct ends up expanded. Names are
    // compared with their case, so "struct" finds nothing.
    EXPECT_TRUE(tree.SelectPath({"Project", "Struct", "S-201"}));
    EXPECT_TRUE(s->isExpanded());
    EXPECT_EQ(tree.currentItem()->text(0), "S-201");
    EXPECT_FALSE(tree.SelectPath({"Project", "struct"}));
}
