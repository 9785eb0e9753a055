// The in-memory doxel store of the doxel tests.
#include "model/doxels/tests/MemDoxStore.h"

std::unique_ptr<CSbvDox> RMemDoxStore::LoadDox(const QString& doxId, int, int level)
{
    const auto it = m_doxs.find(doxId);
    if (it == m_doxs.end())
        return nullptr;
    std::unique_ptr<CSbvDox> dox = it->second->Clone();
    if (dox && level != 0)
        dox->Recalc(level);
    return dox;
}

int RMemDoxStore::UpdateDox(const CSbvDox& dox, QString& error)
{
    if (!Refuse.isEmpty()) {
        error = Refuse;
        return 0;
    }
    if (!Has(dox.GetOwnID())) {
        error = QStringLiteral("No doxel %1").arg(dox.GetOwnID());
        return 0;
    }
    Put(dox);
    return 1;
}

int RMemDoxStore::DeleteDox(const QString& doxId, const QString&, QString& error)
{
    if (!Refuse.isEmpty()) {
        error = Refuse;
        return 0;
    }
    m_doxs.erase(doxId);
    return 1;
}

int RMemDoxStore::GetDocDescAndFile(const QString& docId, QString* desc, QString* file)
{
    const auto it = DwgDescs.constFind(docId);
    if (it == DwgDescs.constEnd())
        return 0;
    if (desc)
        *desc = *it;
    if (file)
        file->clear();
    return 1;
}

void RMemDoxStore::Put(const CSbvDox& dox) { m_doxs[dox.GetOwnID()] = dox.Clone(); }

void DoxMemTest::SetUp()
{
    ModelMemTest::SetUp();
    SetDoxStore(&m_store);
}

void DoxMemTest::TearDown()
{
    SetDoxStore(nullptr);
    ModelMemTest::TearDown();
}
