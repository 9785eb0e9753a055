// Service slots: a table registers its slots as it is made, the registry tells set from unset
// and required from waiting, and a call of an empty required slot is reported.
#include "foundation/ServiceSlot.h"
#include "platform/ProcessState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The three signatures cover a returned value, an argument changed through a reference and a
// result that can only be moved. The common name prefix is what TestSlotNames() filters by.
struct RTestHooks {
    RSlot<int(int value)> twice{"RTestHooks.twice"};
    RSlot<void(QString& text)> decorate{"RTestHooks.decorate"};
    RSlot<std::unique_ptr<int>()> make{"RTestHooks.make"};
};

// The table is made and registered on the first call. Later calls return the same object, so slot
// addresses held by the registry stay good.
RTestHooks& TestHooks()
{
    static RSlotTable<RTestHooks> hooks;
    return hooks.Get();
}

// A table that nothing has called yet when the case looks for it.
struct RListedHooks {
    RSlot<void()> ping{"RListedHooks.ping"};
};

RListedHooks& ListedHooks() { return RSlotTableOf<RListedHooks>::Get(); }

// Keeps the registry's order and leaves out other tables' slots, so a case can compare the whole
// list exactly.
QStringList TestSlotNames()
{
    QStringList names;
    for (const RServiceSlot* slot : RServiceSlots::All()) {
        if (QLatin1String(slot->Name()).startsWith(QLatin1String("RTestHooks.")))
            names << QLatin1String(slot->Name());
    }
    return names;
}

// Each case starts from an empty table and no waiting list of its own.
class ServiceSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Assigning empties the slots but leaves the registered table in place; the registry goes
        // on pointing at the same slots.
        TestHooks() = RTestHooks();
        RServiceSlots::SetWaiting({});
    }
};

TEST_F(ServiceSlotTest, TheTableRegistersEachSlotOnceAndItsCopiesNot)
{
    // SetUp() has already made the table, so this call must not list its slots a second time.
    TestHooks();
    // Both objects carry the same slot names but live outside RSlotTable. Had they registered,
    // each name would show up more than once below.
    const RTestHooks copy = TestHooks();
    [[maybe_unused]] RTestHooks other;
    EXPECT_EQ(TestSlotNames(), (QStringList{QStringLiteral("RTestHooks.twice"), QStringLiteral("RTestHooks.decorate"),
                                            QStringLiteral("RTestHooks.make")}));
    // Comparing addresses proves that the registry holds the table's own slot and not the one in
    // the copy.
    EXPECT_EQ(RServiceSlots::Find(QStringLiteral("RTestHooks.twice")), &TestHooks().twice);
    EXPECT_EQ(RServiceSlots::Find(QStringLiteral("RTestHooks.none")), nullptr);
}

TEST(ServiceSlots, AProcessTableIsListedBeforeItsFirstUse)
{
    // The lookup comes before the call of ListedHooks(), so this case does not cause the listing
    // it checks.
    ASSERT_NE(RServiceSlots::Find(QStringLiteral("RListedHooks.ping")), nullptr);
    EXPECT_FALSE(ListedHooks().ping.IsSet());
}

TEST_F(ServiceSlotTest, AssigningATableIntoTheRegisteredOneSetsItsSlots)
{
    // Fills a copy and moves it back as a whole. The registered slots take over the functions and
    // keep their names; decorate was empty in the copy and so stays unset.
    RTestHooks hooks = TestHooks();
    hooks.twice = [](int value) { return 2 * value; };
    TestHooks() = std::move(hooks);
    EXPECT_TRUE(RServiceSlots::Find(QStringLiteral("RTestHooks.twice"))->IsSet());
    EXPECT_EQ(TestHooks().twice(21), 42);
    EXPECT_STREQ(TestHooks().twice.Name(), "RTestHooks.twice");
    EXPECT_FALSE(TestHooks().decorate.IsSet());
}

TEST_F(ServiceSlotTest, EveryUnsetSlotOutsideTheWaitingListIsRequired)
{
    TestHooks().make = [] { return std::make_unique<int>(7); };
    RServiceSlots::SetWaiting({{"RTestHooks.decorate", "the decorations"}});
    // Uses contains() and not the whole list, because unset slots of other tables may be in it
    // too.
    EXPECT_TRUE(RServiceSlots::UnsetRequired().contains(QStringLiteral("RTestHooks.twice")));
    EXPECT_FALSE(RServiceSlots::UnsetRequired().contains(QStringLiteral("RTestHooks.decorate")));
    EXPECT_FALSE(RServiceSlots::UnsetRequired().contains(QStringLiteral("RTestHooks.make")));
    EXPECT_TRUE(RServiceSlots::IsRequired(QStringLiteral("RTestHooks.twice")));
    EXPECT_FALSE(RServiceSlots::IsRequired(QStringLiteral("RTestHooks.decorate")));
    EXPECT_STREQ(RServiceSlots::WaitsFor(QStringLiteral("RTestHooks.decorate")), "the decorations");
    EXPECT_EQ(RServiceSlots::WaitsFor(QStringLiteral("RTestHooks.twice")), nullptr);

    // Resetting an installed slot makes it missing again.
    TestHooks().make.Reset();
    EXPECT_TRUE(RServiceSlots::UnsetRequired().contains(QStringLiteral("RTestHooks.make")));
}

