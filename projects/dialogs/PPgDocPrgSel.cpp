// The selection page of the purge wizard.
#include "projects/dialogs/PPgDocPrgSel.h"

#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "projects/dialogs/PShtDocPrg.h"

// Fills the inherited list with one ticked row for each of the sheet's candidates, clearing the
// old rows first so that a second visit does not double them.
CPPgDocPrgSel::CPPgDocPrgSel(CPShtDocPrg& sheet)
    : CPPgDwgSel(Idd, QStringLiteral("Purge Unused Drawings Selection"), QStringLiteral("Drawings to purge")),
      m_sheet(sheet)
{
}

void CPPgDocPrgSel::initializePage()
{
    ClearRows();
    for (const CPShtDocPrg::RCandidate& dwg : m_sheet.GetCandidates()) {
        // The row is given the address of the sheet's own candidate, so that address is good only
        // while the sheet's candidate list stays unchanged.
        auto row = std::make_unique<CRGuiLRowSel>(dwg.desc, const_cast<CPShtDocPrg::RCandidate*>(&dwg), true);
        row->m_strToolTip = dwg.file;
        m_list->AddChild(std::move(row));
    }
    m_root->Relayout();
    QMetaObject::invokeMethod(m_root, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}
