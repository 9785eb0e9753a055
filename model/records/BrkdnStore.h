// The breakdown categories and defaults of the standards database as the work-breakdown
// manager reads and writes them. The standards-database manager implements it and hands
// itself in while it exists; without it the breakdown manager has no categories.
#pragma once

#include "model/records/BrkdnCat.h"
#include "platform/wintypes.h"

#include <memory>

class CRDataBase;
class CRDataRec;

class RBrkdnStore {
public:
    virtual ~RBrkdnStore();

    // Opens the database when it is not open; false when it cannot be.
    virtual bool Open() = 0;
    // The database whose units of work group a category's deletion; none keeps no unit.
    virtual CRDataBase* GetDatabase() const = 0;
    // The next ID of the standards; false when the counter could not be taken.
    virtual bool NewStdId(QString& id) = 0;

    // Replaces the array's contents by one category per row, in index order.
    virtual void ListBrkdnCats(CSbvBrkdnCatPtrArray& cats) = 0;
    virtual bool SeekBrkdnCat(const QString& id, BOOL lock) = 0;
    // A copy of the row for a later compared rewrite, or none.
    virtual std::unique_ptr<CRDataRec> FindBrkdnCat(const QString& id, BOOL lock) = 0;
    virtual bool AddBrkdnCat(const CSbvBrkdnCat& cat, QString& message) = 0;
    virtual bool UpdateBrkdnCat(const CSbvBrkdnCat& cat, const CRDataRec* earlier, QString& message) = 0;
    virtual bool DeleteBrkdnCat(const QString& id, QString& message) = 0;
    // 0 when every default of the category went, else the failed delete's result.
    virtual int DeleteBrkdnDflts(const QString& catId) = 0;

    // Gives the default the next ID of its category.
    virtual bool AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& message) = 0;
    virtual bool FindBrkdnDfltByKey(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) = 0;
    // Both append; by prefix at most max when max is above 0.
    virtual void ListBrkdnDflts(const QString& catId, CSbvBrkdnDfltPtrArray& dflts) = 0;
    virtual void ListBrkdnDfltsByPrefix(const QString& catId, const QString& prefix, bool exact,
                                        CSbvBrkdnDfltPtrArray& dflts, int max) = 0;
    virtual std::unique_ptr<CRDataRec> FindBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock) = 0;
    virtual bool UpdateBrkdnDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* earlier, QString& message) = 0;
};
