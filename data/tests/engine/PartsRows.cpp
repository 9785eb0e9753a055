// Rows of the shared engine cases' "Parts" table.
#include "data/tests/engine/PartsRows.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"

#include <gtest/gtest.h>

// Builds, stores and reads back rows for the engine tests: AddPart stores what NewPart fills in
// through Set, while Text reads the table's current record and so needs a successful find before
// it.
QString Text(CRDataSrc& t, const char* field)
{
    CRVar v;
    t.GetFieldValue(*t.FindField(QString::fromLatin1(field)), v);
    v.ChangeType(CRVar::Text);
    return v.GetStr();
}

void Set(CRDataSrc& t, CRDataRec& rec, const char* field, const CRVar& v)
{
    CRErrorSet errors;
    // A failed assertion leaves only Set, so NewPart still goes on to the next field and returns
    // the record.
    ASSERT_EQ(rec.SetFieldValue(*t.FindField(QString::fromLatin1(field)), v, errors), 0);
}

std::unique_ptr<CRDataRec> NewPart(CRDataSrc& t, const QString& id, const QString& desc, double qty)
{
    std::unique_ptr<CRDataRec> rec = t.NewRec();
    t.NewRecClear(*rec);
    CRVar v;
    v.SetStr(id);
    Set(t, *rec, "PartID", v);
    v.SetStr(desc);
    Set(t, *rec, "Desc", v);
    v.SetDouble(qty);
    Set(t, *rec, "Qty", v);
    return rec;
}

int AddPart(CRDataSrc& t, const QString& id, const QString& desc, double qty)
{
    return t.Add(*NewPart(t, id, desc, qty));
}
