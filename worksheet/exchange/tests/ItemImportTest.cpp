// Item templates, items from comma-separated rows and the import of incoming items into a
// project: merging by breakdown code, the leading chain, and the levels relative to a node.
#include "worksheet/exchange/DlgItemImp.h"
#include "worksheet/exchange/ItemImport.h"

#include "foundation/CsvClip.h"
#include "guikit/GuiXTree.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/projects/SbvItemNode.h"
#include "platform/testing/TestEnv.h"
#include "worksheet/exchange/tests/ExchangeDbTest.h"

#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Checks how items travel into a project, either from a template file written out of another
// project or from comma-separated rows. Both sources become a tree of CSbvItemNodeLink, which
// Import() hands to the import dialog and adds to the target. The fixture fills the source project
// with S > W > N > N1 and a separate top-level T, and leaves the target empty. Most tests write
// m_file, read it with ReadBack(), change the choices through a callback on the dialog, and
// compare the number added and the Tree() listing with what is expected.
class ItemImportTest : public ExchangeDbTest {
protected:
    void SetUp() override
    {
        ExchangeDbTest::SetUp();
        m_src = AddProj(QStringLiteral("Source"));
        m_dst = AddProj(QStringLiteral("Target"));
        // Each call returns the new item's ID, which serves as container for the next one, so the
        // items have to be added from the top down.
        m_site = AddItem(m_src.ProjID, m_src.ProjID, "S", "Site", 0);
        m_walls = AddItem(m_src.ProjID, m_site, "W", "Walls", 1);
        m_north = AddItem(m_src.ProjID, m_walls, "N", "North", 2);
        AddItem(m_src.ProjID, m_north, "N1", "Panel", 3);
        AddItem(m_src.ProjID, m_src.ProjID, "T", "Trim", 0);
        // Only the folder is made here; the file appears when a test writes it, and must be
        // written before ReadBack().
        m_file = vrnotest::MakeTempFolder(QStringLiteral("itt")) + QStringLiteral("/branch.itt");
    }
    // The level is stored as given and not derived from the container, so the caller has to keep
    // the two in step.
    static QString AddItem(const QString& projId, const QString& contId, const char* code, const char* desc, int level)
    {
        CSbvItemNode node;
        node.ContID = contId;
        node.BrkdnCode = QString::fromLatin1(code);
        node.Desc = QString::fromLatin1(desc);
        node.Level = level;
        EXPECT_EQ(Db().AddItemNode(projId, node), 1);
        return node.NodeID;
    }
    // "code/level" of every item below the container, depth first.
    static QStringList Tree(const QString& contId)
    {
        // Every return from a deeper call puts two more spaces before the lines, so N comes out as
        // "    N/2". The indent shows the true nesting and the number the stored level, which lets
        // a listing reveal a level that does not fit its place.
        QStringList out;
        CSbvItemNodePtrArray children;
        Db().ListChildNodes(contId, children);
        for (const auto& child : children) {
            out << QStringLiteral("%1/%2").arg(child->BrkdnCode).arg(child->Level);
            for (const QString& below : Tree(child->NodeID))
                out << QStringLiteral("  ") + below;
        }
        return out;
    }
    std::unique_ptr<CSbvItemNodeLink> ReadBack()
    {
        auto root = std::make_unique<CSbvItemNodeLink>();
        QString error;
        // A failed read is noted but does not stop the helper; the caller still receives a tree,
        // perhaps an empty one.
        EXPECT_TRUE(ReadItemTemplate(m_file, *root, error)) << error.toStdString();
        ClearItemGuids(*root);
        return root;
    }
    // Imports through the dialog, as the estimator's "Add" does; the number added.
    int Import(std::unique_ptr<CSbvItemNodeLink> tree, const QString& projId, const QString& selected = {},
               const std::function<void(CDlgItemImp&)>& edit = {})
    {
        // The dialog takes over the tree, so links must be reached through the dialog from here
        // on. It is not shown: the callback stands in for the user's changes and has to run before
        // AddChosen().
        CDlgItemImp dlg(std::move(tree), selected, projId, nullptr);
        // The default callback is empty, and calling an empty std::function throws.
        if (edit)
            edit(dlg);
        // Items merged with existing ones are not in this number; only newly added ones are.
        return dlg.AddChosen();
    }

    CSbvProj m_src, m_dst;
    QString m_site, m_walls, m_north, m_file;
};

