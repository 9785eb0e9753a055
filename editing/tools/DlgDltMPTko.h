// The question before a multi-page measurement is deleted: the whole measurement, or only the
// points selected on this page.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

class CDlgDltMPTko : public QDialog {
public:
    enum : int { ChoiceNone = -1, ChoiceEntire = 0, ChoiceSelected = 1 };

    explicit CDlgDltMPTko(QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    QRadioButton* GetRadio(int choice) const { return choice == ChoiceEntire ? m_entire : m_selected; }
    QPushButton* GetOk() const { return m_ok; }

private:
    int m_choice = ChoiceNone;
    QRadioButton* m_entire;
    QRadioButton* m_selected;
    QPushButton* m_ok;
};
