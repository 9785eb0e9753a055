// The in-memory doxel rows of the doxel and drawing tests: a copy of each doxel put or
// rewritten, detached from its drawing, copies handed back read at the level asked for, and
// writes refused on request.
#pragma once

#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvDox.h"
#include "model/tests/MemStores.h"

#include <QMap>

#include <map>

// The doxel rows of a store of the interface Store (RDoxStore or a store of more roles).
template <class Store>
class RMemDoxRows : public Store {
public:
    CRDataBase* GetDatabase() const override { return nullptr; }
    std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int, int level) override
    {
        const auto it = Doxs.find(doxId);
        if (it == Doxs.end())
            return nullptr;
        std::unique_ptr<CSbvDox> copy = Detached(*it->second);
        if (copy && level != 0)
            copy->Recalc(level);
        return copy;
    }
    int UpdateDox(const CSbvDox& dox, QString& error) override
    {
        if (Refused(error))
            return 0;
        if (!Has(dox.GetOwnID())) {
            error = QStringLiteral("gone");
            return 0;
        }
        Put(dox);
        return 1;
    }
    int DeleteDox(const QString& doxId, const QString&, QString& error) override
    {
        if (Refused(error))
            return 0;
        if (Doxs.erase(doxId) == 0) {
            error = QStringLiteral("gone");
            return 0;
        }
        return 1;
    }
    void LoadIssueSummary(CSbvDox&) override {}

    // Keeps a copy under the doxel's own ID.
    void Put(const CSbvDox& dox) { Doxs[dox.GetOwnID()] = Detached(dox); }
    bool Has(const QString& doxId) const { return Doxs.count(doxId) != 0; }

    // Writes fail with this message while it is set.
    QString Refuse;
    std::map<QString, std::unique_ptr<CSbvDox>> Doxs;

protected:
    bool Refused(QString& error) const
    {
        if (Refuse.isEmpty())
            return false;
        error = Refuse;
        return true;
    }

private:
    // A copy on no drawing that keeps the ID of the drawing it lies on.
    static std::unique_ptr<CSbvDox> Detached(const CSbvDox& dox)
    {
        std::unique_ptr<CSbvDox> copy = dox.Clone();
        if (copy) {
            copy->SetDwg(nullptr);
            copy->SetDwgID(dox.GetVals().DwgID);
        }
        return copy;
    }
};

class RMemDoxStore : public RMemDoxRows<RDoxStore> {
public:
    bool IsOpen() const override { return true; }
    int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) override;

    // The description of each drawing by its ID.
    QMap<QString, QString> DwgDescs;
};

// The model's in-memory stores with the doxels' store handed in for each test.
class DoxMemTest : public ModelMemTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RMemDoxStore m_store;
};
