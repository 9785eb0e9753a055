// Building the quantity comparison's records.
#include "panels/dialogs/QCmpRecords.h"

#include "foundation/Units.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"

// Adds up measured quantities of a base project and several others into records that can be
// compared side by side. BuildQCmpRecords walks the projects and hands each measurement to AddTko,
// which picks its group and splits it into up to four values. AddValue then adds each value to the
// record for that group and data type. Project index -1 stands for the base throughout, and Take
// ends the run by giving the records away.
double QCmpAdjusted(double total, double baseSize, double size)
{
    // Scales a total to the base project's size: 500 at size 2000 against a base of 1000 gives
    // 250. If either size is 0 the total stays unscaled.
    return baseSize != 0.0 && size != 0.0 ? total * baseSize / size : total;
}

QString QCmpPercentText(double adjusted, double base)
{
    if (adjusted == 0.0 || base == 0.0)
        return {};
    // For example, 250 against a base of 200 gives "125%".
    return QString::asprintf("%2.0lf%%", adjusted * 100.0 / base);
}

RQCmpBuilder::RQCmpBuilder(int sumBy, int projects, std::function<bool(const QString&, QString&)> bidCodeDesc)
    : m_sumBy(sumBy), m_projects(projects), m_bidCodeDesc(std::move(bidCodeDesc))
{
}

void RQCmpBuilder::AddTko(int project, const CSbvDoxTko& tko)
{
    const CRTrace* trace = tko.GetTrace();
    if (!trace || trace->IsUnset())
        return;
    // A page of a multi-page measurement other than its first counts with the first.
    if (const CSbvMPTko* group = tko.FindMPTko(); group && group->CurIndex != 0)
        return;
    const QString code = trace->GetBidCode();
    // When summing by code and trace, a measurement without a bid code falls back to its trace's
    // description.
    const bool byCode = m_sumBy == RQCmpSum::BidCodeOnly || (m_sumBy == RQCmpSum::BidCodeTrace && !code.isEmpty());
    if (m_sumBy == RQCmpSum::BidCodeOnly && code.isEmpty())
        return;
    QString group = byCode ? code : trace->Desc;
    if (QString desc; byCode && m_bidCodeDesc && m_bidCodeDesc(code, desc))
        group = QStringLiteral("%1-%2").arg(code, desc);
    // The key leaves out the looked-up description, so grouping depends on the code alone.
    const QString keyGroup = byCode ? code : trace->Desc;
    for (int slot = 0; slot < 4; ++slot) {
        if (trace->DataTypes[slot] == CRTrace::NoData)
            continue;
        const std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(slot, tko);
        if (!qty)
            continue;
        const double value = qty->GetValue(tko);
        if (value == 0.0)
            continue;
        QString uom;
        const int unit = tko.GetSlotUnit(slot, &uom);
        if (uom.isEmpty() && unit >= 0) {
            if (const RUomInfo* info = GetUomInfo(unit))
                uom = QString::fromLatin1(info->abbrev);
        }
        AddValue(project, group, keyGroup, trace->GetDataTypeName(slot), uom, value);
    }
}

void RQCmpBuilder::AddValue(int project, const QString& group, const QString& keyGroup, const QString& dataType,
                            const QString& uom, double value)
{
    // Upper case merges names that differ only in case; the record keeps the spelling and unit of
    // the first value.
    const QString key = QStringLiteral("%1|%2").arg(keyGroup, dataType).toUpper();
    // The map only points to records that m_records owns. They are allocated singly, so the
    // pointers hold while the vector grows.
    CSbvQCmp*& record = m_byKey[key];
    if (!record) {
        auto made = std::make_unique<CSbvQCmp>();
        made->Key = key;
        made->Group = group;
        made->DataType = dataType;
        made->Uom = uom;
        made->Totals.assign(size_t(m_projects), 0.0);
        record = made.get();
        m_records.push_back(std::move(made));
    }
    if (project < 0) {
        record->BaseTotal += value;
        return;
    }
    double& total = record->Totals[size_t(project)];
    total += value;
    // Only a greater total takes the lead, so on a tie the project that got there first keeps it.
    if (record->MaxIndex < 0 || total > record->MaxTotal) {
        record->MaxIndex = project;
        record->MaxTotal = total;
    }
}

CSbvQCmpArray RQCmpBuilder::Take()
{
    // The map's pointers must not outlive the handover of the records.
    m_byKey.clear();
    return std::move(m_records);
}

CSbvQCmpArray BuildQCmpRecords(CSbvProjDBMgr& db, const QString& baseId, const QStringList& projIds, int sumBy,
                               std::function<bool(const QString& code, QString& desc)> bidCodeDesc)
{
    RQCmpBuilder builder(sumBy, int(projIds.size()), std::move(bidCodeDesc));
    // Starts at -1 for the base project; from 0 on, the index is also the place in Totals.
    for (int project = -1; project < int(projIds.size()); ++project) {
        const QString& id = project < 0 ? baseId : projIds[project];
        db.ForEachProjDox(id, QStringLiteral("Tko"), [&](std::unique_ptr<CSbvDox>& dox) {
            if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get()))
                builder.AddTko(project, *tko);
        });
    }
    return builder.Take();
}
