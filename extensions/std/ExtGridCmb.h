// The rows grid of a drop-down list variable: copies of its rows {Desc, Val} in the columns
// "Description" and "Value", with the check that every row has a description used only once.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiGRecMgr.h"
#include "model/extensions/SbvExtStd.h"

#include <memory>
#include <vector>

class CRGuiGRecMgrCmb;
class CRGuiGrid;
class QWidget;

class CRGuiDSrcCmb : public CRGuiDSrc {
public:
    enum : int { FieldDesc = 1, FieldVal = 2 };

    explicit CRGuiDSrcCmb(CRGuiGRecMgrCmb& rows) : m_rows(rows) {}

    bool IsEditOnDemand(CRGui* element) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CRGuiGRecMgrCmb& m_rows;
};

class CRGuiGRecMgrCmb : public CRGuiGRecMgrArr {
public:
    CRGuiGRecMgrCmb();
    ~CRGuiGRecMgrCmb() override;

    void Load(const CSbvExtStdItemCmb& var);
    void SetRow(int index, const QString& desc, const QString& val);
    // An empty row at the index, at the end when it is negative; the index used.
    int InsertRow(int index);
    void MoveRow(int from, int to);
    void ScrollToShow(int index);
    // Every row has a description and no description is used twice; the first problem is shown.
    bool ValidateRows(QWidget* parent = nullptr) const;
    // The first problem's message, empty when the rows are good.
    QString RowsProblem() const;
    void StoreRows(CSbvExtStdItemCmb& var) const;
    const std::vector<CRComboRow>& Rows() const { return m_rows; }
    CRComboRow* RowAt(int index);

    int GetRecordCount() override { return int(m_rows.size()); }
    void DeleteRecord(int row) override;

private:
    std::vector<CRComboRow> m_rows;
    std::unique_ptr<CRGuiDSrcCmb> m_dsrc;
};

// The grid over the record manager with its two columns.
void BuildCmbGrid(CRGuiGrid& grid, std::unique_ptr<CRGuiGRecMgrCmb> records);
