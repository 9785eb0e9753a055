// The bottom tool of every tool stack: it passes everything on, starts panning with the
// middle button or with both buttons, and hands double clicks to the window.
#pragma once

#include "editing/tools/MsMgr.h"

class CSbvMsMgrDflt : public CSbvMsMgr {
public:
    explicit CSbvMsMgrDflt(RMsMgrWnd& wnd);

    int OnLButtonDblClk(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnMButtonDown(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
};
