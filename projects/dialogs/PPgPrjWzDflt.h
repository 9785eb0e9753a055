// "New Project Defaults": how the default folder of a new project is named from the plan room's
// web address, shown on a sample.
#pragma once

#include <QWizardPage>

class CPShtPrjWz;
class CRXTreeDir;
class QLabel;
class QRadioButton;

class CPPgPrjWzDflt : public QWizardPage {
public:
    explicit CPPgPrjWzDflt(CPShtPrjWz& sheet);
    ~CPPgPrjWzDflt() override;

    void initializePage() override;
    // Next: the chosen naming mode becomes the sheet's (and the setting's) and the default
    // folder follows it.
    bool validatePage() override;
    // The sample web address and the folder it gives under the chosen mode.
    void ShowSample();

    QRadioButton* GetWholeRadio() const { return m_pWhole; }
    QRadioButton* GetFinalRadio() const { return m_pFinal; }
    CRXTreeDir* GetTree() const { return m_pTree; }

private:
    CPShtPrjWz& m_sheet;
    QRadioButton* m_pWhole;
    QRadioButton* m_pFinal;
    QLabel* m_pSample;
    CRXTreeDir* m_pTree;
};
