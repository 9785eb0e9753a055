// What both trace dialogs show of a trace's look: the point symbol, line style and fill style
// with their colours and opacities, written into the dialog's trace as the user changes them;
// and the placement of a trace dialog at the mouse.
#pragma once

#include "platform/wintypes.h"

#include <functional>

class CRBtnColor;
class CRTrace;
class CRXComboPtSym;
class QComboBox;
class QSlider;
class QWidget;

class CTraceStyleCtls {
public:
    enum Ctrl : int { IdcPtSym = 1043, IdcPtColor = 1044, IdcLineStyle = 1045, IdcLineColor = 1046,
                      IdcFillStyle = 1050, IdcFillColor = 1051, IdcPtAlpha = 1330, IdcLineAlpha = 1331,
                      IdcFillAlpha = 1332 };
    // The command the colour buttons post to the dialog when the user picked another colour.
    enum : int { CmdColorChanged = 33005 };

    // The controls become children of the dialog, each named by its id. Edits write into the
    // trace (the dialog's, not owned) once Load ran, then changed runs.
    CTraceStyleCtls(QWidget* dialog, CRTrace& trace, std::function<void()> changed);

    // The point symbols, line styles and fill styles, the latter with a picture of each.
    void Fill();
    // The trace to the controls; edits count from then on.
    void Load();
    // The colours of the four buttons (point, line, fill and, when given, text) into the trace.
    void ReadColors();
    void SetTextColorBtn(CRBtnColor* button) { m_textColor = button; }

    CRXComboPtSym* PtSym() const { return m_ptSym; }
    QComboBox* LineStyle() const { return m_lineStyle; }
    QComboBox* FillStyle() const { return m_fillStyle; }
    CRBtnColor* PtColor() const { return m_ptColor; }
    CRBtnColor* LineColor() const { return m_lineColor; }
    CRBtnColor* FillColor() const { return m_fillColor; }
    QSlider* PtAlpha() const { return m_ptAlpha; }
    QSlider* LineAlpha() const { return m_lineAlpha; }
    QSlider* FillAlpha() const { return m_fillAlpha; }

private:
    void ReadAlphas();
    void Edited();

    CRTrace& m_trace;
    std::function<void()> m_changed;
    bool m_loaded = false;
    CRXComboPtSym* m_ptSym;
    QComboBox* m_lineStyle;
    QComboBox* m_fillStyle;
    CRBtnColor* m_ptColor;
    CRBtnColor* m_lineColor;
    CRBtnColor* m_fillColor;
    CRBtnColor* m_textColor = nullptr;
    QSlider* m_ptAlpha;
    QSlider* m_lineAlpha;
    QSlider* m_fillAlpha;
};

// A slider position (1 to 255) for a stored opacity: an explicit alpha as it is, a level
// through the opacity settings.
int OpacityToSlider(int stored);
// Whether the standards editing lock lets the user change standard traces.
bool MayEditStdTraces();
// The mouse position now, for a dialog placed at the cursor.
POINT CursorPos();
// Moves the window, at its present size, to the position, kept whole on the monitor there.
void PlaceWindowAt(QWidget* window, POINT at);
