// "Backup Parameters": the project, where the archive goes, and whether every drawing starts
// ticked on the next page.
#pragma once

#include <QWizardPage>

class CPShtExpZip;
class CRXTreeDir;
class QCheckBox;
class QLineEdit;

class CPPgExpZipFlt : public QWizardPage {
public:
    enum : int { Idd = 284, IdcDesc = 1004, IdcFolder = 1189, IdcFileName = 1083, IdcSelUnused = 1155 };

    explicit CPPgExpZipFlt(CPShtExpZip& sheet);

    void initializePage() override;
    // Next: the check box goes to the sheet.
    bool validatePage() override;

    QCheckBox* GetSelUnusedBox() const { return m_selUnused; }

private:
    CPShtExpZip& m_sheet;
    QLineEdit* m_desc;
    CRXTreeDir* m_folder;
    QLineEdit* m_fileName;
    QCheckBox* m_selUnused;
};
