// "Missing Work Breakdown Category": asked when an imported project uses a breakdown category
// the standards lack. The choice and "don't ask again" hold for the rest of the process.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CDlgProjImpWBS : public QDialog {
public:
    enum : int { Idd = 510, IdcCategory = 1570, IdcAdd = 1577, IdcDrop = 1578, IdcDontAsk = 1436 };

    explicit CDlgProjImpWBS(const QString& category, QWidget* parent = nullptr);
    ~CDlgProjImpWBS() override;

    QRadioButton* GetChoiceButton(int choice) const { return choice == 0 ? m_add : m_drop; }
    QCheckBox* GetDontAsk() const { return m_dontAsk; }
    // Keeps the choice and the check box for the process.
    void accept() override;

    // The question for one category: false when closed without OK.
    static bool Ask(const QString& category, QWidget* parent = nullptr);
    // Makes Ask the question of every project import of the process; called at start-up.
    static void Install();

private:
    QLineEdit* m_category = nullptr;
    QRadioButton* m_add = nullptr;
    QRadioButton* m_drop = nullptr;
    QCheckBox* m_dontAsk = nullptr;
};
