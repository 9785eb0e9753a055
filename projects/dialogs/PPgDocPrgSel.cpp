// The selection page of the purge wizard.
#include "projects/dialogs/PPgDocPrgSel.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "projects/dialogs/PShtDocPrg.h"

#include <QVBoxLayout>

CPPgDocPrgSel::CPPgDocPrgSel(CPShtDocPrg& sheet) : m_sheet(sheet)
{
    setObjectName(QString::number(Idd));
    setTitle(QStringLiteral("Purge Unused Drawings Selection"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_root = new CRGuiRoot(this);
    m_root->setMinimumSize(360, 200);
    m_list = m_root->AddNew<CRGuiList>();
    m_list->m_strHeading = QStringLiteral("Drawings to purge");
    layout->addWidget(m_root, 1);
}

void CPPgDocPrgSel::initializePage()
{
    while (m_list->GetCount() > 0)
        m_list->RemoveChild(m_list->GetCount() - 1);
    for (const CPShtDocPrg::RCandidate& dwg : m_sheet.GetCandidates()) {
        auto row = std::make_unique<CRGuiLRowSel>(dwg.desc, const_cast<CPShtDocPrg::RCandidate*>(&dwg), true);
        row->m_strToolTip = dwg.file;
        m_list->AddChild(std::move(row));
    }
    m_root->Relayout();
    QMetaObject::invokeMethod(m_root, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

int CPPgDocPrgSel::GetRowCount() const { return m_list->GetCount(); }

CRGuiLRowSel* CPPgDocPrgSel::GetRow(int n) const { return dynamic_cast<CRGuiLRowSel*>(m_list->GetChild(n)); }
