// The last page of the drawing wizards: the drawings listed under a heading, each ticked or not.
#pragma once

#include <QWizardPage>

class CRGuiList;
class CRGuiLRowSel;
class CRGuiRoot;

class CPPgDwgSel : public QWizardPage {
public:
    CPPgDwgSel(int idd, const QString& title, const QString& heading);

    bool isComplete() const override { return true; }

    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiList* GetList() const { return m_list; }
    int GetRowCount() const;
    CRGuiLRowSel* GetRow(int n) const;
    // Empties the list, before it is filled again.
    void ClearRows();

protected:
    CRGuiRoot* m_root;
    CRGuiList* m_list;
};
