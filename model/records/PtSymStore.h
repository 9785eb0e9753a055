// The point symbols of the standards database as the point-symbol library reads and writes
// them. The standards-database manager implements it and hands itself in while it exists;
// without it the library holds no symbols.
#pragma once

#include "model/records/PtSymbol.h"

class CRDataRec;

class RPtSymStore {
public:
    virtual ~RPtSymStore();

    virtual bool IsOpen() const = 0;
    // The next ID of the standards; false when the counter could not be taken.
    virtual bool NewStdId(QString& id) = 0;
    // Replaces the array's contents by one symbol per row.
    virtual void ListPtSymbols(CSbvPtSymbolPtrArray& symbols) = 0;
    virtual bool AddPtSymbol(const CSbvPtSymbol& symbol, QString& message) = 0;
    // Checked against the earlier row when one is given.
    virtual bool UpdatePtSymbol(const CSbvPtSymbol& symbol, const CRDataRec* earlier, QString& message) = 0;
    virtual bool DeletePtSymbol(const QString& id, QString& message) = 0;
};
