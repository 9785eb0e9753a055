// The drawing list page the purge wizard and the zip backup end with.
#include "projects/dialogs/PPgDwgSel.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"

#include <QVBoxLayout>

// Builds a page around a single list and leaves the rows to the derived pages, which fill it on
// entry. Being marked final, the page offers Finish even if others could follow.
CPPgDwgSel::CPPgDwgSel(int idd, const QString& title, const QString& heading)
{
    setObjectName(QString::number(idd));
    setTitle(title);
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_root = new CRGuiRoot(this);
    m_root->setMinimumSize(360, 200);
    m_list = m_root->AddNew<CRGuiList>();
    m_list->m_strHeading = heading;
    layout->addWidget(m_root, 1);
}

void CPPgDwgSel::ClearRows()
{
    while (m_list->GetCount() > 0)
        m_list->RemoveChild(m_list->GetCount() - 1);
}

int CPPgDwgSel::GetRowCount() const { return m_list->GetCount(); }

// The cast gives null for a child that is not a selectable row, so a caller has to check the
// result.
CRGuiLRowSel* CPPgDwgSel::GetRow(int n) const { return dynamic_cast<CRGuiLRowSel*>(m_list->GetChild(n)); }
