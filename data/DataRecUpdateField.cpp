// Rewriting one field of a stored record, and the helper hooks that may refuse it.
#include "data/DataLayer.h"

#include "foundation/ErrorSet.h"
#include "foundation/Var.h"

int CRDHelper::BeforeUpdate(CRDataRec&, CRErrorSet&) { return 1; }

int CRDHelper::CheckRecord(CRDataRec&, int, CRErrorSet&) { return 1; }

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
    bool ok = SetFieldValue(field, value, errors) == 0;
    if (ok) {
        if (CRDHelper* helper = m_source->GetHelper())
            ok = helper->BeforeUpdate(*this, errors) == 1 && helper->CheckRecord(*this, 0, errors) == 1;
    }
    if (!ok) {
        m_source->Unlock();
        error = FirstError(errors);
        return false;
    }
    if (m_source->Update(*this, nullptr) != DataOk) {
        m_source->Unlock();
        error = QStringLiteral("Can't update record");
        return false;
    }
    return true;
}
