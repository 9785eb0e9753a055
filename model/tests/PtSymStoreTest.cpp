// The point-symbol library over the standards' store, here in memory: the standard symbols
// made in an empty store, changes that reach the store or leave the library as it was, and a
// library without a store that says its conversion failed.
#include "foundation/MsgBox.h"
#include "model/records/PtSymLib.h"
#include "model/tests/MemStores.h"
#include "model/search/PSrchBitmap.h"

#include <gtest/gtest.h>

// Runs the point-symbol library against the in-memory standards store of the fixture, m_stds, and
// compares the two after creating, changing and deleting symbols. The library is shared and loads
// on Get, so FreePtSymLib is what makes a following Get load again. Refuse makes the store turn a
// change down, and the message boxes are recorded so their texts can be compared. The last test
// does without the fixture and so has no store.
TEST_F(ModelMemTest, AnEmptyStoreGetsTheStandardSymbolsOnce)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    ASSERT_EQ(lib.GetCount(), 9);
    ASSERT_EQ(m_stds.Symbols.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const CSbvPtSymbol* symbol = lib.FindByIndex(i);
        ASSERT_TRUE(symbol) << i;
        EXPECT_EQ(symbol->ID, m_stds.Symbols[size_t(i)].ID) << "the IDs come from the store";
        EXPECT_EQ(symbol->Guid, StandardSymbolGuids()[i]);
    }
    // Drops the loaded symbols, so the next Get has to read the nine back; making them anew would
    // leave 18 in the store.
    FreePtSymLib();
    EXPECT_EQ(CSbvPtSymLib::Get().GetCount(), 9);
    EXPECT_EQ(m_stds.Symbols.size(), 9u) << "loading again makes nothing more";
}

TEST_F(ModelMemTest, ChangesReachTheStoreOrLeaveTheSymbolAsItWas)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    CPSrchBitmap mask;
    mask.Resize(32, 32);
    mask.SetOn(4, 4);
    CSbvPtSymbol symbol;
    symbol.Desc = QStringLiteral("Post");
    symbol.SetBitsFromMask(mask);
    CSbvPtSymbol* added = lib.Add(symbol);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->Guid.isEmpty());
    ASSERT_EQ(m_stds.Symbols.size(), 10u);
    EXPECT_EQ(m_stds.Symbols.back().ID, added->ID);

    // A copy, so a refused change can be told apart from the library's own entry.
    CSbvPtSymbol renamed = *added;
    renamed.Desc = QStringLiteral("Column");
    ASSERT_TRUE(lib.Update(renamed, nullptr));
    EXPECT_EQ(m_stds.Symbols.back().Desc, QLatin1String("Column"));

    m_stds.Refuse = QStringLiteral("The standards are locked");
    RMsgBoxRecorder boxes;
    renamed.Desc = QStringLiteral("Pier");
    EXPECT_EQ(lib.Update(renamed, nullptr), nullptr);
    EXPECT_EQ(lib.Lookup(added->ID)->Desc, QLatin1String("Column")) << "the old values stay";
    EXPECT_FALSE(lib.Delete(added->ID));
    EXPECT_TRUE(lib.Lookup(added->ID)) << "a symbol still stored stays";
    EXPECT_EQ(boxes.Texts(), (QStringList{m_stds.Refuse, m_stds.Refuse}));
    m_stds.Refuse.clear();
    // Copied first, because added points into the library and its symbol is gone after Delete.
    const QString id = added->ID;
    EXPECT_TRUE(lib.Delete(id));
    EXPECT_EQ(lib.Lookup(id), nullptr);
    EXPECT_EQ(m_stds.Symbols.size(), 9u);
}

TEST(PtSymStore, WithoutAStoreTheLibrarySaysItsConversionFailed)
{
    FreePtSymLib();
    RMsgBoxRecorder boxes;
    EXPECT_EQ(CSbvPtSymLib::Get().GetCount(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QLatin1String("Point Symbol Conversion failed.")));
    EXPECT_TRUE(boxes.Texts()[0].endsWith(QLatin1String("Unable to get a new standards ID")));
    // Leaves no empty library behind for a later test.
    FreePtSymLib();
}
