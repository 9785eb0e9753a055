// The folder tree's items: sorted children with stable order for equal names, chains down to a
// path, hidden folders listed, files left out, and the shared state counted.
#include "foundation/ShellItem.h"
#include "platform/testing/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QStringList Names(const CRShellItem& item)
{
    QStringList out;
    for (const auto& c : item.GetChildren())
        out << c->GetDisplayName();
    return out;
}

TEST(ShellItem, EqualNamesIgnoringCaseKeepTheirArrivalOrder)
{
    CRShellItem top(QStringLiteral("/x"));
    // "b" goes in first, "A" sorts before it, and "a" equals "A" when case is ignored, so it lands
    // behind it: A, a, b.
    for (const char* n : {"b", "A", "a"})
        top.AddChildSorted(std::make_unique<CRShellItem>(QStringLiteral("/x/") + QLatin1String(n)));
    EXPECT_EQ(Names(top), (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(top.GetChildren()[1]->GetParent(), &top);
    // Children are matched by address, so the pointer is taken before the others are dropped.
    const CRShellItem* keep = top.GetChildren()[2].get();
    top.KeepOnlyChild(keep);
    EXPECT_EQ(Names(top), QStringList{QStringLiteral("b")});
}

TEST(ShellItem, ChainFromPathHasOneItemPerLevel)
{
    const QString base = vrnotest::MakeTempFolder();
    const QString deep = base + QStringLiteral("/one/two/three");
    ASSERT_TRUE(QDir().mkpath(deep));
    auto chain = CRShellItem::ChainFromPath(deep);
    ASSERT_NE(chain, nullptr);
    // The leading slash gives an empty part, which is skipped, so the root has no item of its own:
    // /tmp/x/one/two/three counts as five levels.
    const int levels = int(QDir::cleanPath(deep).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
    int count = 0;
    const CRShellItem* at = chain.get();
    // Leaves the loop by the break with at on the deepest item, which the checks below read. Every
    // item above it has exactly one child.
    while (at) {
        ++count;
        if (at->GetChildren().empty())
            break;
        EXPECT_EQ(at->GetChildren().size(), 1u);
        at = at->GetChildren()[0].get();
    }
    EXPECT_EQ(count, levels);
    QString path;
    at->GetPath(path);
    EXPECT_EQ(path, QDir::cleanPath(deep));
    EXPECT_EQ(at->GetDisplayName(), QStringLiteral("three"));
    // A missing last folder gives no chain at all, not one that ends at the deepest existing
    // folder.
    EXPECT_EQ(CRShellItem::ChainFromPath(base + QStringLiteral("/missing")), nullptr);
}

TEST(ShellItem, LoadChildrenListsFoldersHiddenOnesIncluded)
{
    const QString base = vrnotest::MakeTempFolder();
    // Made out of order, so the sorted result cannot come from the order of creation.
    for (const char* d : {"beta", "Alpha", ".hidden"})
        ASSERT_TRUE(QDir(base).mkdir(QLatin1String(d)));
    vrnotest::WriteFile(base + QStringLiteral("/file.txt"), "x");
    auto item = CRShellItem::FromPath(base);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->LoadChildren());
    EXPECT_EQ(Names(*item), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Alpha"), QStringLiteral("beta")}));
    // An item can be made for a path that does not exist; the failure shows when its children are
    // loaded.
    auto gone = std::make_unique<CRShellItem>(base + QStringLiteral("/nothing"));
    EXPECT_FALSE(gone->LoadChildren());
}

TEST(ShellItem, TwoUsersShareOneState)
{
    ShellTreeInit(nullptr);
    ShellTreeInit(nullptr);
    // Expects exactly two, so the count must be zero at the start: a case that leaves out its
    // release would break this one.
    EXPECT_EQ(ShellTreeUseCount(), 2);
    ShellTreeRelease();
    auto top = CRShellItem::CreateDesktop();
    EXPECT_EQ(top->GetDisplayName(), QStringLiteral("/"));
    EXPECT_GE(top->m_nIcon, 0);  // the second user still works
    ShellTreeRelease();
    EXPECT_EQ(ShellTreeUseCount(), 0);
    // Once the last user has released the state, a new item gets no icon, shown by a negative
    // index.
    EXPECT_LT(CRShellItem(QStringLiteral("/tmp")).m_nIcon, 0);
}

}  // namespace
