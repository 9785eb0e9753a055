// What each update record changes in the stored doxel.
#include "model/doxels/SbvDoxUpd.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtStd.h"
#include "model/doxels/BrkdnVals.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

// Applies one change to a doxel's stored copy. The caller hands that copy over through SetStored,
// and Apply then edits it in place, returning true when something was applied. Every Apply returns
// false while no copy has been set. The trace, breakdown, variable and default records refer to
// the caller's values, so those must outlive the record.
CSbvDoxUpd::CSbvDoxUpd(const QString& id) : m_id(id) {}

CSbvDoxUpd::CSbvDoxUpd(const CSbvDox& source) : m_id(source.GetOwnID()), m_source(&source) {}

CSbvDoxUpd::~CSbvDoxUpd() = default;

void CSbvDoxUpd::SetStored(std::unique_ptr<CSbvDox> dox) { m_stored = std::move(dox); }

bool CSbvDoxUpd::Apply() { return m_stored && m_source && m_source->CloneInto(*m_stored); }

CSbvDoxUpdDesc::CSbvDoxUpdDesc(const QString& id, const QString& desc) : CSbvDoxUpd(id), m_desc(desc) {}

bool CSbvDoxUpdDesc::Apply()
{
    if (!m_stored)
        return false;
    m_stored->SetDesc(m_desc);
    return true;
}

CSbvDoxUpdTrace::CSbvDoxUpdTrace(const QString& id, const CRTrace& trace) : CSbvDoxUpd(id), m_trace(trace) {}

bool CSbvDoxUpdTrace::Apply()
{
    if (!m_stored)
        return false;
    m_stored->SetTrace(m_trace, nullptr);
    return true;
}

CSbvDoxUpdBrkdnSngl::CSbvDoxUpdBrkdnSngl(const QString& id, int category, const QString& value)
    : CSbvDoxUpd(id), m_category(category), m_value(value)
{
}

CSbvDoxUpdBrkdn::CSbvDoxUpdBrkdn(const QString& id, const CSbvBrkdnVals& values) : CSbvDoxUpd(id), m_values(values) {}

bool CSbvDoxUpdBrkdn::Apply()
{
    if (!m_stored || !m_stored->IsTko())
        return false;
    m_values.ApplyToDox(*m_stored);
    return true;
}

bool CSbvDoxUpdBrkdnSngl::Apply()
{
    // A cast from null gives null, so this one test covers both a missing copy and a doxel that is
    // no measurement.
    auto* tko = dynamic_cast<CSbvDoxTko*>(m_stored.get());
    if (!tko)
        return false;
    tko->SetBrkdnValue(m_category, m_value);
    return true;
}

CSbvDoxUpdExtVarData::CSbvDoxUpdExtVarData(const QString& id, const QString& stdExtId, const CSbvExtVarDataMap& values)
    : CSbvDoxUpd(id), m_stdExtId(stdExtId), m_values(values)
{
}

bool CSbvDoxUpdExtVarData::Apply()
{
    auto* tko = dynamic_cast<CSbvDoxTko*>(m_stored.get());
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    // Values meant for one extension must not reach a measurement that now carries another.
    if (!inst || inst->ExtID != m_stdExtId)
        return false;
    // GetExtInst is used here as read-only, so the values go into a copy that SetExtInst then
    // hands to the measurement.
    std::unique_ptr<CSbvExtInst> copy = inst->Copy();
    ApplyExtVarMap(m_values, *copy);
    tko->SetExtInst(copy.get());
    return true;
}

// The ID is empty because the record is not bound to one doxel: it can be applied to a series of
// stored copies, while m_changed gathers their IDs.
CSbvDoxUpdProjDflt::CSbvDoxUpdProjDflt(const CSbvExtProjDfltMap& defaults) : CSbvDoxUpd(QString()), m_defaults(defaults)
{
    for (const auto& entry : defaults)
        m_stdExtIds.insert(entry.second.StdExtID);
}

bool CSbvDoxUpdProjDflt::Apply()
{
    auto* tko = dynamic_cast<CSbvDoxTko*>(m_stored.get());
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    if (!inst || !m_stdExtIds.contains(inst->ExtID))
        return false;
    const CSbvExtStdFmla* std = inst->GetStdFmla();
    if (!std || std->GetItemCount() == 0)
        return false;
    // Made at the first matching variable, so a measurement without a match is left untouched and
    // Apply returns false.
    std::unique_ptr<CSbvExtInst> copy;
    for (int i = 0; i < std->GetItemCount(); ++i) {
        const CSbvExtStdItem& item = *std->GetItem(i);
        // A formula computes its value; it takes none.
        if (item.Type == CSbvExtStdItem::Formula)
            continue;
        // The map's keys are upper case: an item named "Width" is looked up as "WIDTH". A name has
        // one entry whatever the extension, so the entry's extension must be compared too.
        const auto found = m_defaults.find(item.Name.toUpper());
        if (found == m_defaults.end() || found->second.StdExtID != inst->ExtID)
            continue;
        CRVar value;
        item.ParseValue(found->second.Value, value);
        if (!copy)
            copy = inst->Copy();
        copy->SetVar(item.Name, found->second.Value, value);
    }
    if (!copy)
        return false;
    tko->SetExtInst(copy.get());
    if (!m_changed.contains(tko->GetOwnID()))
        m_changed.append(tko->GetOwnID());
    return true;
}
