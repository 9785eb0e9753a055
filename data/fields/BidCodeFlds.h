// The field handles of the standards' bid-code table: "BidCode" and "Desc".
#pragma once

class CRBidCode;
class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRErrorSet;

class CRBidCodeFlds {
public:
    // False when a field is missing.
    bool Bind(CRDataSrc* table);
    // From the table's current record.
    void ReadBidCode(CRBidCode& code) const;
    // 0 when both fields were stored.
    int WriteBidCode(const CRBidCode& code, CRDataRec& record, CRErrorSet& errors) const;

    CRDataSrc* GetTable() const { return m_table; }
    CRDataFld* GetCodeField() const { return m_code; }

private:
    CRDataSrc* m_table = nullptr;
    CRDataFld* m_code = nullptr;
    CRDataFld* m_desc = nullptr;
};
