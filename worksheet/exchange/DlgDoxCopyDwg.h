// "Copy Measurements and Annotations": moves or copies the selected doxels of a drawing onto
// the newer drawing it is compared with, with their assignments when copied.
#pragma once

#include <QDialog>

#include <vector>

class CSbvDox;
class CSorbelDwg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgDoxCopyDwg : public QDialog {
    Q_OBJECT
public:
    CDlgDoxCopyDwg(const QString& selected, const QString& oldDesc, const QString& newDesc, bool otherProject,
                   QWidget* parent);

    // 1 when the doxels were moved or copied; 0 when there was nothing to do, a check failed
    // or the user cancelled (the reason was told).
    static int Run(CSorbelDwg& oldDwg, const std::vector<CSbvDox*>& doxs, QWidget* owner);
    // The document editor's command of the comparison menu.
    static void Install();

    // 0 MOVE, 1 COPY, 2 neither chosen yet.
    int GetChoice() const { return m_choice; }
    bool CopyAssignments() const;
    bool DeleteOldAssignments() const;

    QRadioButton* GetMove() const { return m_move; }
    QRadioButton* GetCopy() const { return m_copy; }
    QCheckBox* GetCopyAsn() const { return m_copyAsn; }
    QCheckBox* GetDeleteAsn() const { return m_deleteAsn; }
    QPushButton* GetOk() const { return m_ok; }

private:
    void Choose(int choice);
    void UpdateChecks();

    int m_choice = 2;
    QRadioButton* m_move = nullptr;
    QRadioButton* m_copy = nullptr;
    QCheckBox* m_copyAsn = nullptr;
    QCheckBox* m_deleteAsn = nullptr;
    QPushButton* m_ok = nullptr;
};
