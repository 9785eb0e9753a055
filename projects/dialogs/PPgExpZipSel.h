// "Backup Drawing Selection": the drawings whose files go into the archive, each ticked or not.
#pragma once

#include <QWizardPage>

class CPShtExpZip;
class CRGuiList;
class CRGuiLRowSel;
class CRGuiRoot;

class CPPgExpZipSel : public QWizardPage {
public:
    enum : int { Idd = 283 };

    explicit CPPgExpZipSel(CPShtExpZip& sheet);

    // The list is rebuilt each time the page comes.
    void initializePage() override;
    bool isComplete() const override { return true; }

    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiList* GetList() const { return m_list; }
    int GetRowCount() const;
    CRGuiLRowSel* GetRow(int n) const;

private:
    CPShtExpZip& m_sheet;
    CRGuiRoot* m_root;
    CRGuiList* m_list;
};
