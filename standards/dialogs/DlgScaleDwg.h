// The drawing scale editor: the page scale of the drawing a window shows, with a choice of
// standard scales and calibration by two points picked on the drawing. Modeless.
#pragma once

#include "standards/dialogs/DlgScale.h"

class RStdScaleStore;

class CDlgScaleDwg : public CDlgScale {
    Q_OBJECT
public:
    // The window may be null (then nothing can be picked); the store fills the standard-scale
    // choice. Neither is owned.
    CDlgScaleDwg(RScaleDwgWnd* wnd, RStdScaleStore* store, int templateId = IddDwgScale, QWidget* parent = nullptr);
    ~CDlgScaleDwg() override;

    // Posted to the drawing window after OK (0: none).
    void SetFollowUp(int command) { m_followUp = command; }
    // Creates the window modelessly on the scale set before: the copy OK compares with, the
    // standard scales, the focus on the drawing distance. It deletes itself when it ends.
    void Create();

    int OnPickPoint(int x, int y) override;
    void OnPickBack() override;
    void OnPickCancel() override;
    void Refresh() override;

protected:
    // Starts picking two points on the drawing (does nothing without a window).
    void StartPicking();
    // Both points are picked (queued after the second one).
    virtual void OnPickComplete();
    void FillStdScales();
    // The hints of the first and second point, and the rubber band between them.
    virtual int FirstHintId() const { return HintCalPt1; }
    virtual int SecondHintId() const { return HintCalPt2; }
    virtual RRubberBand PickRubberBand() const { return RubberLine; }
    // The picking ends: the tool is gone; shows the dialog again.
    void EndPicking();
    void ShowHintIfOn(int id);
    void accept() override;
    // The window is destroyed when it ends.
    void done(int result) override;

    RScaleDwgWnd* m_wnd;
    RStdScaleStore* m_store;
    CRScale m_orig;
    int m_followUp = 0;
    int m_clicks = 0;
    bool m_showHints = true;
    bool m_picking = false;
    POINT m_pt1{};
    POINT m_pt2{};

    virtual void Calibrate() { StartPicking(); }

private:
    void OnStdScaleChosen(int index);
};
