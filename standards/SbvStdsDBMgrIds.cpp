// The counters of StdInfo: standards IDs and changes of the extension templates.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "data/fields/FieldBind.h"

bool CSbvStdsDBMgr::NewStdId(QString& id) { return BumpInfoCounter(QStringLiteral("LastID"), &id); }

bool CSbvStdsDBMgr::BumpInfoCounter(const QString& field, QString* value)
{
    if (!Open())
        return false;
    CRDataSrc* info = m_tables[StdInfo];
    // The row stays locked from the read to the rewrite, so two users never get one number.
    std::unique_ptr<CRDataRec> rec = info->First(TRUE, 0) == DataOk ? info->GetCurRec() : nullptr;
    CRDataFld* last = BindField(info, field);
    if (!rec || !last) {
        info->Unlock();
        return false;
    }
    const QString text = QString::number(RAtoL(ReadFieldText(last).toLatin1().constData()) + 1);
    CRErrorSet errors;
    WriteFieldText(last, *rec, text, errors);
    const int r = info->Update(*rec, nullptr);
    info->Unlock();
    if (r != DataOk)
        return false;
    if (value)
        *value = text;
    return true;
}
