// The drawing, page and project pickers: what they list (page numbers padded to keep the page
// order, the hidden-entries rows, status icons), which entry is current, and what a pick does.
#include "foundation/TreeNode.h"
#include "foundation/widgets/DropPickers.h"
#include "foundation/widgets/ListImgLst.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs the drop pickers against a fake host whose fields a test sets before opening and reads
// after a pick. A manager built on a popup and the host fills the popup in Open, the test then
// moves the current row or item, and OnPick turns that row into a host call or a posted command.
// Drawings are told apart by the address of a dwgs element, pages by index and projects by ID
// string. List and tree managers share the one host, so the same data is seen both flat and
// nested.
class Host : public RDropPickHost {
public:
    void GetDwgBtnRect(RECT& rect) override { rect = {10, 10, 90, 30}; }
    void GetPageBtnRect(RECT& rect) override { rect = {100, 10, 160, 30}; }
    void GetProjBtnRect(RECT& rect) override { rect = {200, 10, 280, 30}; }
    // The data pointer of an entry is the address of its dwgs element, so a test can compare a
    // pick by pointer. That array holds three elements, so dwgNames must not grow past three. The
    // return value is the hidden count, which the picker turns into its extra row.
    int GetDwgEntries(std::vector<RPickEntry>& entries) override
    {
        for (size_t i = 0; i < dwgNames.size(); ++i)
            entries.push_back({dwgNames[i], int(i % 3), &dwgs[i], {}, {}});
        return hiddenDwgs;
    }
    // Two drawings share "Arch/Floors" and one sits in "Struct", so splitting the paths at '/'
    // gives both a nested and a flat folder. openPath and openName must name the same drawing as
    // GetOpenDwg, here A-102.
    int BuildDwgTree(CRTreeNode& root, QString& openPath, QString& openName) override
    {
        CRTreeItemArray items;
        items.push_back(std::make_unique<CRTreeItem>(0, QStringLiteral("A-101"), &dwgs[0], QStringLiteral("Arch/Floors")));
        items.push_back(std::make_unique<CRTreeItem>(0, QStringLiteral("A-102"), &dwgs[1], QStringLiteral("Arch/Floors")));
        items.push_back(std::make_unique<CRTreeItem>(0, QStringLiteral("S-201"), &dwgs[2], QStringLiteral("Struct")));
        root.BuildFromItems(items, QLatin1Char('/'));
        openPath = QStringLiteral("Arch/Floors");
        openName = QStringLiteral("A-102");
        return hiddenDwgs;
    }
    // The middle drawing is the open one, so a picker that merely selected its first or last row
    // would fail.
    const void* GetOpenDwg() override { return &dwgs[1]; }
    bool GetOpenDwgPages(RPickPages& out) override
    {
        out = pages;
        return true;
    }
    int GetProjEntries(std::vector<RPickEntry>& entries) override
    {
        entries = projs;
        return hiddenProjs;
    }
    QString GetOpenProjId() override { return QStringLiteral("P2"); }
    const RImageList* GetDwgStatusImages() override { return &images; }
    void OpenDwg(void* dwg) override { opened = dwg; }
    void GoToPage(int page) override { shownPage = page; }
    void OpenProjById(const QString& id) override { openedProj = id; }
    void PostMainCommand(int command) override { posted.push_back(command); }

    std::vector<QString> dwgNames{QStringLiteral("A-101"), QStringLiteral("A-102"), QStringLiteral("S-201")};
    // Only the addresses matter, as identities for the drawings; the numbers are not read.
    int dwgs[3] = {};
    int hiddenDwgs = 0;
    int hiddenProjs = 0;
    RPickPages pages;
    // Mall and Outlet share a folder but are not neighbours here, so the tree has to group them by
    // path rather than by input order. School carries the ID that GetOpenProjId returns.
    std::vector<RPickEntry> projs{{QStringLiteral("Mall"), -1, nullptr, QStringLiteral("P1"), QStringLiteral("Retail/2026")},
                                  {QStringLiteral("School"), -1, nullptr, QStringLiteral("P2"), QStringLiteral("Public")},
                                  {QStringLiteral("Outlet"), -1, nullptr, QStringLiteral("P3"), QStringLiteral("Retail/2026")}};
    RImageList images;
    void* opened = nullptr;
    // Starts at -1, which is no page index, so even a pick of page 0 would show as a change.
    int shownPage = -1;
    QString openedProj;
    std::vector<int> posted;
};

using vrnotest::ListTexts;

class DropPickersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A strip 192 pixels wide, enough for twelve images of 16 pixels.
        QImage strip(16 * 12, 16, QImage::Format_RGB32);
        strip.fill(Qt::white);
        ImageListAddImage(&host.images, strip, RGB(255, 0, 255), 16);
        list.CreatePopup(nullptr, nullptr, 0);
        tree.CreatePopup(nullptr, nullptr, 0);
    }

    // The tests' managers take pointers to these members. Being locals of the test body, they are
    // gone before the fixture is destroyed.
    Host host;
    CRDropContList list{CRDropCont::CloseCmd, CRDropCont::PickCmd};
    CRDropContTree tree{CRDropCont::CloseCmd, CRDropCont::PickCmd};
};

// The page index counts from 0 and the text from 1. The number is padded with spaces to the digits
// of the page count: index 4 of 120 gives "  5". An empty name also drops the " - ".
TEST(PickPages, NumbersArePaddedToThePageCount)
{
    struct Case {
        int page, count;
        const char* name;
        const char* text;
    } cases[] = {
        {0, 9, "Cover", " 1 - Cover"}, {8, 9, "", " 9"},     {4, 120, "Level 5", "  5 - Level 5"},
        {119, 120, "", "120"},         {9, 1200, "", "  10"}, {999, 1200, "Roof", "1000 - Roof"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickPageText(c.page, c.count, QString::fromUtf8(c.name)), QString::fromUtf8(c.text)) << c.page;
}

// With an ID, a page shows 2, or 6 if its hasDox entry is set. remDelete changes the pair to 9 and
// 10, and remoteNew to 7 and 8. The flags stay set from step to step, so the last two checks run
// with both on.
TEST(PickPages, StatusIconsFollowTheDrawingsFlags)
{
    RPickPages p;
    p.count = 2;
    p.hasDox = {false, true};
    EXPECT_EQ(PickPageIcon(p, 1), -1);  // no drawing ID: no icons
    p.hasId = true;
    EXPECT_EQ(PickPageIcon(p, 0), 2);
    EXPECT_EQ(PickPageIcon(p, 1), 6);
    p.remDelete = true;
    EXPECT_EQ(PickPageIcon(p, 0), 9);
    EXPECT_EQ(PickPageIcon(p, 1), 10);
    p.remoteNew = true;  // wins over the delete flag
    EXPECT_EQ(PickPageIcon(p, 0), 7);
    EXPECT_EQ(PickPageIcon(p, 1), 8);
}

TEST_F(DropPickersTest, PagePickerKeepsThePageOrderAndGoesToThePickedPage)
{
    host.pages.count = 120;
    host.pages.current = 99;
    // One name for 120 pages: a page past the end of the names gets its bare number.
    host.pages.names = {QStringLiteral("Cover")};
    CRDropMgrListPage mgr(&list, &host);
    mgr.Open();
    CRListImgLst* l = list.GetList();
    ASSERT_EQ(l->count(), 120);
    EXPECT_EQ(l->item(0)->text(), QStringLiteral("  1 - Cover"));
    EXPECT_EQ(l->item(9)->text(), QStringLiteral(" 10"));  // sorted, still in page order
    EXPECT_EQ(l->item(119)->text(), QStringLiteral("120"));
    EXPECT_EQ(l->currentRow(), 99);
    // Row and page index agree because the padding makes text order equal page order. Unpadded,
    // "10" would sort before "2" and the row would name another page.
    l->setCurrentRow(41);
    mgr.OnPick();
    EXPECT_EQ(host.shownPage, 41);
    mgr.Close(true);

    host.pages.count = 1;  // one page: nothing to list
    // Fill is called without Open, on a list that held 120 rows, so a count of 0 also shows that
    // the old rows are cleared.
    mgr.Fill();
    EXPECT_EQ(l->count(), 0);
}

TEST_F(DropPickersTest, DrawingListPutsTheHiddenRowFirstAndPostsTheFullList)
{
    host.hiddenDwgs = 4;
    CRDropMgrListDoc mgr(&list, &host);
    mgr.Open();
    CRListImgLst* l = list.GetList();
    // The leading space sorts the hidden row before the names, which moves the drawings down by
    // one row.
    EXPECT_EQ(ListTexts(l), (QStringList{QStringLiteral(" <4 hidden drawings>"), QStringLiteral("A-101"),
                                     QStringLiteral("A-102"), QStringLiteral("S-201")}));
    EXPECT_EQ(l->GetSelData(), &host.dwgs[1]);  // the open drawing
    // Row 3 is the third drawing, dwgs[2], since row 0 is the hidden row.
    l->setCurrentRow(3);
    mgr.OnPick();
    EXPECT_EQ(host.opened, &host.dwgs[2]);
    // The hidden row stands for no drawing, so picking it posts a command instead of calling
    // OpenDwg.
    l->setCurrentRow(0);
    mgr.OnPick();
    EXPECT_EQ(host.posted, std::vector<int>{CmdDwgListWnd});
    mgr.Close(true);
}

TEST_F(DropPickersTest, ProjectListSelectsTheOpenProjectAndOpensByID)
{
    host.hiddenProjs = 2;
    CRDropMgrListProj mgr(&list, &host);
    mgr.Open();
    CRListImgLst* l = list.GetList();
    EXPECT_EQ(l->item(0)->text(), QStringLiteral(" <2 hidden projects>"));
    EXPECT_EQ(l->currentItem()->text(), QStringLiteral("School"));
    // The project entries have a null data pointer, so the pick has to go by the ID string, here
    // "P1".
    l->setCurrentRow(1);  // Mall
    mgr.OnPick();
    EXPECT_EQ(host.openedProj, QStringLiteral("P1"));
    l->setCurrentRow(0);
    mgr.OnPick();
    EXPECT_EQ(host.posted, std::vector<int>{CmdProjListWnd});
    mgr.Close(true);
}

TEST_F(DropPickersTest, DrawingTreeOpensThePathOfTheOpenDrawingAndKeepsItsExpansion)
{
    host.hiddenDwgs = 1;
    CRDropMgrTreeDoc mgr(&tree, &host);
    mgr.Open();
    CRTreeDrop* t = tree.GetTree();
    ASSERT_NE(t->currentItem(), nullptr);
    EXPECT_EQ(t->currentItem()->text(0), QStringLiteral("A-102"));
    EXPECT_EQ(t->GetSelData(), &host.dwgs[1]);
    EXPECT_TRUE(t->currentItem()->parent()->isExpanded());
    // The hidden row is the last root entry.
    EXPECT_EQ(t->topLevelItem(t->topLevelItemCount() - 1)->text(0), QStringLiteral("< 1 hidden drawings>"));

    // A folder picked (Enter on it) posts the full list; the expansion is saved before acting.
    QTreeWidgetItem* folder = t->currentItem()->parent();
    t->setCurrentItem(folder);
    mgr.OnPick();
    EXPECT_EQ(host.posted, std::vector<int>{CmdDwgListWnd});
    EXPECT_FALSE(mgr.m_strExpansion.isEmpty());
    mgr.Close(true);

    // Copied before reopening, so the comparison below does not depend on what the second Open
    // does to the member.
    const QString saved = mgr.m_strExpansion;
    mgr.Open();  // reopened: the same expansion comes back
    EXPECT_EQ(t->SaveExpansion(), saved);
    t->setCurrentItem(t->currentItem());
    // The folder was current at the last pick, yet this one opens A-102: reopening selects the
    // open drawing again.
    mgr.OnPick();
    EXPECT_EQ(host.opened, &host.dwgs[1]);
    mgr.Close(true);
}

TEST_F(DropPickersTest, ProjectTreeNestsByFolderPathUnderAnUnnamedRoot)
{
    CRDropMgrTreeProj mgr(&tree, &host);
    mgr.Open();
    CRTreeDrop* t = tree.GetTree();
    ASSERT_GE(t->topLevelItemCount(), 1);
    QTreeWidgetItem* root = t->topLevelItem(0);
    EXPECT_TRUE(root->text(0).isEmpty());
    EXPECT_TRUE(root->isExpanded());
    // Sorted by path: "Public" before "Retail", both projects of "Retail/2026" in one folder.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Public"));
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("School"));
    // The path "Retail/2026" makes two levels, so the year folder is the first child of "Retail".
    // The count check above guards the child(1) call.
    QTreeWidgetItem* year = root->child(1)->child(0);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(0), QStringLiteral("2026"));
    EXPECT_EQ(year->childCount(), 2);
    t->setCurrentItem(year->child(1));
    mgr.OnPick();
    // The order of Mall and Outlet inside the folder is left open, so the expected ID is derived
    // from the text of the item picked.
    EXPECT_EQ(host.openedProj, year->child(1)->text(0) == QStringLiteral("Mall") ? QStringLiteral("P1") : QStringLiteral("P3"));
    mgr.Close(true);
}

}  // namespace
