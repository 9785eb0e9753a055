// Questions about single doxel rows (type, description, a takeoff of a trace, the pages used)
// and the trace setters of measurements.
#include "stores/SbvProjDBMgr.h"

#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/Trace.h"

namespace {

// Gives the stored measurement the trace, unless it has none or keeps a frozen one.
class RDoxUpdSetTrace : public CSbvDoxUpd {
public:
    // The trace is kept by reference, so the caller's object must outlive the update. SetDoxTrace
    // meets this by building and using the update within one call.
    RDoxUpdSetTrace(const QString& id, const CRTrace& trace, bool keepFrozen)
        : CSbvDoxUpd(id), m_trace(trace), m_keepFrozen(keepFrozen)
    {
    }
    bool Apply() override
    {
        // ApplyDoxAct rewrites the row only after a true answer, so a refusal here leaves the row
        // and its version as they were.
        CSbvDox* dox = GetStored();
        if (!dox || !dox->HasTrace() || (m_keepFrozen && dox->GetTrFreeze()))
            return false;
        dox->SetTrace(m_trace, nullptr);
        m_applied = true;
        return true;
    }
    bool IsApplied() const { return m_applied; }

private:
    const CRTrace& m_trace;  // not owned
    bool m_keepFrozen;
    // Tells a rewritten measurement from a refused one, as ApplyDoxAct answers 1 for both.
    bool m_applied = false;
};

}  // namespace

int CSbvProjDBMgr::GetDoxType(const QString& doxId, QString& type)
{
    if (!SeekDox(doxId, 0))
        return 0;
    type = CurText(Doxels_DoxType);
    return 1;
}

int CSbvProjDBMgr::GetDoxDesc(const QString& doxId, QString& desc, bool* isTko)
{
    if (!SeekDox(doxId, 0))
        return 0;
    desc = CurText(Doxels_DoxDesc);
    const bool tko = CurText(Doxels_DoxType) == QLatin1String("Tko");
    if (isTko)
        *isTko = tko;
    // A takeoff without a description of its own shows its trace's.
    if (tko && desc.isEmpty()) {
        // Reads the body of the row SeekDox made current, so no other seek in Doxels may come in
        // between.
        if (std::unique_ptr<CSbvDox> dox = ReadDox(0))
            desc = dox->GetDisplayDesc();
    }
    return 1;
}

int CSbvProjDBMgr::FindTkoByTrace(const QString& prefix, const QString& traceDesc, QString* doxId)
{
    int found = 0;
    CRStrmStrIn body;
    // The added dot keeps out projects whose ID merely starts alike: "12." matches "12.5" but not
    // "123.1".
    Walk(Doxels, 0, {prefix + QLatin1Char('.')}, true, [&] {
        if (CurText(Doxels_DoxType) != QLatin1String("Tko"))
            return true;
        // The type column is tested first, so only takeoffs have their body parsed, all through
        // the one stream.
        std::unique_ptr<CSbvDox> dox = ReadDox(0, &body);
        const CRTrace* trace = dox && dox->HasTrace() ? dox->GetTrace() : nullptr;
        if (!trace || trace->Desc != traceDesc)
            return true;
        found = 1;
        if (doxId)
            *doxId = dox->GetOwnID();
        // Ends the walk, so the first match in key order is the answer.
        return false;
    });
    return found;
}

void CSbvProjDBMgr::CollectDoxPages(const QString& prefix, CSbvDwgPgUseMap& pages)
{
    Walk(Doxels, 0, {prefix + QLatin1Char('.')}, true, [&] {
        AddDoxPageUse(pages, CurText(Doxels_DocID), CurInt(Doxels_DoxPage), CurText(Doxels_DoxType));
        return true;
    });
}

int CSbvProjDBMgr::SetDoxTrace(const QString& doxId, const CRTrace& trace, bool keepFrozen, QString* error)
{
    RDoxUpdSetTrace update(doxId, trace, keepFrozen);
    const bool found = ApplyDoxAct(update) != 0;
    if (error)
        *error = update.Message();
    // All three tests are needed: a locked row counts as found but is not applied, and a failed
    // store is applied but leaves a message.
    return found && update.IsApplied() && update.Message().isEmpty() ? 1 : 0;
}

int CSbvProjDBMgr::SetItemDoxTraces(const QString& nodeId, const CRTrace& trace)
{
    QStringList ids;
    ListItemDoxIds(nodeId, ids);
    int count = 0;
    // Only stored traces count: of three measurements with one frozen, the answer is 2.
    for (const QString& id : ids)
        count += SetDoxTrace(id, trace, true);
    return count;
}
