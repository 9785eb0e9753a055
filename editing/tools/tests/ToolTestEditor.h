// A document editor of plain values for the measuring-tool tests: it records the points the
// tool hands it and answers with set results and snap settings.
#pragma once

#include "editing/editor/MsMgrDoxEd.h"

#include <optional>
#include <vector>

namespace tooltest {

// Answers a measuring tool's calls from public fields and logs the points and rectangles it
// passes, so a test can set the answers, drive the mouse and then read the vectors. Entries are
// appended in call order and never cleared here. Ctrl, the multi-point setting and the objects
// under edit have fixed answers.
class RTestEditor : public RMsMgrDoxEd {
public:
    int GetCurTool() const override { return tool; }
    void SelectInRect(const RECT& r) override { selections.push_back(r); }
    bool OnLButtonDown(POINT dwg, int& result) override
    {
        presses.push_back(dwg);
        // The result code and the returned flag come from separate fields, so a test can vary one
        // without the other.
        result = pressResult;
        return track;
    }
    int OnDrag(POINT dwg) override
    {
        drags.push_back(dwg);
        return MsResultHandled;
    }
    int OnLButtonUp(POINT dwg) override
    {
        releases.push_back(dwg);
        return MsResultHandled;
    }
    int AddPoints(const std::vector<POINT>& dwg) override
    {
        added.push_back(dwg);
        return MsResultHandled;
    }
    void OnContextMenu(POINT screen) override { menus.push_back(screen); }
    int GetSnapMode() const override { return snapMode; }
    bool IsPolarActive() const override { return polar; }
    bool IsCtrlDown() const override { return false; }
    void GetAngSnap(int flags[5]) const override
    {
        for (int i = 0; i < 5; ++i)
            flags[i] = angles[i];
    }
    bool GetRBand() const override { return rband; }
    int GetSnapTol() const override { return tolerance; }
    bool GetMultiPtSnapRev() const override { return false; }
    CSorbelImgPdf* GetPdfImage() const override { return pdf; }
    const CSbvDoxTko* GetEditTko() const override { return nullptr; }
    const CSbvDoxAnoDim* GetEditDim() const override { return nullptr; }
    COLORREF GetRubberColor(COLORREF toolColor) const override
    {
        // Inverts the three colour bytes and masks off the top one, which the complement would
        // otherwise set: 0x000000FF gives 0x00FFFF00. With no value in rubber the tool's own
        // colour is returned unchanged.
        return rubber ? ~*rubber & 0x00FFFFFF : toolColor;
    }

    static constexpr int MsResultHandled = 0;

    int tool = 7;
    bool track = true;
    int pressResult = 2;
    int snapMode = 0;
    bool polar = true;
    int angles[5] = {1, 0, 0, 0, 1};
    bool rband = true;
    int tolerance = 25;
    // Not owned: the test that sets it must keep the image alive while the tool can ask for it.
    CSorbelImgPdf* pdf = nullptr;
    std::optional<COLORREF> rubber;
    std::vector<RECT> selections;
    std::vector<POINT> presses;
    std::vector<POINT> drags;
    std::vector<POINT> releases;
    std::vector<std::vector<POINT>> added;
    std::vector<POINT> menus;
};

}  // namespace tooltest
