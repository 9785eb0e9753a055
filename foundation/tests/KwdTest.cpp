// Keyword tables: exact and case-blind lookups, first match, index out.
#include "foundation/Kwd.h"
#include "foundation/widgets/KwdCombo.h"

#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Looks names and ids up in tables that end at a null name, checking both the entry returned and
// the index written. A miss gives null and writes the number of entries. For the larger table the
// search by QString sets the expected result, and the byte search and CRKwdIndex must agree with
// it, on hits and misses alike. The last test copies a table into a combo box.
const RKwdEntry kTable[] = {{10, "Count"}, {20, "Length"}, {10, "Again"}, {30, "Área"}, {0, nullptr}};
const RKwdEntry kEmpty[] = {{0, nullptr}};

}  // namespace

TEST(Kwd, FindsByNameExactlyOrIgnoringCase)
{
    int index = -1;
    EXPECT_EQ(FindKwdByName(kTable, QStringLiteral("Length"), &index)->id, 20);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(FindKwdByName(kTable, QStringLiteral("length"), &index), nullptr);
    // A miss overwrites the 1 left by the hit before it with 4, the entries ahead of the
    // terminator.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(FindKwdByNameNoCase(kTable, QStringLiteral("LENGTH"), &index)->id, 20);
    // The index pointer may be left out, and the case folding has to cover letters beyond ASCII.
    EXPECT_EQ(FindKwdByNameNoCase(kTable, QStringLiteral("área"))->id, 30);
}

TEST(Kwd, FirstEntryOfAnIdWinsAndEmptyTableGivesIndexZero)
{
    int index = -1;
    const RKwdEntry* e = FindKwdById(kTable, 10, &index);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "Count");
    EXPECT_EQ(index, 0);
    // The terminator's own id is 0, yet asking for 0 must not return it.
    EXPECT_EQ(FindKwdById(kEmpty, 0, &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindKwdByName(kEmpty, QString(), &index), nullptr);
    EXPECT_EQ(index, 0);
}

// Names of a stream's properties, more than the index's smallest room holds, with a repeated
// name, names that begin others, a non-ASCII and an empty name.
const RKwdEntry kProps[] = {{0, "Item"},  {1, "Trace"},     {2, "TrFreeze"}, {3, "ScaleID"},  {4, "XActPerPix"},
                            {5, "YActPerPix"}, {6, "UomLn"}, {7, "DescLf"},   {8, "DescTp"},   {9, "Layer"},
                            {10, "ExtInst"}, {11, "PSrch"},  {12, "PSrchLeg"}, {13, "MPTko"},  {14, "Font"},
                            {15, "Created"}, {16, "ExtAsn"}, {17, "CreatedBy"}, {18, "Brkdn"}, {19, "LeaderIdx"},
                            {20, "Trace"},   {21, "It"},     {22, "Área"},     {23, ""},        {0, nullptr}};

TEST(Kwd, EveryNameIsFoundAlikeByTextBytesAndIndex)
{
    const CRKwdIndex index(kProps);
    QStringList names;
    // Only a null name ends the table, so the empty name of entry 23 is looked up too.
    for (const RKwdEntry* e = kProps; e->name; ++e)
        names << QString::fromUtf8(e->name);
    // Near misses: a name made longer, cut short, in other case, without its accent or with a
    // trailing space.
    names << QStringLiteral("Items") << QStringLiteral("I") << QStringLiteral("trace") << QStringLiteral("Area")
          << QStringLiteral("LeaderIdx ") << QStringLiteral("Nothing");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = name.toUtf8();
        int byText = -1, byBytes = -1, byIndex = -1, byIndexText = -1;
        const RKwdEntry* e = FindKwdByName(kProps, name, &byText);
        EXPECT_EQ(FindKwdByName(kProps, QByteArrayView(bytes), &byBytes), e);
        EXPECT_EQ(index.Find(QByteArrayView(bytes), &byIndex), e);
        EXPECT_EQ(index.Find(name, &byIndexText), e);
        EXPECT_EQ(byBytes, byText);
        EXPECT_EQ(byIndex, byText);
        EXPECT_EQ(byIndexText, byText);
    }
    // The first of a repeated name, and the count when none matched.
    int at = -1;
    EXPECT_EQ(index.Find(QByteArrayView("Trace"), &at)->id, 1);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(index.Find(QByteArrayView("Tracer"), &at), nullptr);
    // Ids 0 to 23 make 24 entries; the terminator is not counted.
    EXPECT_EQ(at, 24);
    // A byte name holding a NUL is no shorter name.
    EXPECT_EQ(FindKwdByName(kProps, QByteArrayView("It\0em", 5)), nullptr);
    // The length is passed because a view made from the literal alone would end at the NUL and
    // match entry 21, "It".
    EXPECT_EQ(index.Find(QByteArrayView("It\0em", 5)), nullptr);
    const CRKwdIndex none(kEmpty);
    EXPECT_EQ(none.Find(QByteArrayView("Item"), &at), nullptr);
    EXPECT_EQ(at, 0);
}

TEST(Kwd, FillsComboWithEveryEntryAndItsId)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    FillComboFromKwds(&combo, kTable);
    // The stale item is gone and the terminator gets no row.
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Again"));
    EXPECT_EQ(combo.itemData(0).toInt(), 10);
    // Rows 0 and 2 both carry id 10, so an id read from the combo does not tell which row was
    // chosen.
    EXPECT_EQ(combo.itemData(2).toInt(), 10);
}
