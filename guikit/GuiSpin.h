// Spin fields: text fields with up and down arrows that step a whole number.
#pragma once

#include "guikit/GuiEdit.h"
#include "guikit/GuiMsHndlr.h"

#include <QElapsedTimer>

#include <utility>
#include <vector>

class CRGuiSpin : public CRGuiEdit {
public:
    CRGuiSpin();

    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;

    // Moves the editor's value to the next multiple of step above (step > 0) or below, within
    // the minimum and maximum, and stores it.
    void Step(int step);
    // The step for a button held that long: the last pair whose time has passed, else 1.
    int GetAccelStep(qint64 elapsedMs) const;
    void CopyTo(CRGuiSpin& other) const;

    std::int32_t m_nMax = 100;
    std::int32_t m_nMin = 1;
    // Pairs of (elapsed milliseconds, step) in increasing time order.
    std::vector<std::pair<int, int>> m_accel;
};

extern template class CRGuiTextDSrc<CRGuiSpin>;

class CRGuiSpinDSrc : public CRGuiTextDSrc<CRGuiSpin> {
public:
    explicit CRGuiSpinDSrc(int fieldId = -1);

    std::unique_ptr<CRGui> Clone() const override;
    bool StoreText(const QString& text, QString& message) override;
};

// A press on a spin's button: steps once on release, or every 200 ms while held.
class CRGuiMsHndlrSpin : public CRGuiMsHndlr {
public:
    enum : int { RepeatMs = 200 };
    CRGuiMsHndlrSpin(CRGuiSpin* spin, const RECT& button);
    ~CRGuiMsHndlrSpin() override;
    int OnMouse(int type, int flags, int x, int y) override;

    CRGuiSpin* m_pSpin;
    RECT m_rect;
    int m_nHalf = 0;  // 0 none, 1 up, 2 down
    bool m_bTicked = false;
    QElapsedTimer m_pressed;

private:
    int HalfAt(int y) const;
    void CancelPress();
};
