// Command tables.
#include "platform/app/CmdTarget.h"

// Keeps handlers and updaters in the order of adding; Dispatch scans them until an entry whose
// range holds the id can answer.
void RCmdTable::OnRange(UINT first, UINT last, Handler handler, Updater updater)
{
    m_entries.push_back({first, last, std::move(handler), std::move(updater)});
}

BOOL RCmdTable::Dispatch(UINT id, int code, RCmdUI* ui) const
{
    for (const REntry& e : m_entries) {
        if (id < e.first || id > e.last)
            continue;
        if (code == CN_COMMAND) {
            // An entry that only gives state does not end the search, so a later one for the same
            // id can still run.
            if (!e.handler)
                continue;
            e.handler(id);
            return TRUE;
        }
        if (code != CN_UPDATE_COMMAND_UI || !ui)
            return FALSE;
        if (e.updater)
            e.updater(*ui);
        else if (e.handler)
            ui->Enable(TRUE);
        else
            continue;
        return TRUE;
    }
    return FALSE;
}
