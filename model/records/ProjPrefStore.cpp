// The slot of the project-settings store.
#include "model/records/ProjPrefStore.h"
#include "model/records/ProjPrefStoreInstall.h"

#include "foundation/ObjSlot.h"

namespace {

struct RProjPrefServices {
    RObjSlot<RProjPrefStore> store{"RProjPrefServices.store"};
};

RObjSlot<RProjPrefStore>& Slot() { return RSlotTableOf<RProjPrefServices>::Get().store; }

}  // namespace

RProjPrefStore::~RProjPrefStore() = default;

void SetProjPrefStore(RProjPrefStore* store) { Slot().Set(store); }

void SetProjPrefStoreLookup(std::function<RProjPrefStore*()> lookup) { Slot().SetLookup(std::move(lookup)); }

int ChangeProjPref(RProjPrefStore& store, const QString& projId, const QString& key, bool perUser,
                   const std::function<void(QString& value, bool found)>& change, QString* error,
                   QByteArray* version)
{
    // Each try starts from the row as it now is; a write between the read and ours sends us
    // round again instead of being replaced.
    constexpr int kTries = 5;
    QString message;
    for (int i = 0; i < kTries; ++i) {
        QString value;
        QByteArray read;
        const bool found = store.GetProjPrefVersion(projId, key, value, perUser, read) != 0;
        change(value, found);
        message.clear();
        if (store.SetProjPrefIfVersion(projId, key, value, perUser, read, message)) {
            if (version)
                *version = read;
            return 1;
        }
    }
    if (error)
        *error = message;
    return 0;
}

RProjPrefStore* GetProjPrefStore()
{
    RProjPrefStore* store = Slot().Get();
    return store && store->IsOpen() ? store : nullptr;
}
