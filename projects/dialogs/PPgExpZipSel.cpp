// The drawing selection page of the zip backup.
#include "projects/dialogs/PPgExpZipSel.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "projects/dialogs/PShtExpZip.h"

#include <QVBoxLayout>

CPPgExpZipSel::CPPgExpZipSel(CPShtExpZip& sheet) : m_sheet(sheet)
{
    setObjectName(QString::number(Idd));
    setTitle(QStringLiteral("Backup Drawing Selection"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_root = new CRGuiRoot(this);
    m_root->setMinimumSize(360, 200);
    m_list = m_root->AddNew<CRGuiList>();
    m_list->m_strHeading = QStringLiteral("Drawings to include in the backup");
    layout->addWidget(m_root, 1);
}

void CPPgExpZipSel::initializePage() { m_sheet.FillSelList(); }

int CPPgExpZipSel::GetRowCount() const { return m_list->GetCount(); }

CRGuiLRowSel* CPPgExpZipSel::GetRow(int n) const { return dynamic_cast<CRGuiLRowSel*>(m_list->GetChild(n)); }
