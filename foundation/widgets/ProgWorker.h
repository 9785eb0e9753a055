// Work that runs on a thread of its own while a progress window stays live on the interface
// thread.
#pragma once

#include <atomic>
#include <functional>

class CRProgDlg;

// What the work and the window share: the percent done (-1 while unknown) and the flag the
// window's Cancel sets.
struct RWorkerProgress {
    std::atomic<int> percent{-1};
    std::atomic<bool> cancel{false};
};

// Runs the work on a worker thread and handles the window's events until the work ended; the
// bar follows the percent, and onPercent (on this thread) hears of each known one. The work
// never touches a widget and should stop soon after the cancel flag is set. True when the
// user did not cancel.
bool RunWithProgress(CRProgDlg& progress, RWorkerProgress& state, const std::function<void()>& work,
                     const std::function<void(int percent)>& onPercent = {});
