// What the mouse tools need of the document editor of their window: the points of the
// measuring tool, the rectangle of the multiple selection and the editor's snap settings.
// Points are drawing pixels, screen points screen pixels.
#pragma once

#include "editing/snap/SnapHost.h"
#include "platform/wintypes.h"

#include <vector>

class RMsMgrDoxEd : public RSnapEditor {
public:
    // Inline: the document editor implements it without linking the tools.
    ~RMsMgrDoxEd() override = default;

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

    // The snap mode in force now (0 none).
    virtual int GetSnapMode() const = 0;
    // The rubber-band pen colour: the tool's, or the complement of the working measurement's
    // trace colour when the editor draws the band in it.
    virtual COLORREF GetRubberColor(COLORREF toolColor) const = 0;
};
