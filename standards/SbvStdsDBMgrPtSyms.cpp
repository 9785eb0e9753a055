// The point-symbol rows: the ID in the key field, the symbol's stream in the variable part.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"

namespace {

// Stores point symbols in the PtSymbols table. A CSbvPtSymRec, made from the table and the key
// field's name, turns the current row into a symbol and writes a symbol into a record. Listing
// walks the table in order; the other methods find their row by symbol ID. The caller supplies
// that ID, as no counter is used here, so an add can meet one that is already taken.
const QString kKeyField = QStringLiteral("PtSymID");

}  // namespace

bool CSbvStdsDBMgr::SeekPtSymbol(const QString& id, BOOL lock) { return SeekKey(PtSymbols, id, lock); }

std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FindPtSymbol(const QString& id, BOOL lock)
{
    return FoundRec(PtSymbols, SeekPtSymbol(id, lock));
}

void CSbvStdsDBMgr::ListPtSymbols(CSbvPtSymbolPtrArray& symbols)
{
    // Old symbols are released before Open is tried, so a failed Open and an empty table both end
    // with an empty array.
    DeletePtSymArray(symbols);
    if (!Open())
        return;
    CRDataSrc* t = m_tables[PtSymbols];
    // One reader serves the whole walk, since each Read takes whichever row the table stands on at
    // that moment.
    const CSbvPtSymRec rows(t, kKeyField);
    for (int r = t->First(FALSE, 0); r == DataOk; r = t->Next(FALSE, 0))
        symbols.push_back(rows.Read());
}

bool CSbvStdsDBMgr::AddPtSymbol(const CSbvPtSymbol& symbol, QString& message)
{
    if (!Writable(PtSymbols, &message) || !Open())
        return false;
    std::unique_ptr<CRDataRec> rec = NewClearRec(PtSymbols);
    CSbvPtSymRec(m_tables[PtSymbols], kKeyField).Write(symbol, *rec);
    const int r = m_tables[PtSymbols]->Add(*rec);
    if (r == DataOk)
        return true;
    message = AddFailText(r, StdsFmt("A point symbol with ID \"%s\" already exists", symbol.ID),
                          StdsFmt("Unable to add point symbol \"%s\"", symbol.ID));
    return false;
}

// The row is sought, with a lock, by the ID in symbol, so an update can't change a symbol's ID.
// The write fills the record UpdateRow passes in, not a cleared one as in AddPtSymbol.
bool CSbvStdsDBMgr::UpdatePtSymbol(const CSbvPtSymbol& symbol, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {StdsFmt("A point symbol with ID \"%s\" already exists", symbol.ID),
                                QStringLiteral("Point symbol has been deleted by another user"),
                                QStringLiteral("Point symbol has been changed by another user")};
    return UpdateRow(
        PtSymbols, [&] { return SeekPtSymbol(symbol.ID, TRUE); },
        [&](CRDataRec& rec) { CSbvPtSymRec(m_tables[PtSymbols], kKeyField).Write(symbol, rec); }, earlier, texts,
        message);
}

bool CSbvStdsDBMgr::DeletePtSymbol(const QString& id, QString& message)
{
    return DeleteRow(PtSymbols, id, QStringLiteral("Point symbol \"%s\" already deleted"),
                     QStringLiteral("Unable to delete point symbol \"%s\" (%d)"), message);
}