TEST_F(ItemImportTest, BranchTemplateCarriesItsAncestorsAndAddsNothingToItsOwnProject)
{
    QString error;
    ASSERT_TRUE(WriteItemTemplate(m_file, m_src.ProjID, m_north, error)) << error.toStdString();
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Two ancestors, the branch and its child; the other top-level item stays out.
    EXPECT_EQ(text.count(QStringLiteral("INodeLink")), 4);
    EXPECT_FALSE(text.contains(QStringLiteral("Trim")));

    auto tree = ReadBack();
    CRItemImpStates states;
    states.MatchProject(*tree, m_src.ProjID);
    std::vector<int> seen;
    // Following the first child is enough, because the template is a single chain: S, W, N, N1.
    // The root itself is not recorded, which gives four states.
    for (CSbvItemNodeLink* link = tree.get(); !link->Children().empty();) {
        link = link->Children().front().get();
        seen.push_back(states.Get(link));
    }
    EXPECT_EQ(seen, (std::vector<int>{LinkExists, LinkExists, LinkExists, LinkExists}));
    // Listed before the import, so that a changed level or place would show as well as an added
    // item.
    const QStringList before = Tree(m_src.ProjID);
    EXPECT_EQ(Import(std::move(tree), m_src.ProjID), 0);
    EXPECT_EQ(Tree(m_src.ProjID), before);
}

TEST_F(ItemImportTest, AncestorsMergeByCodeAndDissolvingThemPutsTheBranchOnTop)
{
    QString error;
    ASSERT_TRUE(WriteItemTemplate(m_file, m_src.ProjID, m_north, error));
    // The target has the top-level item already: it is merged, the rest goes below it.
    AddItem(m_dst.ProjID, m_dst.ProjID, "S", "Site here", 0);
    // Four links come in, S finds its code in the target and is merged although its description
    // differs, and W, N and N1 are added.
    EXPECT_EQ(Import(ReadBack(), m_dst.ProjID), 3);
    EXPECT_EQ(Tree(m_dst.ProjID), (QStringList{"S/0", "  W/1", "    N/2", "      N1/3"}));

    // Deleting the two ancestor links in the dialog: the branch lands at the top level.
    CSbvProj other = AddProj(QStringLiteral("Other"));
    const int added = Import(ReadBack(), other.ProjID, {}, [](CDlgItemImp& dlg) {
        // The tree's single top item stands for the root, and its first child is the first
        // incoming item.
        CSbvItemNodeLink* site = dlg.LinkOf(dlg.GetTree()->topLevelItem(0)->child(0));
        ASSERT_TRUE(site);
        EXPECT_TRUE(dlg.DeleteMoveChildrenUp(site));
        // Fetched anew, since deleting S moved its child W up into the place of the first child.
        CSbvItemNodeLink* walls = dlg.LinkOf(dlg.GetTree()->topLevelItem(0)->child(0));
        EXPECT_EQ(walls->GetNode()->BrkdnCode, QStringLiteral("W"));
        EXPECT_TRUE(dlg.DeleteMoveChildrenUp(walls));
    });
    EXPECT_EQ(added, 2);
    // With two ancestors dissolved the levels drop by two: N from 2 to 0, N1 from 3 to 1.
    EXPECT_EQ(Tree(other.ProjID), (QStringList{"N/0", "  N1/1"}));
}

TEST_F(ItemImportTest, RelativeToANodeTheIncomingItemsGoOneLevelBelowIt)
{
    const QString top = AddItem(m_dst.ProjID, m_dst.ProjID, "A", "Area", 0);
    const QString node = AddItem(m_dst.ProjID, top, "B", "Block", 1);
    QString error;
    // S has no ancestors, so the file holds S and the three items below it, and T stays out. That
    // makes the four items added.
    ASSERT_TRUE(WriteItemTemplate(m_file, m_src.ProjID, m_site, error));
    const int added = Import(ReadBack(), m_dst.ProjID, node, [](CDlgItemImp& dlg) {
        EXPECT_TRUE(dlg.GetRelNode()->isEnabled());
        EXPECT_EQ(dlg.GetRelNode()->text(), QStringLiteral("Import Relative to B - Block"));
        // Mode 1 puts the items below the selected node B. Switching to 0 and back must not leave
        // a second set, which would raise the count above four.
        dlg.SetMode(1);
        dlg.SetMode(0);
        dlg.SetMode(1);  // back and forth keeps one copy of the incoming items
    });
    EXPECT_EQ(added, 4);
    // B is at level 1, so S lands at 2 and everything below shifts by the same two levels, down to
    // N1 at 5.
    EXPECT_EQ(Tree(m_dst.ProjID), (QStringList{"A/0", "  B/1", "    S/2", "      W/3", "        N/4", "          N1/5"}));
}