TEST_F(ServiceSlotTest, AWaitingEntryThatIsSetOrUnknownIsStale)
{
    // Only decorate is a proper entry: registered and still unset. Installing twice makes its
    // entry stale, gone is no registered slot, and the stale names come back in the order of this
    // list.
    RServiceSlots::SetWaiting({{"RTestHooks.decorate", "the decorations"},
                               {"RTestHooks.twice", "the doubling"},
                               {"RTestHooks.gone", "nobody"}});
    TestHooks().twice = [](int value) { return value; };
    EXPECT_EQ(RServiceSlots::StaleWaiting(),
              (QStringList{QStringLiteral("RTestHooks.twice"), QStringLiteral("RTestHooks.gone")}));
}

TEST_F(ServiceSlotTest, AnEmptySlotAnswersNothingAndOnlyARequiredOneIsReported)
{
    RServiceSlots::SetWaiting({{"RTestHooks.decorate", "the decorations"}});
    QString text = QStringLiteral("plain");
    // An empty slot without a result leaves its argument as it was.
    TestHooks().decorate(text);
    EXPECT_EQ(text, QStringLiteral("plain"));
    EXPECT_FALSE(RServiceSlots::UnsetCalls().contains(QStringLiteral("RTestHooks.decorate")));

    // With nothing installed the call gives the result type's default value: 0 for int, null for
    // the pointer.
    EXPECT_EQ(TestHooks().twice(5), 0);
    EXPECT_EQ(TestHooks().make(), nullptr);
    // A second call of the same empty slot must not add a second report, so the count below stays
    // 1.
    TestHooks().twice(6);
    EXPECT_EQ(RServiceSlots::UnsetCalls().count(QStringLiteral("RTestHooks.twice")), 1);
    EXPECT_TRUE(RServiceSlots::UnsetCalls().contains(QStringLiteral("RTestHooks.make")));
}

TEST_F(ServiceSlotTest, ACallersOwnEmptyStandInIsNeverReported)
{
    const bool haveTable = false;
    // The two branches are a slot and nullptr, so the result is a temporary slot made from
    // nullptr. Binding it to a const reference keeps it alive until the case ends.
    const auto& twice = haveTable ? TestHooks().twice : nullptr;
    EXPECT_FALSE(twice);
    // Compares sizes because such a slot has no registered name to look for.
    const qsizetype before = RServiceSlots::UnsetCalls().size();
    EXPECT_EQ(twice(3), 0);
    EXPECT_EQ(RServiceSlots::UnsetCalls().size(), before);
}

TEST_F(ServiceSlotTest, TheTestMainsRestoreEmptiesWhatACaseInstalledAndForgetsItsCalls)
{
    // What the test main gave this case, noted again: nothing of the test table was set then.
    RProcessState::RestoreAll();
    // The waiting list set by SetUp() is taken back as well, and without it an unset slot does not
    // count as required.
    EXPECT_FALSE(RServiceSlots::IsRequired(QStringLiteral("RTestHooks.twice")));
    // Notes the present state as the one to return to. It has to come before the installation
    // below, or the restore would keep the new function.
    RProcessState::KeepAll();

    TestHooks().twice = [](int value) { return 3 * value; };
    RServiceSlots::SetWaiting({{"RTestHooks.make", "later"}});
    ListedHooks().ping();
    // An exact match works because the restore cleared earlier reports and ping is the only empty
    // slot called since.
    EXPECT_EQ(RServiceSlots::UnsetCalls(), QStringList{QStringLiteral("RListedHooks.ping")});

    RProcessState::RestoreAll();
    EXPECT_FALSE(TestHooks().twice);
    EXPECT_TRUE(RServiceSlots::UnsetCalls().isEmpty());
    EXPECT_FALSE(RServiceSlots::IsRequired(QStringLiteral("RTestHooks.twice")));
    EXPECT_EQ(RServiceSlots::WaitsFor(QStringLiteral("RTestHooks.make")), nullptr);
}

}  // namespace
