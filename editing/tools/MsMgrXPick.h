// The crosshair tools that report to a dialog or manager of their own: the drawing-comparison
// alignment, the extension move and rotate, the drawing-link target and the pattern-search
// review. Each owner sets itself in its tool after pushing it and clears it before it goes.
#pragma once

#include "editing/tools/MsMgrX.h"

#include <QString>

// The alignment dialog of a drawing comparison, as its tool reports to it (image pixels).
class RDwgCmpAlign {
public:
    virtual ~RDwgCmpAlign();
    // True while a two-point alignment step waits for its clicks.
    virtual bool IsPickMode() const = 0;
    virtual void TwoPointClick(POINT img) = 0;
    // The new page dragged from last to now; with rotate it turns instead of moving.
    virtual void Drag(POINT last, POINT now, bool rotate) = 0;
};

// The move-and-rotate manager of an extension instance (drawing pixels). Each event answers
// whether the tool's own handling runs too; the result starts at 2, and a negative one takes
// the tool's own result.
class RExtMoveMgr {
public:
    virtual ~RExtMoveMgr();
    // noMagnifier set keeps the magnifier away for this press (the manager's buttons).
    virtual bool OnLButtonDown(POINT dwg, int& result, int& noMagnifier) = 0;
    virtual bool OnLButtonUp(POINT dwg, int& result) = 0;
    virtual bool OnMouseMove(POINT dwg, int& result) = 0;
    virtual bool OnRButtonDown(POINT dwg, int& result) = 0;
    virtual bool OnRButtonUp(POINT dwg, int& result) = 0;
    // A drag given up for a pan.
    virtual void Cancel() = 0;
    // The text shown beside the cursor in the magnifier; false without one.
    virtual bool GetTipText(QString& text) const = 0;
};

// The drawing-link hint that waits for the point of the link back.
class RHLnkPick {
public:
    virtual ~RHLnkPick();
    // The picked point in window pixels.
    virtual void PlaceBackLink(POINT wnd) = 0;
};

// The review of pattern-search results on the drawing.
class RPSrchReview {
public:
    virtual ~RPSrchReview();
    // A double click in drawing pixels; true when it hit a match.
    virtual bool ClickOnDrawing(POINT dwg) = 0;
};

class CSbvMsMgrXDwgCmp : public CSbvMsMgrX {
public:
    static constexpr COLORREF kAnchorColor = RGB(0xFF, 0x7F, 0xFF);

    explicit CSbvMsMgrXDwgCmp(CSbvMsMgr& over);

    void SetDialog(RDwgCmpAlign* dialog) { m_dialog = dialog; }
    // The first point of a pair, marked by a line to the mouse (image pixels); none clears it.
    void SetAnchor(const POINT* img);
    bool HasAnchor() const { return m_anchorSet != 0; }

    void DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;

private:
    int m_anchorSet = 0;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    RDwgCmpAlign* m_dialog = nullptr;
};

class CSbvMsMgrXExtMove : public CSbvMsMgrX {
public:
    // The tip text's colour in the magnifier.
    static constexpr COLORREF kTipColor = RGB(0x00, 0x00, 0xA0);

    explicit CSbvMsMgrXExtMove(CSbvMsMgr& over);

    void SetMoveMgr(RExtMoveMgr* mgr) { m_mgr = mgr; }

    void DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnRButtonUp(UINT flags, int x, int y) override;

private:
    POINT ToDwg(int x, int y) const;

    RExtMoveMgr* m_mgr = nullptr;
};

class CSbvMsMgrXHLnk : public CSbvMsMgrX {
public:
    explicit CSbvMsMgrXHLnk(CSbvMsMgr& over);

    void SetHint(RHLnkPick* hint) { m_hint = hint; }
    int OnLButtonUp(UINT flags, int x, int y) override;

private:
    RHLnkPick* m_hint = nullptr;
};

class CSbvMsMgrXPSrchRvw : public CSbvMsMgrX {
public:
    explicit CSbvMsMgrXPSrchRvw(CSbvMsMgr& over);

    void SetReview(RPSrchReview* review) { m_review = review; }
    int OnLButtonDblClk(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;

private:
    RPSrchReview* m_review = nullptr;
};
