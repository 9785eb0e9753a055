// The worker under a progress window.
#include "foundation/widgets/ProgWorker.h"

#include "foundation/widgets/ProgDlg.h"

#include <QThread>

#include <thread>

bool RunWithProgress(CRProgDlg& progress, RWorkerProgress& state, const std::function<void()>& work,
                     const std::function<void(int percent)>& onPercent)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done.load()) {
        if (const int now = state.percent.load(); now >= 0) {
            progress.SetPercent(now);
            if (onPercent)
                onPercent(now);
        }
        // A cancel only raises the flag; the loop keeps turning until the work returns by itself,
        // because the worker uses this function's locals by reference and has to be joined.
        if (!progress.PumpMessages())
            state.cancel = true;
        // Without the pause the loop would spin at full load.
        QThread::msleep(15);
    }
    worker.join();
    return !state.cancel.load();
}
