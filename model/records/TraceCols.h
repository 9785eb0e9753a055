// The column binding of the standards table of traces: one record per standard trace, keyed by
// its description, the label options in the record's variable part.
#pragma once

class CRDataFld;
class CRDataRec;
class CRDataSrc;
class CRErrorSet;
class CRTrace;

class CRTraceCols {
public:
    enum Column : int { Desc, DataType, DataType2, DataType3, DataType4, PntStyle, PntText, PntColor, LineStyle,
                        LineWidth, LineClose, LineColor, FillStyle, FillColor, LayerID, DescStyle, ExtID, BidCode,
                        Folder, Transparency, PointSize, TextSize, ColumnCount };

    // Finds the columns by name; false when one is missing.
    bool Bind(CRDataSrc* table);
    // From the table's current record; the trace becomes set.
    void Read(CRTrace& trace) const;
    // Into a record buffer that the caller adds or rewrites; 0 when every column was stored.
    int Write(const CRTrace& trace, CRDataRec& record, CRErrorSet& errors) const;

    CRDataSrc* GetTable() const { return m_table; }
    CRDataFld* GetField(Column column) const { return m_fields[column]; }

private:
    CRDataSrc* m_table = nullptr;
    CRDataFld* m_fields[ColumnCount] = {};
};
