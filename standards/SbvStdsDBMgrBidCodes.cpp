// The standard bid-code list of the standards database.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/BidCode.h"
#include "foundation/fields/BidCodeFlds.h"

bool CSbvStdsDBMgr::FindBidCode(const QString& code, CRBidCode& found)
{
    if (!Open() || !m_bidCodeFlds->GetCodeField())
        return false;
    CRDataSrc* table = m_tables[StdBidCodes];
    if (table->FindByKeyText(0, code, FALSE) != DataOk)
        return false;
    m_bidCodeFlds->ReadBidCode(found);
    return true;
}

void CSbvStdsDBMgr::InstallStdBidCodeFinder()
{
    SetStdBidCodeFinder([](const QString& code, CRBidCode& found) { return Get().FindBidCode(code, found); });
}
