// The in-memory doxel store of the doxel tests.
#include "model/doxels/tests/MemDoxStore.h"

// Answers description lookups from a map, giving 0 and untouched outputs for an unknown drawing,
// and lends the store to the model for the length of each test.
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

void DoxMemTest::SetUp()
{
    ModelMemTest::SetUp();
    SetDoxStore(&m_store);
}

void DoxMemTest::TearDown()
{
    // Withdrawn before the base tears down and m_store is destroyed.
    SetDoxStore(nullptr);
    ModelMemTest::TearDown();
}
