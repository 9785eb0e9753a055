// Cached settings values: read once per state of the settings object, again after a write and
// after the settings object was replaced, whatever the new object's write count.
#include "foundation/PrefCache.h"

#include "foundation/tests/FreshPrefs.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("Test/Cached");

class PrefCacheTest : public FreshPrefsTest {
protected:
    // "Test/Cached" as an integer, 5 when missing; every read counted.
    CRPrefCache<int> cache{-1, [this](CRPrefs& prefs, int& value) {
                               ++reads;
                               value = 5;
                               prefs.ReadInt(kName, value);
                           }};
    int reads = 0;
};

}  // namespace

TEST_F(PrefCacheTest, AValueIsReadOnceUntilASettingIsWritten)
{
    EXPECT_EQ(cache.Get(), 5);
    EXPECT_EQ(cache.Get(), 5);
    EXPECT_EQ(reads, 1);
    // Any write moves the object on, even one of another value.
    ASSERT_TRUE(GetAppPrefs()->WriteInt(QStringLiteral("Test/Other"), 1));
    EXPECT_EQ(cache.Get(), 5);
    EXPECT_EQ(reads, 2);
    ASSERT_TRUE(GetAppPrefs()->WriteInt(kName, 12));
    EXPECT_EQ(cache.Get(), 12);
    EXPECT_EQ(reads, 3);
    cache.Drop();
    EXPECT_EQ(cache.Get(), 12);
    EXPECT_EQ(reads, 4);
}

TEST_F(PrefCacheTest, AReplacedSettingsObjectIsReadAgainWithFewerWritesThanTheOldOne)
{
    CSbvPrefs* first = GetAppPrefs();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(first->WriteInt(kName, 30 + i));
    EXPECT_EQ(cache.Get(), 33);
    const int oldWrites = first->GetWriteCount();

    // Another user's settings: a new object that has written less than the old one.
    ClearUserPrefs();
    CSbvPrefs* second = GetAppPrefs();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->WriteInt(kName, 7));
    ASSERT_LT(second->GetWriteCount(), oldWrites);
    EXPECT_EQ(cache.Get(), 7);

    // One without the value gives the default, not the old object's value.
    ClearUserPrefs();
    EXPECT_EQ(cache.Get(), 5);
}

TEST_F(PrefCacheTest, WithoutASettingsObjectTheLastValueStays)
{
    ASSERT_TRUE(GetAppPrefs()->WriteInt(kName, 9));
    EXPECT_EQ(cache.Get(), 9);
    EXPECT_EQ(cache.Get(nullptr), 9);
    EXPECT_EQ(reads, 1);
}

TEST(PrefsStamp, EachObjectAndEachWriteIsANewState)
{
    CRPrefsReg one(QStringLiteral("Software\\Veltrano\\Test\\One"), KEY_WOW64_32KEY);
    CRPrefsReg two(QStringLiteral("Software\\Veltrano\\Test\\Two"), KEY_WOW64_32KEY);
    EXPECT_NE(one.GetGeneration(), 0u);
    EXPECT_NE(one.GetGeneration(), two.GetGeneration());
    CRPrefsStamp stamp;
    EXPECT_FALSE(stamp.Moved(nullptr));
    EXPECT_TRUE(stamp.Moved(&one));
    EXPECT_FALSE(stamp.Moved(&one));
    EXPECT_TRUE(stamp.Moved(&two));
    EXPECT_TRUE(stamp.Moved(&one));
    // Writes to another object leave this one's state alone.
    two.WriteStr(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_FALSE(stamp.Moved(&one));
    one.WriteStr(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_TRUE(stamp.Moved(&one));
    stamp.Drop();
    EXPECT_TRUE(stamp.Moved(&one));
}
