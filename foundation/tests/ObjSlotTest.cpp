// Object slots: an object set answers before the lookup, setting null drops only the object,
// and a reset (the test main's, the start-up's) empties the slot whole.
#include "foundation/ObjSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct RThing {
    virtual ~RThing() = default;
};

// Notes whether the slot was empty when it went and, as an owner that set itself does, sets null
// in the slot as it goes.
struct RGoingThing : RThing {
    RGoingThing(RObjSlot<RThing>& slot, bool& sawSlotEmpty) : m_slot(slot), m_sawSlotEmpty(sawSlotEmpty) {}
    ~RGoingThing() override
    {
        m_sawSlotEmpty = !m_slot.IsSet();
        m_slot.Set(nullptr);
    }

    RObjSlot<RThing>& m_slot;
    bool& m_sawSlotEmpty;
};

TEST(ObjSlot, AnObjectAnswersBeforeTheLookupAndSettingNullLeavesTheLookup)
{
    RObjSlot<RThing> slot("RTestObj.thing");
    RThing looked;
    RThing set;
    EXPECT_FALSE(slot.IsSet());
    EXPECT_EQ(slot.Get(), nullptr);

    slot.SetLookup([&looked] { return &looked; });
    EXPECT_EQ(slot.Get(), &looked);
    slot.Set(&set);
    EXPECT_EQ(slot.Get(), &set);
    slot.Set(nullptr);
    EXPECT_TRUE(slot.IsSet());
    EXPECT_EQ(slot.Get(), &looked);
    slot.SetLookup(nullptr);
    EXPECT_FALSE(slot.IsSet());
}

TEST(ObjSlot, AResetEmptiesTheSlotWholeSoThatNothingOfBeforeComesBack)
{
    RObjSlot<RThing> slot("RTestObj.thing");
    RThing looked;
    RThing set;
    RThing later;
    slot.SetLookup([&looked] { return &looked; });
    slot.Set(&set);

    // Through the registry's view of the slot, as the test main and the start-up reset it.
    static_cast<RServiceSlot&>(slot).Reset();
    EXPECT_FALSE(slot.IsSet());
    EXPECT_EQ(slot.Get(), nullptr);

    slot.SetLookup([&later] { return &later; });
    EXPECT_EQ(slot.Get(), &later) << "the object set before the reset does not answer again";
    slot.Reset();
    slot.Set(nullptr);
    EXPECT_FALSE(slot.IsSet()) << "the lookup of before the reset does not come back";
    slot.Set(&later);
    slot.Reset();
    slot.Set(nullptr);
    EXPECT_FALSE(slot.IsSet());
}

TEST(ObjSlot, AResetLetsGoOfTheOwnedObjectWhichFindsTheSlotEmptyAsItGoes)
{
    RObjSlot<RThing> slot("RTestObj.thing");
    RThing looked;
    bool sawSlotEmpty = false;
    slot.SetLookup([&looked] { return &looked; });
    slot.Own(std::make_unique<RGoingThing>(slot, sawSlotEmpty));
    ASSERT_NE(slot.Get(), &looked);

    slot.Reset();
    EXPECT_TRUE(sawSlotEmpty) << "gone, and with the lookup gone before it";
    EXPECT_FALSE(slot.IsSet());
    EXPECT_EQ(slot.Get(), nullptr);
}

}  // namespace
