// Keyword tables: exact and case-blind lookups, first match, index out.
#include "foundation/Kwd.h"
#include "foundation/widgets/KwdCombo.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

const RKwdEntry kTable[] = {{10, "Count"}, {20, "Length"}, {10, "Again"}, {30, "Área"}, {0, nullptr}};
const RKwdEntry kEmpty[] = {{0, nullptr}};

}  // namespace

TEST(Kwd, FindsByNameExactlyOrIgnoringCase)
{
    int index = -1;
    EXPECT_EQ(FindKwdByName(kTable, QStringLiteral("Length"), &index)->id, 20);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(FindKwdByName(kTable, QStringLiteral("length"), &index), nullptr);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(FindKwdByNameNoCase(kTable, QStringLiteral("LENGTH"), &index)->id, 20);
    EXPECT_EQ(FindKwdByNameNoCase(kTable, QStringLiteral("área"))->id, 30);
}

TEST(Kwd, FirstEntryOfAnIdWinsAndEmptyTableGivesIndexZero)
{
    int index = -1;
    const RKwdEntry* e = FindKwdById(kTable, 10, &index);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "Count");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindKwdById(kEmpty, 0, &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindKwdByName(kEmpty, QString(), &index), nullptr);
    EXPECT_EQ(index, 0);
}

TEST(Kwd, FillsComboWithEveryEntryAndItsId)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    FillComboFromKwds(&combo, kTable);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Again"));
    EXPECT_EQ(combo.itemData(0).toInt(), 10);
    EXPECT_EQ(combo.itemData(2).toInt(), 10);
}
