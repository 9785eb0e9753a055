// An in-memory store of doxels for the doxel tests: it keeps a copy of each doxel put or
// rewritten, hands back copies read at the level asked for, and refuses writes on request.
#pragma once

#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvDox.h"
#include "model/tests/MemStores.h"

#include <QMap>

#include <map>

class RMemDoxStore : public RDoxStore {
public:
    bool IsOpen() const override { return true; }
    CRDataBase* GetDatabase() const override { return nullptr; }
    std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int lock, int level) override;
    int UpdateDox(const CSbvDox& dox, QString& error) override;
    int DeleteDox(const QString& doxId, const QString& name, QString& error) override;
    int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) override;
    void LoadIssueSummary(CSbvDox&) override {}

    // Keeps a copy under the doxel's own ID.
    void Put(const CSbvDox& dox);
    bool Has(const QString& doxId) const { return m_doxs.count(doxId) != 0; }

    // Rewrites and deletes fail with this message while it is set.
    QString Refuse;
    // The description of each drawing by its ID.
    QMap<QString, QString> DwgDescs;

private:
    std::map<QString, std::unique_ptr<CSbvDox>> m_doxs;
};

// The model's in-memory stores with the doxels' store handed in for each test.
class DoxMemTest : public ModelMemTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RMemDoxStore m_store;
};
