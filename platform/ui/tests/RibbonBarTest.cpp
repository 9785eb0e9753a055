// The ribbon bar: pages from the node tree, buttons sending their commands, node streams.
#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<RRibbonNode> Tree()
{
    auto root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    RRibbonNode* home = root->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindPage, 0, 0, "Home"));
    RRibbonNode* group = home->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindGroup, 0, 0, "Project"));
    group->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindButton, 33391, 33391, "New"));
    RRibbonNode* hidden = group->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindButton, 33394, 33394, "Gone"));
    hidden->ModifyStyle(RRibbonNode::StyleHidden, 0);
    RRibbonNode* secret = root->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindPage, 0, 0, "Secret"));
    secret->ModifyStyle(RRibbonNode::StyleHidden, 0);
    root->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindPage, 0, 0, "View"));
    return root;
}

TEST(RibbonBarTest, VisiblePagesAndButtonsComeFromTheTree)
{
    RRibbonBar bar;
    const auto root = Tree();
    bar.SetRoot(root.get());
    EXPECT_EQ(bar.GetPageCount(), 2);
    QList<QToolButton*> buttons = bar.findChildren<QToolButton*>();
    // The tab bar's own scroll arrows have no text; the tree has no File menu.
    buttons.removeIf([&bar](QToolButton* b) { return b->text().isEmpty() || b == bar.GetFileButton(); });
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("New"));

    QSignalSpy sent(&bar, &RRibbonBar::command);
    buttons[0]->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toUInt(), 33391u);

    bar.SetRoot(nullptr);
    EXPECT_EQ(bar.GetPageCount(), 0);
    buttons = bar.findChildren<QToolButton*>();
    buttons.removeIf([&bar](QToolButton* b) { return b->text().isEmpty() || b == bar.GetFileButton(); });
    EXPECT_TRUE(buttons.isEmpty());
}

TEST(RibbonBarTest, ButtonsAreFoundByCommandWhileTheirPageIsBuilt)
{
    RRibbonBar bar;
    auto root = Tree();
    RRibbonNode* view = root->Children().back().get();
    view->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindGroup, 0, 0, "Zoom"))
        ->AddChild(std::make_unique<RRibbonNode>(RRibbonNode::KindButton, 32772, 32772, "Zoom In"));
    bar.SetRoot(root.get());
    bar.show();
    auto* made = qobject_cast<QToolButton*>(bar.FindButton(33391));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(), QStringLiteral("New"));
    // A hidden button made no widget; a button of a page not shown is there but not visible.
    EXPECT_EQ(bar.FindButton(33394), nullptr);
    EXPECT_EQ(bar.FindButton(1), nullptr);
    ASSERT_NE(bar.FindButton(32772), nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(bar.FindButton(32772)->isVisible());
    bar.SetCurrentPage(1);
    EXPECT_TRUE(bar.FindButton(32772)->isVisible());
    EXPECT_FALSE(made->isVisible());
    bar.SetRoot(nullptr);
    EXPECT_EQ(bar.FindButton(33391), nullptr);
}

TEST(RibbonBarTest, PostedCommandArrivesFromTheEventLoop)
{
    RRibbonBar bar;
    QSignalSpy sent(&bar, &RRibbonBar::command);
    bar.PostCommand(32852);
    EXPECT_EQ(sent.size(), 0);
    EXPECT_TRUE(sent.wait(1000));
    EXPECT_EQ(sent[0][0].toUInt(), 32852u);
}

TEST(RibbonNodeTest, NodeValuesSurviveTheStreamAndAShortStreamChangesNothing)
{
    RRibbonNode node(RRibbonNode::KindButton, 7548, 7549, "Print", "Print menu", "Print the drawing", 120, 40, 300);
    node.ModifyStyle(RRibbonNode::StyleLarge, 0);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(node.Serialize(out, true));
    }
    RRibbonNode back;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(back.Serialize(in, false));
    }
    EXPECT_EQ(back.GetCmdID(), 7548u);
    EXPECT_EQ(back.GetBasicCmdID(), 7549u);
    EXPECT_EQ(back.GetText(), QStringLiteral("Print"));
    EXPECT_EQ(back.GetMenuText(), QStringLiteral("Print menu"));
    EXPECT_EQ(back.GetTipText(), QStringLiteral("Print the drawing"));
    EXPECT_EQ(back.GetStyle(), DWORD(RRibbonNode::StyleLarge));

    RRibbonNode untouched(RRibbonNode::KindButton, 1, 1, "Keep");
    QDataStream shortIn(bytes.left(bytes.size() - 3));
    EXPECT_FALSE(untouched.Serialize(shortIn, false));
    EXPECT_EQ(untouched.GetCmdID(), 1u);
    EXPECT_EQ(untouched.GetText(), QStringLiteral("Keep"));
}

}  // namespace
