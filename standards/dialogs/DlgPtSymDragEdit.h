// "Point Symbol Drag Editing Window": the pattern captured from the drawing, whose borders the
// user drags to the symbol, with the black threshold of the capture on a slider.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>

#include <functional>

class CPSrchBitmap;
class CWndPSrchPat;
class QComboBox;
class QSlider;

// The captured rectangle of the drawing's page again, as a mask at the threshold; false
// without a drawing.
using RPtSymGrab = std::function<bool(int threshold, CPSrchBitmap& mask)>;

class CDlgPtSymDragEdit : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 498, IdcPattern = 1286, IdcZoom = 1353, IdcSlider = 1562, IdcSliderText = 1567 };

    // The rectangle of the drawing that was captured; with a grab the slider is offered.
    CDlgPtSymDragEdit(const RECT& rect, RPtSymGrab grab, QWidget* parent = nullptr);
    // The pattern window's zoom goes back to "PtSymDlgDragZoom".
    ~CDlgPtSymDragEdit() override;

    void SetMask(const CPSrchBitmap& mask);
    // The mask as the user left it.
    const CPSrchBitmap& GetMask() const;
    const RECT& GetRect() const { return m_rect; }

    CWndPSrchPat* GetPatternWnd() const { return m_pattern; }
    QSlider* GetSlider() const { return m_slider; }
    QComboBox* GetZoomCombo() const { return m_zoom; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSlider(int position);

    RECT m_rect;
    RPtSymGrab m_grab;
    CWndPSrchPat* m_pattern;
    QComboBox* m_zoom;
    QSlider* m_slider;
};