TEST_F(ItemImportTest, UnchosenLinksStayOutWithTheirSubtrees)
{
    AddItem(m_src.ProjID, m_site, "R", "Roof", 1);
    QString error;
    // Given the project's own ID instead of an item's, the template takes in every top-level item,
    // here S and T.
    ASSERT_TRUE(WriteItemTemplate(m_file, m_src.ProjID, m_src.ProjID, error));
    const int added = Import(ReadBack(), m_dst.ProjID, {}, [](CDlgItemImp& dlg) {
        QTreeWidgetItem* root = dlg.GetTree()->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 2);
        // Two top-level items: no leading chain to dissolve.
        EXPECT_FALSE(dlg.DeleteMoveChildrenUp(dlg.LinkOf(root->child(0))));
        // R was added after W but is listed before it, so W is the second child; the next check
        // makes sure of that before the click.
        QTreeWidgetItem* walls = root->child(0)->child(1);
        EXPECT_EQ(dlg.LinkOf(walls)->GetNode()->BrkdnCode, QStringLiteral("W"));
        dlg.GetTree()->ClickItem(walls);  // off, with its subtree
        EXPECT_EQ(dlg.GetTree()->GetSelState(walls->child(0)), CRXTreeSel::LeafOff);
        // S still has the chosen R besides the unchosen W, so it is neither fully on nor off.
        EXPECT_EQ(dlg.GetTree()->GetSelState(root->child(0)), CRXTreeSel::Partly);
        // Turns off T as well, which leaves S and R as the two items to add.
        dlg.GetTree()->ClickItem(root->child(1));
    });
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Tree(m_dst.ProjID), (QStringList{"S/0", "  R/1"}));
}

TEST_F(ItemImportTest, TemplateFilesThatCannotBeWrittenOrReadAreTold)
{
    QString error;
    // The folder does not exist, so the file can be neither created nor opened; both messages must
    // name the path in quotes.
    EXPECT_FALSE(WriteItemTemplate(QStringLiteral("/nonexistent-folder/x.itt"), m_src.ProjID, m_north, error));
    EXPECT_EQ(error, QStringLiteral("Unable to create file \"/nonexistent-folder/x.itt\""));
    CSbvItemNodeLink root;
    EXPECT_FALSE(ReadItemTemplate(QStringLiteral("/nonexistent-folder/x.itt"), root, error));
    EXPECT_EQ(error, QStringLiteral("Unable to open file \"/nonexistent-folder/x.itt\""));
    // A file nested past any real worksheet is refused, not followed down the stack.
    QFile deep(m_file);
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
    // Each piece opens two braces and closes one, leaving one open per round. The 200 closing
    // braces below balance them, so the file is well formed and its depth is the only thing to
    // refuse.
    for (int i = 0; i < 200; ++i)
        deep.write("INodeLink { ItemNode { BrkdnCode(X) } ");
    for (int i = 0; i < 200; ++i)
        deep.write("}\n");
    // Closing writes out what is still buffered, so that the reader finds the whole file.
    deep.close();
    EXPECT_FALSE(ReadItemTemplate(m_file, root, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ItemImportTest, TemplateCarriesASharedExtensionTemplateOnceAndItsItemsFindIt)
{
    CSbvExtMgr::Release();
    std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::Get().CreateFromKind(QStringLiteral("Joist"));
    ASSERT_TRUE(made);
    made->Desc = QStringLiteral("Studs");
    made->AddBuiltinVars();
    QString message;
    const CSbvExtStd* ext = CSbvExtMgr::Get().GetStd(CSbvExtMgr::Get().AddStd(*made, &message));
    ASSERT_TRUE(ext) << message.toStdString();
    // Copied, because the template is deleted further down and its pointer must not be used after
    // that.
    const QString extId = ext->ID;
    // Ten items below Walls, J0 to J9, all name the same template, so writing it once per item
    // would show as a count of ten.
    for (int i = 0; i < 10; ++i) {
        CSbvItemNode node;
        node.ContID = m_walls;
        node.BrkdnCode = QStringLiteral("J%1").arg(i);
        node.Level = 2;
        node.SetStdExtId(extId);
        ASSERT_EQ(Db().AddItemNode(m_src.ProjID, node), 1);
    }
    QString error;
    ASSERT_TRUE(WriteItemTemplate(m_file, m_src.ProjID, m_walls, error));
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("ItemExt")), 1);
    file.close();

    // Read into standards that lost the template: it comes back under a new ID, which each of
    // the ten items then names.
    ASSERT_TRUE(CSbvExtMgr::Get().DeleteStd(extId, &message)) << message.toStdString();
    auto tree = ReadBack();
    int named = 0;
    // A std::function, because the lambda calls itself and needs a name to capture; the J prefix
    // below picks the ten items from the rest of the branch.
    std::function<void(const CSbvItemNodeLink&)> walk = [&](const CSbvItemNodeLink& link) {
        for (const auto& child : link.Children()) {
            if (child->GetNode()->BrkdnCode.startsWith(QLatin1Char('J'))) {
                EXPECT_NE(child->GetNode()->StdExtID, extId);
                EXPECT_TRUE(CSbvExtMgr::Get().FindStd(child->GetNode()->StdExtID));
                ++named;
            }
            walk(*child);
        }
    };
    walk(*tree);
    // The checks inside the walk would also pass on an empty tree; the count shows that all ten
    // items were reached.
    EXPECT_EQ(named, 10);
}

