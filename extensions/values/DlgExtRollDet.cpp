// The roll rows window, and the details of either layout kind.
#include "extensions/values/DlgExtRollDet.h"

#include "extensions/values/DlgExtJoistDet.h"
#include "foundation/PrefNames.h"
#include "model/extensions/ExtInstKinds.h"

CDlgExtRollDet::CDlgExtRollDet(const CSbvExtInstRoll& inst, QWidget* parent)
    : CDlgExtDetBase(QStringLiteral("Roll Lengths by Row"), RPref::DlgRollDet_WndPlace,
                     {QStringLiteral("Row Start"), QStringLiteral("Row Count"), QStringLiteral("Segment"),
                      QStringLiteral("Length")},
                     {0.0, 0.25, 0.5, 0.75}, parent),
      m_inst(inst)
{
}

QList<QStringList> CDlgExtRollDet::MakeRows() const
{
    QList<QStringList> rows;
    for (const CRRollSize& size : m_inst.Sizes) {
        for (size_t k = 0; k < size.Lengths.size(); ++k)
            rows << QStringList{QString::asprintf("%d", size.FirstRow + 1), QString::asprintf("%d", size.RowCount),
                                QString::asprintf("%d", int(k) + 1), QString::asprintf("%4.2lf", size.Lengths[k] / 100.0)};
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
