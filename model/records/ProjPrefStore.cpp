// The slot of the project-settings store.
#include "model/records/ProjPrefStore.h"

namespace {

RProjPrefStore*& Slot()
{
    static RProjPrefStore* store = nullptr;
    return store;
}

}  // namespace

RProjPrefStore::~RProjPrefStore() = default;

void SetProjPrefStore(RProjPrefStore* store) { Slot() = store; }

RProjPrefStore* GetProjPrefStore()
{
    RProjPrefStore* store = Slot();
    return store && store->IsOpen() ? store : nullptr;
}
