// The rows of the measurement list in their order: sorted on several columns by byte keys,
// with nested group totals, the measurement rows shown or hidden, and each cell's text.
#pragma once

#include "worksheet/model/DoxListInfo.h"

#include <functional>
#include <memory>
#include <vector>

class RDoxListRows {
public:
    RDoxListRows();
    ~RDoxListRows();
    RDoxListRows(const RDoxListRows&) = delete;
    RDoxListRows& operator=(const RDoxListRows&) = delete;

    // Deletes every row.
    void Clear();
    // Replaces the rows, in the order given, then sorts, totals and shows them.
    void Load(std::vector<std::unique_ptr<CSbvDoxListInfo>> rows);
    // A new row at its sorted place (appended without sort columns); its index among all rows.
    int Insert(std::unique_ptr<CSbvDoxListInfo> row);
    // The measurement's row and its share of the totals; false when it has none.
    bool Remove(const QString& doxId);
    // The row moved to its sorted place after its measurement changed.
    void Resort();

    // focus: a shown row index kept on the same row, when given.
    void SortByColumn(int kind, bool ascending, bool add, int* focus = nullptr);
    void SetTotals(bool on, int* focus = nullptr);
    void SetShowDetail(bool on);
    void SetDecimals(int decimals);

    int GetCount() const { return int(m_rows.size()); }
    CSbvDoxListInfo* GetRow(int index) const { return m_rows.at(size_t(index)).get(); }
    int GetShownCount() const { return int(m_shown.size()); }
    // Throws std::out_of_range outside the shown rows.
    CSbvDoxListInfo* GetShown(int index) const { return m_shown.at(size_t(index)); }
    int FindRow(const QString& doxId) const;
    int FindShownRow(const QString& doxId) const;

    // A cell as shown, copied and printed.
    QString CellText(const CSbvDoxListInfo& row, int kind) const;
    QString FormatNumber(double value) const;
    QString FormatNumber(double value, int decimals) const;

    // The ';' list of the stored state: decimals, totals, separators, then the sort columns
    // (an extension column followed by its variable name, a work-breakdown column by its
    // category ID).
    QString FormatState() const;
    // version 4, 3 or 2 (the older ones without the separators flag, with extension sort
    // columns counted from 32); sort columns naming what no longer exists are dropped.
    void ParseState(const QString& text, int version);
    // The state the window's stored layout carries: decimals, separators, detail shown, totals,
    // "Total" text, then the sort columns as above; appended to and read from a ';' list, then
    // the rows are sorted and totalled again.
    void AppendLayoutState(QString& list) const;
    void ParseLayoutState(QStringView list, qsizetype& pos);

    int Decimals = 2;
    int Separators = 0;
    int ShowDetail = 1;
    int Totals = 0;
    int TotalText = 0;
    QStringList ExtNames;
    std::vector<int> SortCols;
    // Work-breakdown categories: the ID of an index and the index of an ID (-1 when none);
    // without them work-breakdown columns are neither shown nor kept.
    std::function<QString(int index)> WbsCatId;
    std::function<int(const QString& id)> WbsCatIndex;
    // A measurement's value in a work-breakdown category index.
    std::function<QString(const CSbvDoxTko& tko, int index)> WbsValue;

private:
    std::vector<int> ColKey(const CSbvDoxListInfo& row, int sortCol) const;
    std::vector<int> RowKey(const CSbvDoxListInfo& row) const;
    void SortRows();
    void BuildTotals();
    void RemoveTotals(int* focus);
    void RebuildShown();
    // Whole reorder: totals off, sort, totals again, focus kept on its row.
    void Reorder(int* focus);
    QString TotalCellText(const CSbvDoxListInfo& row, int kind) const;
    void AppendSortCols(QString& text) const;
    void ReadSortCols(QStringView text, qsizetype& pos, int version);

    std::vector<std::unique_ptr<CSbvDoxListInfo>> m_rows;
    std::vector<CSbvDoxListInfo*> m_shown;
};
