// The hints of the drawing's own steps, each with a class of its own: the modal hint before a
// drawing file is opened without a project, and the modeless hints of a measurement continued
// on another drawing and of polar mode, which report to the editor that opened them.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>

#include <functional>

class CStatHint;
class QCheckBox;
class QPushButton;

// "Open Drawing File Hint": ends with IDOK ("Continue to Open") or ResultNewProj ("Cancel and
// Create Project"); its box writes "HintUse/OpenDwg" when clicked.
class CDlgHintOpenDwg : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 481, IdcText = 1125, IdcShow = 1155, IdcNewProj = 1500, ResultNewProj = 1500 };

    explicit CDlgHintOpenDwg(QWidget* parent = nullptr);
    ~CDlgHintOpenDwg() override;

    // Whether the hint is on (absent: on).
    static bool IsOn();
    QCheckBox* GetShowBox() const { return m_show; }
    QPushButton* GetContinueButton() const { return m_continue; }
    QPushButton* GetNewProjButton() const { return m_newProj; }

private:
    CStatHint* m_text;
    QCheckBox* m_show;
    QPushButton* m_continue;
    QPushButton* m_newProj;
};

// What the editor gives a hint it opens: how to forget the hint, how to post a command to the
// drawing window, and (multi-page hint) how to cancel the pending step.
struct RToolHintOwner {
    std::function<void()> forget;
    std::function<void(UINT command)> post;
    std::function<void()> cancelStep;
};

// The modeless hints below delete themselves once closed. Dismiss closes one without telling
// the owner (the owner closes it itself).
class CDlgHintTool : public QDialog {
    Q_OBJECT
public:
    enum : int { IdcText = 1125, IdcShow = 1155 };

    CDlgHintTool(int templateId, RToolHintOwner owner, QWidget* parent);
    ~CDlgHintTool() override;

    void Dismiss();
    QCheckBox* GetShowBox() const { return m_show; }
    CStatHint* GetTextCtrl() const { return m_text; }

protected:
    // Closes for good; with forget the owner forgets the hint first.
    void End(bool forget);

    RToolHintOwner m_owner;
    CStatHint* m_text;
    QCheckBox* m_show;
};

// "Continue Multi-page Measurement": "Measure" stores the box, forgets the hint and posts the
// new-measurement command; Cancel, Esc or the close box forget it and cancel the pending step.
class CDlgHintMPTko : public CDlgHintTool {
    Q_OBJECT
public:
    enum : int { Idd = 364, IdcMeasure = 1011 };
    enum : UINT { CmdNewTko = 32803 };

    CDlgHintMPTko(RToolHintOwner owner, QWidget* parent);

    static bool IsOn();
    QPushButton* GetMeasureButton() const { return m_measure; }
    QPushButton* GetCancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();

    QPushButton* m_measure;
    QPushButton* m_cancel;
};

// "Polar Mode": opens where it was last left ("HintPolar/LeftTop") and gives the focus back to
// the drawing window; each move stores its place. "End Polar Mode" hides it and posts the
// polar-mode command; the box stores "HintUse/Polar" and closes it; the close box closes it.
class CDlgHintPolar : public CDlgHintTool {
    Q_OBJECT
public:
    enum : int { Idd = 397, IdcEnd = 1105 };
    enum : UINT { CmdPolarMode = 32896 };

    CDlgHintPolar(RToolHintOwner owner, QWidget* parent);

    static bool IsOn();
    // Moves to the stored place, shows, and hands the focus back to the parent.
    void Open();
    QPushButton* GetEndButton() const { return m_end; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QPushButton* m_end;
    bool m_placed = false;
};
