// "Purge Unused Drawings Selection": the drawings to purge, every one ticked at first.
#pragma once

#include <QWizardPage>

class CPShtDocPrg;
class CRGuiList;
class CRGuiLRowSel;
class CRGuiRoot;

class CPPgDocPrgSel : public QWizardPage {
public:
    enum : int { Idd = 281 };

    explicit CPPgDocPrgSel(CPShtDocPrg& sheet);

    // The list is rebuilt from the candidates each time the page comes.
    void initializePage() override;
    bool isComplete() const override { return true; }

    CRGuiRoot* GetRoot() const { return m_root; }
    int GetRowCount() const;
    CRGuiLRowSel* GetRow(int n) const;

private:
    CPShtDocPrg& m_sheet;
    CRGuiRoot* m_root;
    CRGuiList* m_list;
};
