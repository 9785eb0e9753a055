// "Save Drawing as Part of Project": whether a drawing that is not in the project yet is to be
// stored in it, and whether the question is asked for every unsaved drawing.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CDlgDocAutoSave : public QDialog {
public:
    enum : int { Idd = 248, IdcDesc = 1004, IdcAskAll = 1202 };

    explicit CDlgDocAutoSave(const QString& desc, QWidget* parent = nullptr);
    ~CDlgDocAutoSave() override;

    QLineEdit* GetDescEdit() const { return m_desc; }
    QCheckBox* GetAskAll() const { return m_askAll; }
    // Yes and No store "AskToSaveSkip" as the inverse of the check box, then end with IDYES or
    // IDNO; Cancel stores nothing.
    void Answer(int answer);
    // Escape and closing the window answer Cancel (IDCANCEL).
    void reject() override;

private:
    QLineEdit* m_desc;
    QCheckBox* m_askAll;
};
