// Commands by number, as menus, tool bars and posted requests send them: a target either runs
// a command or reports its enabled and checked state, and says whether it knows the command.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <vector>

// What a target is asked: run the command, or fill in its state.
enum : int { CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1 };

// The state of one command's menu items and buttons. A command nobody updates or handles is
// disabled.
class RCmdUI {
public:
    explicit RCmdUI(UINT id) : m_id(id) {}

    UINT GetID() const { return m_id; }
    void Enable(BOOL on = TRUE)
    {
        m_enabled = on != FALSE;
        m_handled = true;
    }
    void SetCheck(int check = 1) { m_check = check; }

    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    bool IsHandled() const { return m_handled; }

private:
    UINT m_id;
    bool m_enabled = false;
    bool m_handled = false;
    int m_check = 0;
};

class RCmdTarget {
public:
    virtual ~RCmdTarget() = default;
    // CN_COMMAND runs the command, CN_UPDATE_COMMAND_UI fills ui; false when this target has
    // no handler for the id, so that the router asks the next one.
    virtual BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) = 0;
};

// A target's handlers by id or id range, looked up in the order they were added.
class RCmdTable {
public:
    using Handler = std::function<void(UINT id)>;
    using Updater = std::function<void(RCmdUI& ui)>;

    // An entry without updater enables its command whenever it has a handler; an entry with
    // an updater and no handler only gives the state.
    void On(UINT id, Handler handler, Updater updater = {}) { OnRange(id, id, std::move(handler), std::move(updater)); }
    void OnRange(UINT first, UINT last, Handler handler, Updater updater = {});

    BOOL Dispatch(UINT id, int code, RCmdUI* ui) const;

private:
    struct REntry {
        UINT first;
        UINT last;
        Handler handler;
        Updater updater;
    };
    std::vector<REntry> m_entries;
};
