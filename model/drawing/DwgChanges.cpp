// The change log of an open drawing's painting.
#include "model/drawing/DwgChanges.h"

void RDwgChanges::Add(const REntry& entry)
{
    if (m_entries.size() >= kKept) {
        All();
        return;
    }
    m_entries.push_back(entry);
    m_entries.back().rev = ++m_rev;
}

void RDwgChanges::Dox(quint64 serial)
{
    // A doxel changed again before anyone looked: its one entry moves to the new revision.
    if (!m_entries.empty() && m_entries.back().isDox && m_entries.back().serial == serial) {
        m_entries.back().rev = ++m_rev;
        return;
    }
    Add({0, true, serial, {}});
}

void RDwgChanges::Area(const RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        Add({0, false, 0, rect});
}

void RDwgChanges::All()
{
    m_entries.clear();
    m_allRev = ++m_rev;
}

RDwgChanges::RSince RDwgChanges::Since(quint64 rev) const
{
    RSince out;
    if (rev < m_allRev) {
        out.all = true;
        return out;
    }
    for (const REntry& entry : m_entries) {
        if (entry.rev <= rev)
            continue;
        if (entry.isDox)
            out.doxels.push_back(entry.serial);
        else
            out.areas.push_back(entry.area);
    }
    return out;
}
