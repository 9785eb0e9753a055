// The roll rows window, and the details of either layout kind.
#include "extensions/values/DlgExtRollDet.h"

#include "extensions/values/DlgExtJoistDet.h"
#include "extensions/values/ExtDetList.h"
#include "foundation/PrefNames.h"
#include "model/extensions/ExtInstKinds.h"

// Lists the pieces of a roll layout, one list row per segment of each size, and opens the details
// window that fits an instance's concrete type. The dialog keeps only a reference to the instance,
// so the instance must outlive it; ShowExtDetails ensures that by running the dialog as a local.
CDlgExtRollDet::CDlgExtRollDet(const CSbvExtInstRoll& inst, QWidget* parent)
    : CDlgExtDetBase(QStringLiteral("Roll Lengths by Row"), RPref::DlgRollDet_WndPlace, parent),
      m_inst(inst)
{
}

std::unique_ptr<RExtDetList> CDlgExtRollDet::MakeList() const { return std::make_unique<CRGuiListRollDet>(); }

std::vector<std::unique_ptr<RExtDetRow>> CDlgExtRollDet::MakeRows() const
{
    std::vector<std::unique_ptr<RExtDetRow>> rows;
    for (const CRRollSize& size : m_inst.Sizes) {
        // Lengths are held in hundredths of the feet that the row takes, so 1250 becomes 12.5.
        for (size_t k = 0; k < size.Lengths.size(); ++k)
            rows.push_back(std::make_unique<CRGuiLRowRollDet>(size.FirstRow, size.RowCount, int(k), size.Lengths[k] / 100.0));
    }
    return rows;
}

void CDlgExtRollDet::CopyToClipboard() const { m_inst.CopyRowsToClipboard(); }

void ShowExtDetails(const CSbvExtInst& inst, QWidget* parent)
{
    if (const auto* joist = dynamic_cast<const CSbvExtInstJoist*>(&inst)) {
        CDlgExtJoistDet dlg(*joist, parent);
        dlg.Run();
    } else if (const auto* roll = dynamic_cast<const CSbvExtInstRoll*>(&inst)) {
        CDlgExtRollDet dlg(*roll, parent);
        dlg.Run();
    }
}
