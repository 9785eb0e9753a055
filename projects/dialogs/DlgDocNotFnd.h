// "Drawing File Does Not Exist": what to do about a drawing record whose file is gone.
#pragma once

#include <QDialog>

class QRadioButton;

class CDlgDocNotFnd : public QDialog {
public:
    // The choices, in the dialog's order.
    enum Choice : int { Locate = 0, Delete = 1, Drop = 2, MoveFolder = 3 };

    CDlgDocNotFnd(const QString& file, const QString& desc, const QString& folder, const QString& ext,
                  QWidget* parent = nullptr);
    ~CDlgDocNotFnd() override;

    // The choice the dialog ended with (after OK).
    int GetChoice() const;
    void SetChoice(int choice);

private:
    QRadioButton* m_choices[4];
};
