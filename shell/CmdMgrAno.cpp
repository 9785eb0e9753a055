// The command manager's annotation slots: the two colour icons.
#include "guikit/ColorIcon.h"
#include "shell/CmdMgr.h"

// Recolours and reads an annotation bar's colour icons; the setters return 1, and the bars are
// repainted, only when a colour really changed.
int CSbvCmdMgr::SetColorIcon(QToolBar* bar, int which, COLORREF colour)
{
    CRColorIcon* icon = GetColorIcon(bar, which);
    if (!icon || icon->GetColor() == colour)
        return 0;
    icon->SetColor(colour);
    InvalidateBars();
    return 1;
}

int CSbvCmdMgr::SetAnoColor(QToolBar* bar, int which, COLORREF colour) { return SetColorIcon(bar, which, colour); }

COLORREF CSbvCmdMgr::GetAnoColor(QToolBar* bar, int which)
{
    const CRColorIcon* icon = GetColorIcon(bar, which);
    // A missing icon reads as 0, just like black.
    return icon ? icon->GetColor() : 0;
}
