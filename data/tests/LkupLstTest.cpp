// Lookup lists: sorted inserts, exact finds and "List" stream objects.
#include "data/LkupLst.h"

#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

namespace {

// Collects the descriptions in list order, so the tests can compare a whole order at once. They
// fill a list by sorted inserts, by plain appends or from a "List" stream object, then look at
// order, search results and stored codes.
QStringList Descs(const CRLkupLst& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << list.GetItem(i)->desc;
    return out;
}

}  // namespace

TEST(LkupLst, InsertKeepsDescriptionOrderBehindBlankLedEntries)
{
    CRLkupLst list;
    // The order ignores case: "alpha" goes before "Beta", although capitals come first by
    // character code.
    list.InsertItem(QStringLiteral("b"), QStringLiteral("Beta"));
    list.InsertItem(QStringLiteral("a"), QStringLiteral("alpha"));
    list.InsertItem(QStringLiteral("g"), QStringLiteral("Gamma"));
    EXPECT_EQ(Descs(list), (QStringList{"alpha", "Beta", "Gamma"}));

    CRLkupLst fixed;
    const QString none = QStringLiteral(" <none>");
    // AddItem appends without sorting; the leading blank keeps this entry ahead of later names.
    fixed.AddItem(QStringLiteral("n"), &none);
    fixed.InsertItem(QStringLiteral("z"), QStringLiteral("Zeta"));
    // An empty description goes to the very front, even before the blank-led entry.
    fixed.InsertItem(QStringLiteral("e"), QString());
    fixed.InsertItem(QStringLiteral("b2"), QStringLiteral("beta"));
    EXPECT_EQ(Descs(fixed), (QStringList{"", " <none>", "beta", "Zeta"}));
}

TEST(LkupLst, FindIsExact)
{
    CRLkupLst list;
    list.AddItem(QStringLiteral("Ft"));
    // Starts at a value neither search returns, so both results must have been written.
    int index = 5;
    EXPECT_EQ(list.FindItem(QStringLiteral("Ft"), &index), list.GetItem(0));
    EXPECT_EQ(index, 0);
    // Without a description, the code itself is shown.
    EXPECT_EQ(list.GetItem(0)->desc, QLatin1String("Ft"));
    EXPECT_FALSE(list.FindItem(QStringLiteral("FT"), &index));
    EXPECT_EQ(index, -1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LkupLst, ReadsListObjects)
{
    // A repeated code is made unique: the second "A" is stored as "AX". The unknown Extra property
    // is passed over without an error.
    CRStrmStrIn in(R"(List { Abbrv("U") Name("Units") Extra(1) Item { Abbrv("A") Desc("One") } Item { Abbrv("A") Desc("Two") } Item { Abbrv("B") } } )");
    // Next() moves the stream onto the List object, which ReadStream expects as its current one.
    ASSERT_TRUE(in.Next());
    CRLkupLst list;
    EXPECT_EQ(list.ReadStream(in), 1);
    EXPECT_EQ(list.abbrv, QLatin1String("U"));
    EXPECT_EQ(list.name, QLatin1String("Units"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(1)->abbrv, QLatin1String("AX"));
    EXPECT_EQ(list.GetItem(1)->desc, QLatin1String("Two"));
    EXPECT_EQ(list.GetItem(2)->desc, QLatin1String("B"));
    EXPECT_EQ(in.HasErrors(), 0);

    CRStrmStrIn bad(R"(List { Item { Desc("No code") } })");
    ASSERT_TRUE(bad.Next());
    EXPECT_EQ(list.ReadStream(bad), 0);
    EXPECT_EQ(bad.GetErrorText(0), QLatin1String("LkupItem Abbrv property required"));
}
