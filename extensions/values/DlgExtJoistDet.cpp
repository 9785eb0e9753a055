// The joist counts window.
#include "extensions/values/DlgExtJoistDet.h"

#include "foundation/PrefNames.h"
#include "model/extensions/ExtInstKinds.h"

CDlgExtJoistDet::CDlgExtJoistDet(const CSbvExtInstJoist& inst, QWidget* parent)
    : CDlgExtDetBase(QStringLiteral("Joist Count by Length"), RPref::DlgJoistDet_WndPlace,
                     {QStringLiteral("Length"), QStringLiteral("Count")}, {0.0, 0.5}, parent),
      m_inst(inst)
{
}

QList<QStringList> CDlgExtJoistDet::MakeRows() const
{
    QList<QStringList> rows;
    rows << QStringList{QStringLiteral("R/L"), QString::asprintf("%d", m_inst.TLen)};
    for (int n = 1; n <= 60; ++n) {
        const int count = m_inst.FootCnt[size_t(n - 1)];
        if (count > 0)
            rows << QStringList{QString::asprintf("%d", n), QString::asprintf("%d", count)};
    }
    return rows;
}

void CDlgExtJoistDet::CopyToClipboard() const { m_inst.CopyCountsToClipboard(); }
