// "New Project Information": the new project's folder and fields, with the options that become
// the defaults of the next new project.
#pragma once

#include <QWizardPage>

class CPShtPrjWz;
class CRXTreeDir;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CPPgPrjWzPrj : public QWizardPage {
public:
    explicit CPPgPrjWzPrj(CPShtPrjWz& sheet);
    ~CPPgPrjWzPrj() override;

    void initializePage() override;
    // Back ("< Defaults"): the description, folder and scale are kept in the sheet.
    void cleanupPage() override;
    // Finish: the bid date, the size and the folder are checked, the first failure keeps the
    // page with its message; then every value goes to the sheet.
    bool validatePage() override;
    // A folder under the deepest existing part of the sheet's folder.
    void OnBrowse();

    QLineEdit* GetDescEdit() const { return m_pDesc; }
    QLineEdit* GetCustomerEdit() const { return m_pCustomer; }
    QLineEdit* GetLocationEdit() const { return m_pLocation; }
    QLineEdit* GetTypeEdit() const { return m_pType; }
    QLineEdit* GetBidDateEdit() const { return m_pBidDate; }
    QLineEdit* GetSizeEdit() const { return m_pSize; }
    QLineEdit* GetRemoteEdit() const { return m_pRemote; }
    QComboBox* GetScaleCombo() const { return m_pScale; }
    QCheckBox* GetBackupBox() const { return m_pBackup; }
    QCheckBox* GetAutoSaveBox() const { return m_pAutoSave; }
    QCheckBox* GetSubFolderBox() const { return m_pSubFolder; }
    QCheckBox* GetRefreshBox() const { return m_pRefresh; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }
    CRXTreeDir* GetTree() const { return m_pTree; }

private:
    void KeepBackCaption();
    void RestoreBackCaption();

    CPShtPrjWz& m_sheet;
    CRXTreeDir* m_pTree;
    QPushButton* m_pBrowse;
    QLineEdit* m_pDesc;
    QLineEdit* m_pCustomer;
    QLineEdit* m_pLocation;
    QLineEdit* m_pType;
    QLineEdit* m_pBidDate;
    QLineEdit* m_pSize;
    QLineEdit* m_pRemote;
    QComboBox* m_pScale;
    QCheckBox* m_pBackup;
    QCheckBox* m_pAutoSave;
    QCheckBox* m_pSubFolder;
    QCheckBox* m_pRefresh;
    QString m_backCaption;
    bool m_backKept = false;
};
