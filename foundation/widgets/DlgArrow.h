// "Edit Arrow Configuration": the look, size and ends of a line's arrow heads, with a preview
// line that shows them as they are chosen.
#pragma once

#include "foundation/Arrow.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// The sample line with the chosen heads.
class CWndArrowPrvw : public QWidget {
public:
    CWndArrowPrvw(const CRArrow* arrow, QWidget* parent);

    int m_nPenWidth = 2;
    COLORREF m_crPen = RGB(0, 0, 0);
    const CRArrow* m_pArrow;  // not owned

protected:
    void paintEvent(QPaintEvent* e) override;
};

class CDlgArrow : public QDialog {
public:
    explicit CDlgArrow(QWidget* parent = nullptr);

    void SetArrow(const CRArrow& arrow);
    // Before showing: the dialog opens with its upper left corner at the cursor.
    void SetPosAtCursor(bool atCursor);
    // After OK: the edited heads.
    const CRArrow& GetArrow() const { return m_arrow; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LoadControls();
    // Takes the changed control into the arrow and repaints the preview.
    void OnStyle(int style);
    void OnEnds();
    void OnSizeText();
    void StepSize(int delta);
    bool ReadSize(int& size) const;

    CRArrow m_arrow;
    bool m_bInitialized = false;
    bool m_bPosAtCursor = false;
    QPoint m_ptCursor;
    QButtonGroup* m_pStyles;
    QCheckBox* m_pAtStart;
    QCheckBox* m_pAtEnd;
    QLineEdit* m_pSize;
    CWndArrowPrvw* m_pPreview;
};
