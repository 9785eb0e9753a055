// Command tables: handlers by id and range, enabling by updater or by the handler alone.
#include "platform/app/CmdTarget.h"

#include <gtest/gtest.h>

namespace {

// Checks which entry of a command table answers an id, both for running a command and for filling
// in its state.
TEST(CmdTableTest, HandlersRunByIdAndRangeInOrderOfAdding)
{
    RCmdTable table;
    std::vector<UINT> ran;
    table.On(100, [&](UINT id) { ran.push_back(id); });
    table.OnRange(200, 209, [&](UINT id) { ran.push_back(id * 10); });
    // Lies inside the range added before it, so it must not run; if it did, a 0 would appear in
    // the list.
    table.OnRange(205, 205, [&](UINT id) { ran.push_back(0); });
    EXPECT_TRUE(table.Dispatch(100, CN_COMMAND, nullptr));
    EXPECT_TRUE(table.Dispatch(205, CN_COMMAND, nullptr));
    EXPECT_FALSE(table.Dispatch(210, CN_COMMAND, nullptr));
    // 205 went to the first range as 205 * 10 = 2050, while 210 is one past its inclusive end.
    EXPECT_EQ(ran, (std::vector<UINT>{100, 2050}));
}

TEST(CmdTableTest, EnablingFollowsUpdaterElseHandler)
{
    RCmdTable table;
    table.On(1, [](UINT) {});
    table.On(2, [](UINT) {}, [](RCmdUI& ui) {
        ui.Enable(FALSE);
        ui.SetCheck(1);
    });
    table.On(3, {}, [](RCmdUI& ui) { ui.Enable(TRUE); });
    struct Case {
        UINT id;
        bool known;
        bool enabled;
        int check;
    };
    // Command 2 has a handler, yet its updater decides and disables it. Command 4 is unknown, so
    // its state stays as constructed: disabled and unchecked.
    for (const Case& c : {Case{1, true, true, 0}, Case{2, true, false, 1}, Case{3, true, true, 0},
                          Case{4, false, false, 0}}) {
        RCmdUI ui(c.id);
        EXPECT_EQ(table.Dispatch(c.id, CN_UPDATE_COMMAND_UI, &ui) != FALSE, c.known) << c.id;
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << c.id;
    }
    // An entry that only gives state does not run the command.
    EXPECT_FALSE(table.Dispatch(3, CN_COMMAND, nullptr));
}

}  // namespace
