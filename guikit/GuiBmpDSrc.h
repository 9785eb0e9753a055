// Bitmap cells: a skin picture chosen by the data source's value.
#pragma once

#include "guikit/Gui.h"

class CRGuiBmpDSrc : public CRGui {
public:
    explicit CRGuiBmpDSrc(int fieldId = -1);

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    void Paint(const RECT& clip) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;
};
