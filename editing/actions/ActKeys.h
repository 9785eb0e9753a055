// How edit actions keep doxels between their runs: by ID, never by pointer.
#pragma once

#include <QString>

class CSbvDox;
class CSorbelDwg;

// A doxel an edit action comes back to: its own ID when it has one (a stored drawing's doxels;
// a reload of the drawing keeps it), else its serial number, which no later doxel takes. The
// action looks the doxel up in the drawing each time it runs, so one that left the drawing
// meanwhile is simply not found.
class RDoxRef {
public:
    RDoxRef() = default;
    explicit RDoxRef(const CSbvDox& dox);

    // The doxel on the drawing; none when it is gone or the reference is empty.
    CSbvDox* Find(const CSorbelDwg& dwg) const;
    // The doxel's own ID; empty for a doxel without one.
    const QString& GetID() const { return m_id; }
    bool IsEmpty() const { return m_id.isEmpty() && m_serial == 0; }
    // The ID, or "@" and the serial number.
    QString Key() const;

private:
    QString m_id;
    quint64 m_serial = 0;
};

// The key under which edit actions keep a doxel's old values (RDoxRef::Key): the doxels of
// one selection never share a key.
QString DoxKey(const CSbvDox& dox);
