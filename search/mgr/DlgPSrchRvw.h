// "Pattern Search Review": the matches of a finished search in a grid, selected by a minimum
// rank or by hand, looked at on the drawing, and saved as count measurements.
#pragma once

#include "editing/tools/MsMgrXPick.h"

#include <QDialog>

class CPSrchSearch;
class CWndPSrchRvw;
class QPushButton;
class QSpinBox;

class CDlgPSrchRvw : public QDialog, public RPSrchReview {
public:
    CDlgPSrchRvw(CPSrchSearch& search, QWidget* parent);
    ~CDlgPSrchRvw() override;

    // "Pattern Search Review: %d Reviewed, %d Selected, %d NOT Selected".
    void UpdateTitle();
    void StopOnDrawing();
    void StartOnDrawing();
    bool ClickOnDrawing(POINT dwg) override;

    CWndPSrchRvw& GetGrid() const { return *m_grid; }
    QSpinBox& GetSelectMin() const { return *m_select; }
    QPushButton& GetSave() const { return *m_save; }

protected:
    void reject() override;
    void accept() override;

private:
    void Reselect();
    void PurgeUnselected();
    void SaveAndContinue();
    void Finish(bool deleteSearch);

    CPSrchSearch& m_search;
    CWndPSrchRvw* m_grid = nullptr;
    QSpinBox* m_select = nullptr;
    QPushButton* m_save = nullptr;
    bool m_onDrawing = false;
    bool m_ended = false;
};
