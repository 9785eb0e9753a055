// Field handles bound by name and plain value reads and writes.
#include "data/fields/FieldBind.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/Var.h"

#include <cstring>

// Looks up fields by name and moves single values between them and records through CRVar. Null
// handles are tolerated throughout, so a binding with a missing field can still be used: reads
// give an empty text or 0, and writes report success.
CRDataFld* BindField(CRDataSrc* table, const QString& name) { return table ? table->FieldByName(name) : nullptr; }

QString ReadFieldText(const CRDataFld* field)
{
    QString text;
    if (field)
        field->GetText(text);
    return text;
}

double ReadFieldNumber(const CRDataFld* field)
{
    CRVar value;
    if (!field || !field->GetSource()->GetFieldValue(*field, value))
        return 0.0;
    // Fields of other types are converted first, so that GetDouble reads a number.
    value.ChangeType(CRVar::Number);
    return value.GetDouble();
}

int WriteFieldText(const CRDataFld* field, CRDataRec& record, const QString& text, CRErrorSet& errors)
{
    if (!field)
        return 0;
    CRVar value;
    value.SetStr(text);
    return record.SetFieldValue(*field, value, errors);
}

int WriteFieldNumber(const CRDataFld* field, CRDataRec& record, double value, CRErrorSet& errors)
{
    if (!field)
        return 0;
    CRVar v;
    v.SetDouble(value);
    return record.SetFieldValue(*field, v, errors);
}

QByteArray ReadVarPart(const CRDataSrc* table)
{
    // The raw record bytes come from CRDSrcCtr alone; another kind of source gives an empty
    // result.
    const auto* t = dynamic_cast<const CRDSrcCtr*>(table);
    if (!t || !t->HasCurrent() || t->GetCurLength() <= t->GetFixedLength())
        return {};
    const QByteArray bytes = t->GetCurBytes().mid(t->GetFixedLength());
    // The search for the zero is bounded by the bytes present, so an unterminated part is returned
    // whole.
    return bytes.left(qsizetype(::strnlen(bytes.constData(), size_t(bytes.size()))));
}
