// "Pattern Search Review": the matches of a finished search in a grid, selected by a minimum
// rank or by hand, looked at on the drawing, ranked again against refinements cut from a match,
// and saved as count measurements.
#pragma once

#include "editing/tools/MsMgrXPick.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class CBtnPSrchRefine;
class CDlgHint;
class CBtnPSrchTrace;
class CPSrchSearch;
class CWndPSrchRvw;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class CDlgPSrchRvw : public QDialog, public RPSrchReview {
public:
    CDlgPSrchRvw(CPSrchSearch& search, QWidget* parent);
    ~CDlgPSrchRvw() override;

    // "Pattern Search Review: %d Reviewed, %d Selected, %d NOT Selected".
    void UpdateTitle();
    void StopOnDrawing();
    // The manager's highlights on the drawing from the current match, the drawing's review tool
    // over it; false when the manager refused.
    bool StartOnDrawing();
    // "Review on Drawing": reviewing there, the dialog minimised until the user restores it.
    void ReviewOnDrawing();
    bool IsOnDrawing() const { return m_onDrawing; }
    bool IsMinimisedForDrawing() const { return m_minimisedForDrawing; }
    bool ClickOnDrawing(POINT dwg) override;
    // Closes without a question, the drawing search deleted (its drawing is going).
    void Discard();

    CWndPSrchRvw& GetGrid() const { return *m_grid; }
    QSpinBox& GetSelectMin() const { return *m_select; }
    QPushButton& GetSave() const { return *m_save; }
    QComboBox& GetColumns() const { return *m_columns; }
    QComboBox& GetZoom() const { return *m_zoom; }
    QLabel& GetRefineCaption() const { return *m_refineCaption; }
    CBtnPSrchRefine& GetRefineButton() const { return *m_refineBtn; }
    QPushButton& GetPrevious() const { return *m_prev; }
    QPushButton& GetNext() const { return *m_next; }
    QPushButton& GetRefineSearch() const { return *m_refineSearch; }
    QPushButton& GetRefineNew() const { return *m_refineNew; }
    QCheckBox& GetShowCompare() const { return *m_showCompare; }
    QPushButton& GetOnDrawing() const { return *m_onDrawingBtn; }
    QPushButton& GetEditTrace() const { return *m_editTrace; }
    QPushButton& GetSelectTrace() const { return *m_selectTrace; }
    CBtnPSrchTrace& GetTraceButton() const { return *m_trace; }
    // "Pattern Search Review on Drawing", shown while reviewing there (unless switched off).
    CDlgHint* GetHint() const;
    // The dialog's refinements: indexes into the pattern's, and the one in hand (-1 none).
    const std::vector<int>& GetRefines() const { return m_refines; }
    int GetCurrentRefine() const { return m_current; }

protected:
    void reject() override;
    void accept() override;
    // Restored after "Review on Drawing" minimised it: the review on the drawing ends.
    void changeEvent(QEvent* event) override;

private:
    void Reselect();
    void PurgeUnselected();
    void SaveAndContinue();
    void Finish(bool deleteSearch);
    // Refinements: stepping through the dialog's list, viewing one, making one from a match.
    void UpdateButtons();
    void StepRefine(int step);
    void OnRefineSearch();
    void OnRefineNew();
    void NewRefine(int match);
    void CancelNew();
    // After a refinement came into view or left it.
    void AfterRefineChange();
    void ShowRefine(bool inUse);
    void SetSelectQuietly(int percent);
    // The larger captures' size kept for the refinement in hand (or the pattern), the columns
    // fitted to it.
    void OnExpanded();
    void FitColumns();
    // The trace of the refinement in view (else the pattern's) edited or picked.
    void ChangeTrace(bool edit);

    CPSrchSearch& m_search;
    CWndPSrchRvw* m_grid = nullptr;
    QSpinBox* m_select = nullptr;
    QPushButton* m_save = nullptr;
    QComboBox* m_columns = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_refineCaption = nullptr;
    CBtnPSrchRefine* m_refineBtn = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_refineSearch = nullptr;
    QPushButton* m_refineNew = nullptr;
    QCheckBox* m_showCompare = nullptr;
    QPushButton* m_onDrawingBtn = nullptr;
    QPushButton* m_editTrace = nullptr;
    QPushButton* m_selectTrace = nullptr;
    CBtnPSrchTrace* m_trace = nullptr;
    QPointer<CDlgHint> m_hint;
    std::vector<int> m_refines;
    int m_current = -1;
    // A refinement made with "New..." is in view and not yet kept.
    bool m_newRefine = false;
    bool m_onDrawing = false;
    bool m_minimisedForDrawing = false;
    bool m_ended = false;
};
