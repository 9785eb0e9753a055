// The slot of the doxels' store.
#include "model/doxels/DoxStore.h"

namespace {

RDoxStore*& Slot()
{
    static RDoxStore* store = nullptr;
    return store;
}

}  // namespace

RDoxStore::~RDoxStore() = default;

const QString& RDoxStore::ServerNotResponding()
{
    static const QString text = QStringLiteral("Server not responding");
    return text;
}

void SetDoxStore(RDoxStore* store) { Slot() = store; }

RDoxStore* GetDoxStore()
{
    RDoxStore* store = Slot();
    return store && store->IsOpen() ? store : nullptr;
}
