// Rows of the shared engine cases' "Parts" table, and field values of a table's current record.
#pragma once

#include <QString>

#include <memory>

class CRDataRec;
class CRDataSrc;
class CRVar;

// The plain text of a field of the table's current record.
QString Text(CRDataSrc& t, const char* field);
// Sets a field of a record (a test failure when it is refused).
void Set(CRDataSrc& t, CRDataRec& rec, const char* field, const CRVar& v);
// A cleared record of the table with its PartID, Desc and Qty set.
std::unique_ptr<CRDataRec> NewPart(CRDataSrc& t, const QString& id, const QString& desc, double qty);
int AddPart(CRDataSrc& t, const QString& id, const QString& desc, double qty);
