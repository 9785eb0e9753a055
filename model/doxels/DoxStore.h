// What doxels read of the project database: the other members of a multi-page group, the
// drawings they lie on and their issue summaries, and the rewrites that move a group's root.
// The project-database manager implements it and hands itself in while it exists; without it
// doxels keep what they hold.
#pragma once

#include <QString>

#include <memory>

class CRDataBase;
class CSbvDox;

class RDoxStore {
public:
    virtual ~RDoxStore();

    virtual bool IsOpen() const = 0;
    // The database whose units of work group the rewrites of a group; none keeps no unit.
    virtual CRDataBase* GetDatabase() const = 0;
    // None when no row has the ID; with lock the row stays locked. Level 1 to 3 lets the doxel
    // recalculate after reading.
    virtual std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int lock, int level) = 0;
    // 1 when rewritten, else 0 with the message.
    virtual int UpdateDox(const CSbvDox& dox, QString& error) = 0;
    // The doxel's assignments, issue links, GUID and row as one unit; 1, or 0 with the message.
    virtual int DeleteDox(const QString& doxId, const QString& name, QString& error) = 0;
    virtual int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) = 0;
    virtual void LoadIssueSummary(CSbvDox& dox) = 0;

    // The message of a store that does not answer.
    static const QString& ServerNotResponding();
};

// The store of the doxels (not owned); null detaches it.
void SetDoxStore(RDoxStore* store);
// The store when one is set and open, else null.
RDoxStore* GetDoxStore();
