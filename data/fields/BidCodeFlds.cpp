// Reading and writing a bid code through its bound fields.
#include "data/fields/BidCodeFlds.h"

#include "foundation/BidCode.h"
#include "data/fields/FieldBind.h"

// Carries a bid code's two texts between a record and CRBidCode; before Bind the handles are null,
// so reads give empty texts and writes store nothing.
bool CRBidCodeFlds::Bind(CRDataSrc* table)
{
    m_table = table;
    m_code = BindField(table, QStringLiteral("BidCode"));
    m_desc = BindField(table, QStringLiteral("Desc"));
    return m_code && m_desc;
}

void CRBidCodeFlds::ReadBidCode(CRBidCode& code) const
{
    code.Code = ReadFieldText(m_code);
    code.Desc = ReadFieldText(m_desc);
}

int CRBidCodeFlds::WriteBidCode(const CRBidCode& code, CRDataRec& record, CRErrorSet& errors) const
{
    // Both writes run before either result is tested, so one failure does not stop the other.
    const int a = WriteFieldText(m_code, record, code.Code, errors);
    const int b = WriteFieldText(m_desc, record, code.Desc, errors);
    return a != 0 || b != 0;
}
