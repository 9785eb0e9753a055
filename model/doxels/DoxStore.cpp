// The slot of the doxels' store.
#include "model/doxels/DoxStore.h"
#include "model/doxels/DoxStoreInstall.h"

#include "foundation/ObjSlot.h"

namespace {

// Holds the one slot through which doxels reach their store, filled either with a store directly
// or with a lookup.
struct RDoxStoreServices {
    RObjSlot<RDoxStore> store{"RDoxStoreServices.store"};
};

RObjSlot<RDoxStore>& Slot() { return RSlotTableOf<RDoxStoreServices>::Get().store; }

}  // namespace

RDoxStore::~RDoxStore() = default;

const QString& RDoxStore::ServerNotResponding()
{
    static const QString text = QStringLiteral("Server not responding");
    return text;
}

void SetDoxStore(RDoxStore* store) { Slot().Set(store); }

void SetDoxStoreLookup(std::function<RDoxStore*()> lookup) { Slot().SetLookup(std::move(lookup)); }

RDoxStore* GetDoxStore()
{
    RDoxStore* store = Slot().Get();
    // A store that is set but closed is reported as null, so callers need only one test.
    return store && store->IsOpen() ? store : nullptr;
}
