// Shared pieces of the grid tests: a table of records with text and number fields, its data
// source and an array record manager that sorts and marks.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiGRecMgr.h"

#include <QString>

#include <memory>
#include <vector>

class CRGuiGrid;

namespace gridtest {

enum Field : int { FName = 0, FCode = 1, FQty = 2, FNote = 3, FieldCount = 4 };
enum Kind : int { KindText = 0, KindNumber = 1 };

struct Table {
    std::vector<std::vector<QString>> rows;
    static Table Make(int count);
};

class TableDSrc : public CRGuiDSrc {
public:
    explicit TableDSrc(Table& table) : m_table(table) {}
    int GetSortState(int fieldId) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

    Table& m_table;
};

class TableMgr : public CRGuiGRecMgrArr {
public:
    explicit TableMgr(Table& table);

    void GetCellText(int fieldId, int record, QString& text, int flags) override;
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override;
    int PasteValue(int fieldId, int record, const QString& text) override;
    int GetRecordCount() override { return int(m_table.rows.size()); }
    void DeleteRecord(int row) override;
    void ClearMarks() override;
    bool IsMarked(int record) override;
    bool AnyMarked() override;
    int CountMarked() override;
    void SetMarks(int first, int last, bool marked) override;
    bool CanSort() override { return true; }
    bool IsSorted() override { return m_nSortField >= 0; }

    Table& m_table;
    std::unique_ptr<TableDSrc> m_pOwnDSrc;
    std::vector<char> m_marks;
    int m_nSortField = -1;
};

// Adds the four columns (name, code, quantity, note) of edit cells bound to the fields.
void AddTableColumns(CRGuiGrid& grid);

}  // namespace gridtest
