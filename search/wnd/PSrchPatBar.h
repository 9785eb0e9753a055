// The tool bar of a pattern editor: the ink, the pens, the fill, the pick tool, smoothing, undo
// and the zoom list, with the page and undo keys of the editor's window.
#pragma once

#include <QToolBar>

class CWndPSrchPat;
class QAction;
class QComboBox;

class CPSrchPatBar : public QToolBar {
public:
    enum : int {
        CmdBlack = 33210, CmdWhite = 33211, CmdFill = 33212, CmdPen1 = 33213, CmdPen3 = 33214, CmdPen5 = 33215,
        CmdSmooth1 = 33216, CmdSmooth4 = 33219, CmdUndo = 33221, CmdZoom = 33222, CmdCompare = 33223, CmdPick = 33338,
        CmdPageUp = 33029, CmdPageDown = 33030, IdBar = 501
    };

    // The keys go to the window the bar is in (its parent's); large uses the 11-point zoom font.
    CPSrchPatBar(CWndPSrchPat& wnd, bool large, QWidget* parent);

    QAction* GetAction(int command) const;
    QComboBox* GetZoomCombo() const { return m_zoom; }
    // A bar of a pattern that may only be looked at: every tool disabled, the zoom and the page
    // keys still work.
    void SetReadOnly(bool readOnly);
    // The button that paints the pattern over the pattern as captured (hidden unless shown: the
    // point-symbol editors have no such button).
    void ShowCompare(bool show);
    // The checks and the undo button after a change of the pattern window.
    void UpdateStates();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddCmd(int command, const char* label, const char* tip);
    void Run(int command);

    CWndPSrchPat& m_wnd;
    QComboBox* m_zoom = nullptr;
    QAction* m_compare = nullptr;
    QAction* m_compareSep = nullptr;
    bool m_readOnly = false;
};
