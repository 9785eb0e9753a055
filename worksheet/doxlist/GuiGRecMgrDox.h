// The measurement list's grid: its record manager over the list's rows, the text and drawn
// cells named by their column, and the grid that keeps the displayed columns.
#pragma once

#include "panels/meas/BrkdnDSrc.h"

#include "guikit/GuiEdit.h"
#include "guikit/GuiGRecMgr.h"
#include "guikit/GuiGrid.h"
#include "worksheet/model/DoxListRows.h"

#include <functional>
#include <memory>
#include <vector>

class CSbvDoxListDSrc;
class CSbvDoxTko;
class CSbvProjDBMgr;
class QWidget;

class CRGuiGRecMgrDox : public CRGuiGRecMgrArr {
public:
    explicit CRGuiGRecMgrDox(QWidget* owner);
    ~CRGuiGRecMgrDox() override;

    // Every takeoff measurement of the project (the first page of a multi-page one).
    void Load(const QString& projId);
    // 0 when the measurement is missing, no takeoff measurement or a later page of a group.
    int AddDox(const QString& doxId);
    void RemoveDox(const QString& doxId);
    // The row read again (sorted to its place); its shown index or -1.
    int ReloadDox(const QString& doxId);
    void ReloadAll();
    // The takeoff measurements of the selected range, else of the focused row, with their rows.
    std::vector<CSbvDoxListInfo*> GetSelectedRows(const CRGuiGrid& grid) const;

    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    void GetCellText(int fieldId, int record, QString& text, int flags) override;
    // Dragged cells carry the IDs of their rows' measurements ("SorbelDoxelID").
    void AddClipboardFormats(QMimeData& data, const RGridRange& range) override;
    void PaintSortMark(int displayedColumn, CRGuiGrid& grid, const RECT& cell) override;
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override;
    int GetRecordCount() override { return m_rows.GetShownCount(); }
    void SetVisibleRows(int rows) override;
    void DeleteRecord(int row) override {}
    bool CanSort() override { return true; }
    bool IsSorted() override { return !m_rows.SortCols.empty(); }
    // The shown row of a record; null outside them.
    CSbvDoxListInfo* GetShown(int record) const;
    // The text of a cell when it is copied or dragged, by the drag type.
    QString GetDragText(int kind, const CSbvDoxListInfo& row) const;
    // Commits an edited cell; false with the message when refused.
    bool SetCellText(int kind, CSbvDoxListInfo& row, const QString& text, QString& message);

    RDoxListRows& Rows() { return m_rows; }
    const RDoxListRows& Rows() const { return m_rows; }
    // A double-click on a measurement's cell shows it in the drawing.
    std::function<void(const QString& doxId)> ShowDox;
    // The cell menu's work-breakdown entry: the list's bulk edit.
    std::function<void()> EditBrkdns;

    // The copy command of a cell: the selected range's tab text with the IDs of its
    // measurements ("SorbelDoxelID"), else the cell's copy text; with the quantity record of the
    // cell's measurement.
    void CopyCell(CRGui& cell);
    // Every shown column and row as tab text, with the cell's measurement's quantity record.
    void CopyAll(CRGui& cell);
    // The cell's context menu at the root point; true when it showed.
    bool OnCellMenu(CRGui& cell, int x, int y);
    const QString& GetProjId() const { return m_projId; }

private:
    // A typed work-breakdown value (category at the position) stored to the measurement, and
    // kept as a default of the project when new.
    bool SetBrkdnText(int catIndex, CSbvDoxTko& tko, CSbvProjDBMgr& db, const QString& text, QString& message);

    std::unique_ptr<CSbvDoxListInfo> MakeRow(std::unique_ptr<CSbvDox> dox) const;

    QWidget* m_owner;  // the list window, the origin of its change broadcasts
    QString m_projId;
    RDoxListRows m_rows;
    std::unique_ptr<CSbvDoxListDSrc> m_dsrc;
};

// A text cell of a column named by the list's column names.
class CRGuiEditDoxList : public CRGuiEditDSrc {
public:
    explicit CRGuiEditDoxList(const QString& name, int kind);
    std::unique_ptr<CRGui> Clone() const override;
    // flags 1: the copy text (links by the drag type).
    QString GetText(int flags) const override;
    int GetMaxLength() override { return m_nFieldId == RDoxCol::Desc ? 200 : 0; }
    bool Reload(int flags) override;
    int OnNotify(int code, RGuiArg arg) override;

    QString m_strName;
};

// A work-breakdown cell of a measurement's row: the category's defaults (the standards' and the
// list's project's) offered while typing, the value stored to the measurement through the record
// manager. Its field id is RDoxCol::Wbs plus the category's position.
class CRGuiSmartBrkdnDoxList : public CRGuiSmartBrkdn {
public:
    CRGuiSmartBrkdnDoxList(int catIndex, const QString& projId);
    std::unique_ptr<CRGui> Clone() const override;
    CSbvBrkdnCat* GetCat() const override;
    int GetMaxLength() override;
    bool Reload(int flags) override;
    int OnNotify(int code, RGuiArg arg) override;
};

// A drawn cell: the trace's colour and name.
class CRGuiBmpDoxList : public CRGui {
public:
    explicit CRGuiBmpDoxList(const QString& name, int kind);
    std::unique_ptr<CRGui> Clone() const override;
    QString GetText(int flags) const override;
    void Paint(const RECT& clip) override;
    bool CanClone() const override { return true; }
    void SetSize(int width, int height) override;

    QString m_strName;
};

class CRGuiGridDox : public CRGuiGrid {
public:
    CRGuiGRecMgrDox* DoxRecMgr() const { return static_cast<CRGuiGRecMgrDox*>(GetRecMgr()); }
    // The columns to add: the bid-code, quantity 2 to 4, extension and work-breakdown columns in
    // sub-menus of their own after the others.
    std::unique_ptr<CRGuiMenuItem> BuildColumnMenu(int firstId) override;
    // The displayed columns, then "|", the heading flag of copies and the record manager's state.
    QString FormatColDsp() const override;
    void ParseColDsp(const QString& text) override;
};
