// A progress window for the tests of long table walks: it keeps every percentage shown, runs
// what the test puts in the way while it pumps, and answers as cancelled when asked to.
#pragma once

#include "foundation/Progress.h"

#include <functional>
#include <vector>

class RWalkProgress : public RProgress {
public:
    void SetItemText(int, const QString&) override {}
    void SetPercent(int percent) override { shown.push_back(percent); }
    int PumpMessages() override
    {
        if (duringPump)
            duringPump();
        return cancel ? 0 : 1;
    }

    std::vector<int> shown;
    std::function<void()> duringPump;
    bool cancel = false;
};
