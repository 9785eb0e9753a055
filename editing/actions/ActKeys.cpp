// References and keys of doxels kept by edit actions.
#include "editing/actions/ActKeys.h"

#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDox.h"

// Finds a doxel again by its own ID, or by serial number when it has no ID; the serial is stored
// only in that second case, so exactly one of the two decides both the lookup and the key.
RDoxRef::RDoxRef(const CSbvDox& dox) : m_id(dox.GetOwnID()), m_serial(m_id.isEmpty() ? dox.GetSerial() : 0) {}

CSbvDox* RDoxRef::Find(const CSorbelDwg& dwg) const
{
    if (!m_id.isEmpty())
        return dwg.FindDoxById(m_id);
    // Serial 0 marks the empty reference and matches nothing.
    if (m_serial == 0)
        return nullptr;
    for (const auto& dox : dwg.GetDoxs())
        if (dox->GetSerial() == m_serial)
            return dox.get();
    return nullptr;
}

QString RDoxRef::Key() const { return m_id.isEmpty() ? QStringLiteral("@%1").arg(m_serial) : m_id; }

QString DoxKey(const CSbvDox& dox) { return RDoxRef(dox).Key(); }
