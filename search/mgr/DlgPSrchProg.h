// "Search Progress": the drawing, the stage and the potential matches of the search run at once;
// Cancel ends it.
#pragma once

#include <QDialog>

class CPSrchSearch;
class QLabel;
class QProgressBar;
class QPushButton;

class CDlgPSrchProg : public QDialog {
public:
    explicit CDlgPSrchProg(QWidget* parent);

    void ShowProgress(CPSrchSearch* search);
    QPushButton& GetCancel() const { return *m_cancel; }
    QLabel& GetStatus() const { return *m_status; }

protected:
    void reject() override;

private:
    QLabel* m_drawing = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_matches = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
