// What the mouse tools need of the document editor of their window: the points of the
// measuring tool, the rectangle of the multiple selection and the editor's snap settings.
// Points are drawing pixels, screen points screen pixels.
#pragma once

#include "platform/wintypes.h"

#include <optional>
#include <vector>

class CSbvDoxAnoDim;
class CSbvDoxTko;
class CSorbelImgPdf;

class RMsMgrDoxEd {
public:
    virtual ~RMsMgrDoxEd();

    // The editor's tool: 0 select, 1 multiple select, others draw or edit.
    virtual int GetCurTool() const = 0;
    virtual void SelectInRect(const RECT& dwgRect) = 0;

    // True asks the measuring tool to track the drag; a sub-editor may set the tool result
    // (it starts at 2).
    virtual bool OnLButtonDown(POINT dwg, int& result) = 0;
    virtual int OnDrag(POINT dwg) = 0;
    virtual int OnLButtonUp(POINT dwg) = 0;
    // The release when the snap collected several points at once.
    virtual int AddPoints(const std::vector<POINT>& dwg) = 0;
    virtual void OnContextMenu(POINT screen) = 0;

    // The snap mode in force now (0 none) and what the snap managers read of the editor.
    virtual int GetSnapMode() const = 0;
    virtual bool IsPolarActive() const = 0;
    virtual bool IsCtrlDown() const = 0;
    virtual void GetAngSnap(int flags[5]) const = 0;
    virtual bool GetRBand() const = 0;
    virtual int GetSnapTol() const = 0;
    virtual bool GetMultiPtSnapRev() const = 0;
    virtual CSorbelImgPdf* GetPdfImage() const = 0;
    virtual const CSbvDoxTko* GetEditTko() const = 0;
    virtual const CSbvDoxAnoDim* GetEditDim() const = 0;
    // The rubber band in the working measurement's colour, when the editor wants that.
    virtual std::optional<COLORREF> GetRubberColor() const = 0;
};
