// A drawing window stand-in for the editor's tests: it shows one drawing, records what the
// editor asks of it, and keeps a tracker that records resets.
#pragma once

#include "editing/editor/DoxDescVals.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxAct.h"
#include "editing/snap/SnapDraw.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <QMimeData>
#include <QString>

#include <optional>
#include <vector>

class CRScale;
class CSbvDoxTko;

// One inch of the sheet is 40 feet: at 400 dpi a pixel is 0.1 foot, at 100 dpi 0.4 foot.
CRScale FortyFeetPerInch();

class RTestTracker : public RDoxEdTracker {
public:
    void ResetTracking() override { ++Resets; }
    void SetSnapAlternate(int flag) override { SnapAlternate = flag; }
    void ShowRubberFrom(POINT dwg) override { RubberFrom = dwg; }
    std::unique_ptr<CSbvSnapDrawPts> MakeDrawer(int, bool) override { return nullptr; }
    std::unique_ptr<CSbvSnapDrawItems> MakeItemDrawer() override { return nullptr; }
    void SetDrawer(std::unique_ptr<CSbvSnapDraw>) override { ++Drawers; }
    void SetKeepFeedback(bool flag) override { Keep = flag; }
    void SetAnchor(int x, int y) override { Anchor = POINT{x, y}; }
    void ClearAnchor() override { Anchor.reset(); }
    POINT GetCursorDwg() const override { return Cursor; }
    void QueueTool(int type) override { Queued.push_back(type); }
    void SetCursorSlot(int slot) override { CursorSlot = slot; }
    void SetDragThreshold(int pixels) override { DragThreshold = pixels; }
    void SetNoMagnifier(bool flag) override { NoMagnifier = flag; }

    int Resets = 0;
    int SnapAlternate = 0;
    POINT RubberFrom{-1, -1};
    int Drawers = 0;
    bool Keep = false;
    std::optional<POINT> Anchor;
    POINT Cursor{};
    int CursorSlot = -1;
    int DragThreshold = 0;
    bool NoMagnifier = false;
    std::vector<int> Queued;
};

class RTestEdHost : public RDoxEdHost {
public:
    explicit RTestEdHost(CSorbelDwg* dwg) : Dwg(dwg) {}

    CSorbelDwg* GetDwg() const override { return Dwg; }
    const RDoxViewMap* GetViewMap() const override { return &View; }
    void InvalidateDox(const CSbvDox* dox, int) override { Invalidated += dox ? 1 : 0; }
    void InvalidateDwgRect(const RECT&) override { ++Invalidated; }
    void InvalidateAll() override { ++Repaints; }
    QWidget* GetOwner() const override { return nullptr; }
    bool IsFullWindow() const override { return true; }
    RDoxEdTracker* PushTracker(CSbvDoxEd&) override
    {
        ++Pushed;
        return &Tracker;
    }
    void PopTracker(RDoxEdTracker*) override { ++Popped; }
    void PostCommand(int command) override { Posted.push_back(command); }
    void OpenScaleDlg(UINT command) override { ScaleDlgCmds.push_back(int(command)); }
    bool ShowsLegend() const override { return false; }
    // Records the data and the rectangle; the drag ends at once with DropAnswer.
    void DragOut(std::unique_ptr<QMimeData> data, const RECT& startDwg, std::function<void(bool)> done) override;
    bool GotoDox(const QString& dwgId, const QString& doxId) override
    {
        WentTo.push_back(dwgId + QLatin1Char('|') + doxId);
        return true;
    }
    int TopToolType() const override { return 1; }
    bool SetCrosshairWanted(bool) override { return false; }
    // The window's view starts 1000 pixels right of and 500 below the screen's corner.
    POINT WndToScreen(POINT wnd) const override { return POINT{wnd.x + 1000, wnd.y + 500}; }
    POINT ScreenToWnd(POINT screen) const override { return POINT{screen.x - 1000, screen.y - 500}; }
    void ToggleCrosshair() override { ++CrosshairToggles; }
    // Records the menu's rows in MenuRows and answers with the row whose text is MenuPick
    // (none: 0). A row reads "text", submenu rows "menu>text", with " [x]" when checked and
    // " (off)" when disabled; separators are left out.
    int TrackMenu(QMenu& menu, POINT screen) override;
    // Records the candidates and answers with the one of ChooseIndex (none: -1).
    CSbvDox* ChooseDox(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen) override;
    // The dialog records what it was given and answers with DescAnswer (none: Cancel).
    bool EditDesc(RDoxDescVals& vals) override
    {
        DescAsked.push_back(vals);
        if (!DescAnswer)
            return false;
        vals = *DescAnswer;
        return true;
    }
    void OpenLinkHint(const CSbvDoxAnoHLnk& link) override;

    CSorbelDwg* Dwg = nullptr;
    RTestView View{1.0};
    RTestTracker Tracker;
    int Invalidated = 0;
    int Repaints = 0;
    int Pushed = 0;
    int Popped = 0;
    std::vector<int> Posted;
    std::vector<int> ScaleDlgCmds;
    std::vector<QString> WentTo;
    std::vector<RDoxDescVals> DescAsked;
    std::optional<RDoxDescVals> DescAnswer;
    int CrosshairToggles = 0;
    std::vector<QString> MenuRows;
    std::vector<POINT> MenuAt;
    QString MenuPick;
    std::vector<CSbvDox*> Listed;
    bool ListedAnnotationsOnly = false;
    int ChooseIndex = -1;
    std::vector<std::unique_ptr<QMimeData>> Dragged;
    std::vector<RECT> DragStarts;
    bool DropAnswer = false;
    // Copies of the links handed to the hint.
    std::vector<std::unique_ptr<CSbvDox>> LinkHints;
};

// Adds one point to the working measurement and takes it back: the smallest working-doxel
// action, as the point actions do it.
class RTestAddPt : public CSbvDoxAct {
public:
    RTestAddPt(CSbvDoxEd* editor, POINT pt) : CSbvDoxAct(editor, 1), m_pt(pt) {}
    void Do() override;
    void Undo() override;

private:
    POINT m_pt;
};

// Moves one point of the working measurement.
class RTestMovePt : public CSbvDoxAct {
public:
    RTestMovePt(CSbvDoxEd* editor, int number, POINT to) : CSbvDoxAct(editor, 1), m_number(number), m_to(to) {}
    void Do() override;
    void Undo() override;

private:
    int m_number;
    POINT m_to;
    POINT m_from{};
};

// A property kind on the base: sets the description, keeping old ones by doxel ID.
class RTestDescAct : public CSbvDoxAct {
public:
    RTestDescAct(CSbvDoxEd* editor, const QString& desc) : CSbvDoxAct(editor, 0), m_desc(desc) {}
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    QString m_desc;
    QString m_workOld;
    std::map<QString, QString> m_old;
};
