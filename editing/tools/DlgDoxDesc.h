// The dialog that edits a doxel's description in place: Enter saves, Shift+Enter starts a new
// line, and the caption alternates between a hint and the save prompt.
#pragma once

#include "foundation/Font.h"
#include "platform/wintypes.h"

#include <QBasicTimer>
#include <QDialog>
#include <QPlainTextEdit>

class CDlgDoxDesc;
class CRBtnColor;
struct RDoxDescVals;
class CRXButtonIcon;

class CEditDesc : public QPlainTextEdit {
public:
    explicit CEditDesc(CDlgDoxDesc& dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDlgDoxDesc& m_dialog;
};

class CDlgDoxDesc : public QDialog {
public:
    // Kinds: the caption hint each shows.
    enum : int { KindLabel = 1, KindText = 2, KindOther = 3 };
    static constexpr int kCmdColor = 33005;
    // Icons of the Font and OK buttons.
    static constexpr int kIconFont = 380;
    static constexpr int kIconOk = 381;
    static constexpr int kCaptionMs = 5000;

    explicit CDlgDoxDesc(QWidget* parent = nullptr);
    // Runs the dialog on the editor's values; true on OK with the values taken back.
    static bool Run(RDoxDescVals& vals, QWidget* parent);

    // Text of the edit into the text, and OK.
    void SaveAndClose();
    // The display font is a copy of the font for the screen, set on the edit.
    void ApplyFont();
    // The font editor on the font and the text; a different font is taken and shown.
    void EditFont();
    // The next caption of the timer: the kind's hint, then the save prompt, in turn.
    void StepCaption();
    bool IsCaptionTimerRunning() const { return m_timer.isActive(); }

    int Kind = KindOther;
    int TextColorChanged = 0;
    int TextColorAllowed = 1;
    int FontChanged = 0;
    int FontAllowed = 0;
    int LabelMoved = 0;
    int Placed = 0;
    int CaptionToggle = 1;
    int PositionSet = 0;
    int X = 0;
    int Y = 0;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF TextColor = 0;
    QString Text;
    QString Prompt;
    CRFont Font{QStringLiteral("Arial"), 9, false, false, false};

    CEditDesc* GetEdit() const { return m_edit; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColors();

    CEditDesc* m_edit;
    CRXButtonIcon* m_font;
    CRBtnColor* m_color;
    CRXButtonIcon* m_ok;
    CRFont m_displayFont;
    QBasicTimer m_timer;
    bool m_opened = false;
};
