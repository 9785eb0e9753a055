// Field handles of a table bound by name, and the plain reads and writes of values that the
// scale and bid-code bindings share.
#pragma once

#include <QByteArray>
#include <QString>

class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRErrorSet;

// The field of that name, or null.
CRDataFld* BindField(CRDataSrc* table, const QString& name);
// Values of the table's current record: empty and 0 without one.
QString ReadFieldText(const CRDataFld* field);
double ReadFieldNumber(const CRDataFld* field);
// 0 when stored; a null field stores nothing.
int WriteFieldText(const CRDataFld* field, CRDataRec& record, const QString& text, CRErrorSet& errors);
int WriteFieldNumber(const CRDataFld* field, CRDataRec& record, double value, CRErrorSet& errors);
// The variable part of the table's current record up to its terminating zero; empty without
// a current record or a variable part.
QByteArray ReadVarPart(const CRDataSrc* table);
