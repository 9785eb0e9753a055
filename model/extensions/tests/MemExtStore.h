// A standards store of extension templates in memory, and a scope that installs one for the
// extension manager, starts the manager afresh on both ends and gives the earlier store back.
#pragma once

#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtMgr.h"

#include <QString>

#include <memory>

// Keeps the templates in a vector and copies them on the way in and out, so a caller's object and
// the stored one stay separate. Add, update and delete look an entry up by its exact ID, and the
// plain counters and switches let a test steer or watch the store. The scope puts its own store in
// place of the current one for its lifetime; the manager is released before each swap.
class RMemExtStdStore : public RExtStdStore {
public:
    int ListStdExts(CSbvExtStdArray& stds) override
    {
        for (const auto& std : Stds)
            stds.push_back(std->Copy());
        return int(Stds.size());
    }
    std::unique_ptr<CSbvExtStd> GetStdExt(const QString& id, std::unique_ptr<CRDataRec>* = nullptr) override
    {
        const CSbvExtStd* std = Find(id);
        return std ? std->Copy() : nullptr;
    }
    // An empty ID is filled in on the caller's object, and NewGuid also runs on it before the
    // copy, so caller and store agree afterwards. A taken ID returns false and stores nothing.
    bool AddStdExt(CSbvExtStd& std, QString* message = nullptr) override
    {
        if (std.ID.isEmpty())
            NewStdId(std.ID);
        if (Find(std.ID)) {
            if (message)
                *message = QStringLiteral("Duplicate extension ID");
            return false;
        }
        std.NewGuid(false);
        Stds.push_back(std.Copy());
        ++Writes;
        return true;
    }
    bool UpdateStdExt(const CSbvExtStd& std, const CRDataRec*, QString& message) override
    {
        for (auto& own : Stds) {
            if (own->ID == std.ID) {
                // Tested after the ID matched, so an unknown ID still reports a deletion.
                if (RefuseUpdates) {
                    message = QStringLiteral("Changed by another user");
                    return false;
                }
                own = std.Copy();
                ++Writes;
                return true;
            }
        }
        message = QStringLiteral("Deleted by another user");
        return false;
    }
    bool DeleteStdExt(const QString& id, QString&) override
    {
        for (auto it = Stds.begin(); it != Stds.end(); ++it) {
            if ((*it)->ID == id) {
                Stds.erase(it);
                return true;
            }
        }
        return false;
    }
    bool NewStdId(QString& id) override
    {
        id = QString::number(NextId++);
        return true;
    }
    int NextStdExtChgCnt() override { return ChgCnt + 1; }

    // The pointer belongs to Stds and ends when that entry is updated or deleted.
    CSbvExtStd* Find(const QString& id) const
    {
        for (const auto& std : Stds) {
            if (std->ID == id)
                return std.get();
        }
        return nullptr;
    }

    CSbvExtStdArray Stds;
    int ChgCnt = 0;
    int NextId = 100;
    // Counts successful adds and updates; deletions leave it alone.
    int Writes = 0;
    int RefuseUpdates = 0;
};

class RExtStoreScope {
public:
    RExtStoreScope() : m_earlier(GetExtStdStore())
    {
        CSbvExtMgr::Release();
        SetExtStdStore(&Store);
    }
    ~RExtStoreScope()
    {
        // The body runs before Store is destroyed, so the manager is released and the pointer
        // replaced while Store still exists.
        CSbvExtMgr::Release();
        SetExtStdStore(m_earlier);
    }
    RExtStoreScope(const RExtStoreScope&) = delete;
    RExtStoreScope& operator=(const RExtStoreScope&) = delete;

    RMemExtStdStore Store;

private:
    RExtStdStore* m_earlier;
};
