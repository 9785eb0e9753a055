// The standards database as the extension manager reads and writes its templates. The
// standards-database manager implements it; the composition root installs a lookup of it.
#pragma once

#include "model/extensions/SbvExtStd.h"

#include <functional>
#include <memory>

class CRDataRec;

class RExtStdStore {
public:
    virtual ~RExtStdStore();

    // Every row in table order; a row of no known kind is left out. A template without a GUID
    // gets one and its row is rewritten, unless it could not be read whole.
    virtual int ListStdExts(CSbvExtStdArray& stds) = 0;
    // None when there is no such row.
    virtual std::unique_ptr<CSbvExtStd> GetStdExt(const QString& id, std::unique_ptr<CRDataRec>* row = nullptr) = 0;
    // An empty ID takes a new standards ID, an empty GUID a new GUID.
    virtual bool AddStdExt(CSbvExtStd& std, QString* message = nullptr) = 0;
    // The row of the template's ID, found under a lock (or the earlier row given), rewritten.
    virtual bool UpdateStdExt(const CSbvExtStd& std, const CRDataRec* earlier, QString& message) = 0;
    virtual bool DeleteStdExt(const QString& id, QString& message) = 0;
    virtual bool NewStdId(QString& id) = 0;
    // The change count of the templates plus one.
    virtual int NextStdExtChgCnt() = 0;
};

// The store of the moment, or null.
RExtStdStore* GetExtStdStore();
// An object set answers before the lookup; null drops it.
void SetExtStdStore(RExtStdStore* store);
void SetExtStdStoreLookup(std::function<RExtStdStore*()> lookup);
