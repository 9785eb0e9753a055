// The joist counts window.
#include "extensions/values/DlgExtJoistDet.h"

#include "extensions/values/ExtDetList.h"
#include "foundation/PrefNames.h"
#include "model/extensions/ExtInstKinds.h"

// Presents a joist layout's counts as list rows, the total first and then the lengths that occur,
// on top of a base class for such windows. It keeps only a reference to the joist instance, so
// that instance must outlive the window.
CDlgExtJoistDet::CDlgExtJoistDet(const CSbvExtInstJoist& inst, QWidget* parent)
    : CDlgExtDetBase(QStringLiteral("Joist Count by Length"), RPref::DlgJoistDet_WndPlace, parent),
      m_inst(inst)
{
}

std::unique_ptr<RExtDetList> CDlgExtJoistDet::MakeList() const { return std::make_unique<CRGuiListJoistDet>(); }

std::vector<std::unique_ptr<RExtDetRow>> CDlgExtJoistDet::MakeRows() const
{
    std::vector<std::unique_ptr<RExtDetRow>> rows;
    rows.push_back(std::make_unique<CRGuiLRowJoistDet>(m_inst.TLen, QStringLiteral("R/L")));
    // FootCnt starts at zero, so length n is at n - 1: the 12-foot count is FootCnt[11]. Lengths
    // without members get no row.
    for (int n = 1; n <= 60; ++n) {
        const int count = m_inst.FootCnt[size_t(n - 1)];
        if (count > 0)
            rows.push_back(std::make_unique<CRGuiLRowJoistDet>(count, QString::asprintf("%d", n)));
    }
    return rows;
}

void CDlgExtJoistDet::CopyToClipboard() const { m_inst.CopyCountsToClipboard(); }