TEST_F(ItemImportTest, CodesWithQuotesAreStoredAndFoundAsTheyAre)
{
    // Pasted text reaches the lookups and the inserts as values, not as statement text.
    const QString code = QStringLiteral("O'Neil\"); DROP TABLE ItemNode; --");
    CRCsvClip csv;
    csv.AddField(code);
    csv.AddField(QStringLiteral("Quoted"));
    csv.EndRow();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Built again each round, since Import() takes the tree away.
        auto tree = std::make_unique<CSbvItemNodeLink>();
        QString error;
        ASSERT_TRUE(tree->BuildFromCsv(csv, error)) << error.toStdString();
        // The second time the item is there and is merged.
        EXPECT_EQ(Import(std::move(tree), m_dst.ProjID), round == 0 ? 1 : 0);
    }
    CSbvItemNodePtrArray tops;
    Db().ListChildNodes(m_dst.ProjID, tops);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0]->BrkdnCode, code);
    // The source project still has its five items S, W, N, N1 and T, so storing the odd code did
    // not disturb other rows.
    EXPECT_EQ(Tree(m_src.ProjID).size(), 5);
}

TEST(ItemCsv, RowsBecomeItemsByIndentOrAreRefused)
{
    // An empty error means the text is accepted and tree lists its items depth first as
    // code:description/level. Leading empty fields give the level, and a row may go at most one
    // deeper than the row before. After W at level 1, ",,,,N" is at 4, hence 3 steps. The first
    // row is measured from one above the top, so ",S" is already 2 steps. Going back up, as T does
    // after X, is free.
    struct Case {
        const char* text;
        const char* error;
        const char* tree;
    } cases[] = {
        {"S,Site,ignored\r\n,W,Walls\r\n,,N,North\r\n,X\r\nT\r\n", "", "S:Site/0 W:Walls/1 N:North/2 X:/1 T:/0"},
        {"S\r\n,,N\r\n", "Row 2 indents 2 steps", ""},
        {",S\r\n", "Row 1 indents 2 steps", ""},
        {"S\r\n,W\r\n,,,,N\r\n", "Row 3 indents 3 steps", ""},
        {"S\r\n,,\r\nT\r\n", "Row 2 is empty", ""},
        {"\"A, B\",\"Desc \"\"x\"\"\"\r\n", "", "A, B:Desc \"x\"/0"},
        // The rows keep their order: the merge goes by code, not by place.
        {"T,Top\r\nS,Site", "", "T:Top/0 S:Site/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRCsvClip csv;
        csv.SetText(QString::fromLatin1(c.text));
        CSbvItemNodeLink root;
        QString error;
        // The first character of the expected message decides: an empty message turns this into an
        // expected success.
        EXPECT_EQ(root.BuildFromCsv(csv, error), !*c.error);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // A refused text has no expected tree, so the comparison below is left out for it.
        if (*c.error)
            continue;
        QStringList got;
        std::function<void(const CSbvItemNodeLink&)> walk = [&](const CSbvItemNodeLink& link) {
            for (const auto& child : link.Children()) {
                const CSbvItemNode* n = child->GetNode();
                got << QStringLiteral("%1:%2/%3").arg(n->BrkdnCode, n->Desc).arg(n->Level);
                walk(*child);
            }
        };
        walk(root);
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(c.tree));
    }
}

}  // namespace
