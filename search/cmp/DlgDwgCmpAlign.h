// "Drawing Comparison Alignment": the modeless dialog that brings the new page of a comparison
// into register with the open page, by the arrow pad, the arrow keys, mouse drags, the page and
// rotation choices, the automatic scale or two pairs of matching points; OK stores the
// comparison, Cancel removes it.
#pragma once

#include "drawing/hints/DlgHint.h"
#include "editing/tools/MsMgrXPick.h"
#include "platform/wintypes.h"

#include <QDialog>
#include <QPointer>

class CRBtnZone;
class CRDwgCmpOvl;
class CRWndDwg;
class CSbvMsMgrXDwgCmp;
class CSorbelDwg;
class QComboBox;
class QPushButton;

class CDlgDwgCmpAlign : public QDialog, public RDwgCmpAlign {
    Q_OBJECT

public:
    // The commands of the arrow pad, and the end of a cancelled hint.
    enum : int { CmdUp = 1112, CmdLeft = 1113, CmdDown = 1115, CmdRight = 1117, CmdTurnBack = 1119, CmdTurn = 1120,
                 CmdEndTwoPoint = 32788 };
    enum : int { TemplateId = 230, HintFirst = 463, HintSecond = 464 };

    // Opens over the drawing window whose drawing shows a comparison opened for alignment:
    // the help window first (unless turned off), then this dialog with the comparison tool on
    // the window. Null when the drawing shows no comparison. The dialog deletes itself when it
    // closes.
    static CDlgDwgCmpAlign* Open(CRWndDwg& wnd);
    // The dialog open now, or null.
    static CDlgDwgCmpAlign* Current();

    explicit CDlgDwgCmpAlign(CRWndDwg& wnd, CRDwgCmpOvl& overlay);
    ~CDlgDwgCmpAlign() override;

    // RDwgCmpAlign: what the comparison tool reports (image pixels).
    bool IsPickMode() const override { return m_step != 0; }
    void TwoPointClick(POINT img) override;
    void Drag(POINT last, POINT now, bool rotate) override;

    // Escape in the drawing window, or a cancelled hint: a running two-point step ends.
    void CancelTwoPoint();
    void ForgetHint();
    void MoveBy(int dx, int dy);
    void TurnBy(int steps);
    // 1, times 4 for each of Ctrl, Shift and Alt held.
    static int StepSize(Qt::KeyboardModifiers modifiers);
    // The turn of a Shift-drag from last to now about the centre, for a page half that wide.
    static int DragTurn(POINT centre, POINT last, POINT now, int halfWidth);
    int GetStep() const { return m_step; }
    CDlgHint* GetHint() const { return m_hint; }

    QComboBox* PageCombo() const { return m_page; }
    QComboBox* RotationCombo() const { return m_rotation; }
    QPushButton* TwoPointButton() const { return m_twoPoint; }
    QPushButton* AutoScaleButton() const { return m_autoScale; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    CRBtnZone* ArrowPad() const { return m_pad; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCommand(int id);
    void StartTwoPoint();
    void OnAutoScale();
    void OnPageChosen();
    void OnRotationChosen();
    void OnOk();
    void OnCancel();
    // Pops the tool and writes the dialog's position; the window goes.
    void Finish();
    // After an alignment that fixed the scale: page and rotation can no longer change.
    void LockAlignment();
    void ShowHintOf(int templateId);
    void CloseHint();
    void Repaint();
    void FocusDwgWnd();

    CRWndDwg& m_wnd;
    CSorbelDwg* m_dwg;
    CRDwgCmpOvl& m_ovl;
    CSbvMsMgrXDwgCmp* m_tool = nullptr;
    int m_step = 0;
    POINT m_old1{}, m_old2{};
    POINT m_shown1{}, m_shown2{};
    POINT m_new1{}, m_new2{};
    QPointer<CDlgHint> m_hint;
    bool m_finished = false;
    QComboBox* m_page;
    QComboBox* m_rotation;
    CRBtnZone* m_pad;
    QPushButton* m_twoPoint;
    QPushButton* m_autoScale;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
