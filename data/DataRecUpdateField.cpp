// Rewriting one field of a stored record under a lock.
#include "data/DataLayer.h"

#include "foundation/ErrorSet.h"
#include "foundation/Var.h"

namespace {

QString FirstError(const CRErrorSet& errors)
{
    const QString* message = errors.GetError(0);
    return message ? *message : QString();
}

}  // namespace

bool CRDataRec::UpdateField(const CRDataFld& field, QString& error)
{
    CRVar value;
    GetFieldValue(field, value);
    const int found = m_key ? m_source->FindEqual(*m_key, TRUE) : int(DataNotFound);
    if (found == DataNotFound) {
        error = QStringLiteral("Record has been deleted");
        return false;
    }
    // Locked by another user or a lost server is not a deleted record.
    if (found != DataOk || !m_source->GetCurRec(*this)) {
        m_source->Unlock();
        error = QStringLiteral("Can't update record");
        return false;
    }
    CRErrorSet errors;
    if (SetFieldValue(field, value, errors) != 0) {
        m_source->Unlock();
        error = FirstError(errors);
        return false;
    }
    // The table's update asks its helper's hooks first; a refusal brings their reasons.
    const int r = m_source->Update(*this, nullptr, &errors);
    if (r == DataOk)
        return true;
    m_source->Unlock();
    error = r == DataRefused ? FirstError(errors) : QStringLiteral("Can't update record");
    return false;
}
