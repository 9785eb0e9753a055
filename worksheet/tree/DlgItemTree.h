// "Quantity Worksheet": the modeless window of a drawing window that shows the project's
// worksheet items as a tree grid, with their assigned measurements under them. Items are added,
// cloned, deleted and edited here, measurements dropped on an item are assigned to it, and the
// tool bar changes decimals, separators, audit mode, unused items and floating.
#pragma once

#include "worksheet/tree/GTNodeItem.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>

class CRFmlaEditINode;
class CSbvItemNodeLink;
class CRGuiGrid;
class CRGuiRoot;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolBar;

class CDlgItemTree : public QDialog, public RItemTreeView {
public:
    enum : int {
        CmdAdd = 33169, CmdClone = 33170, CmdDelete = 33171, CmdProps = 33172, CmdMoreDecimals = 33173,
        CmdFewerDecimals = 33174, CmdPrint = 33175, CmdDragType = 33176, CmdAudit = 33177, CmdFloat = 33178,
        CmdRecalc = 33179, CmdSeparators = 33180, CmdRecalcLabel = 33313, CmdHideUnused = 33325,
        CmdShowSelected = 33076,
    };

    // The window of the drawing window, made without a parent: it may float above the program.
    explicit CDlgItemTree(QWidget* dwgWnd);
    ~CDlgItemTree() override;

    // Builds the columns, restores the layout, shows the window and fills it.
    void Open(const QString& projId);
    // Refills from the database (with the project given, else the current one), expanding the
    // rows stored as open.
    void Fill(const QString& projId = {});
    // Reads every shown row again; rows whose item or measurement is gone go.
    void Rebuild();
    // False when editing cannot end now (the caller must not go on).
    bool EndEdit();
    void ShowToggle(bool show, bool reload);
    bool ToggleFloat();
    void SelectItem(const QString& nodeId);
    void OnDoxAssigned(const QString& itemId, const QString& doxId, int row);
    void OnDoxUnassigned(const QString& itemId, const QString& doxId);
    void OnDoxDeleted(const QString& doxId);
    // Rebuilds when the measurement shows (or for an empty ID).
    void OnDoxChanged(const QString& doxId);
    // Audit mode ends without telling the drawing (another window set its filter).
    void AuditOff();
    // Rows for the items an import added below the record's item (the project row first):
    // links the project had already (state 3) lead into their expanded rows, added ones
    // (states 1, 2 and 5) get a row at their sorted place; a collapsed row shows them when it
    // opens. stateOf gives each link's state; whether a row was inserted.
    bool InsertImported(const CSbvItemNodeLink& link, const std::function<int(const CSbvItemNodeLink&)>& stateOf,
                        int record = 0);
    // Expands the rows down to the measurement's row under the item and focuses it.
    void ShowDoxUnderItem(const QString& itemId, const QString& doxId);

    // Runs a tool-bar command; false for an unknown or disabled one.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // Runs a row code (context menu, keys) on the record.
    void RunRowCode(int code, int record);

    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiGrid* GetGrid() const { return m_grid; }
    CRGuiGRecMgrGTree* GetRecMgr() const { return m_recMgr; }
    QToolBar* GetToolBar() const { return m_bar; }
    QAction* GetAction(int id) const;
    QComboBox* GetTypeCombo() const { return m_typeCombo; }
    CRFmlaEditINode* GetFmlaBar() const { return m_fmlaBar; }
    bool IsFloating() const { return m_floating; }
    // The record of the item's row (the project row for the project ID); -1 when not shown.
    int FindItemRecord(const QString& nodeId) const;
    // The records of the measurement's rows, under the item only when one is given.
    std::vector<int> FindDoxRecords(const QString& doxId, const QString& itemId = {}) const;
    int GetFocusRecord() const;
    void FocusRecord(int record);
    // Expands or collapses the record's row.
    void ToggleRecord(int record);
    bool IsRecalcNeeded() const { return m_recalcNeeded; }
    // The formula bar's edit ended (committed or cancelled): the grid takes the focus again.
    void OnFmlaEditDone(bool committed);

    // RItemTreeView.
    const QString& GetProjId() const override { return m_projId; }
    bool UseSeparators() const override { return m_separators; }
    bool IsHideUnused() const override { return m_hideUnused; }
    bool IsAudit() const override { return m_audit; }
    bool IsDoxHidden(const QString& nodeId) const override { return m_hidden.contains(nodeId); }
    bool IsPicking() const override;
    int GetDragType() const override;
    bool HasExchange() const override;
    int DeepestLevel() const override;
    void DropDoxs(CRGridTreeNode* row, const QString& ids) override;
    void ShowDox(const CSbvDoxAsn& asn) override;
    void AfterItemEdit(const QString& nodeId, bool valueChanged, bool descChanged) override;
    void AfterDoxEdit(const QString& doxId) override;

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool event(QEvent* e) override;

private:
    void BuildColumns();
    QAction* AddAction(int id, const char* texts, bool checkable);
    void UpdateCommands();
    void Relayout();
    void SaveOpenState();
    void SavePlacement();
    void Expand(int record);
    void Collapse(int record);
    void ExpandBelow(int record, bool allLevels);
    void CollapseBelow(int record);
    void SetDoxsHidden(int record, bool hide);
    void HideBelow(int record, bool hide, bool allLevels);
    void OpenWithDoxs(int record);
    void AddItem(int parentRecord, const CSbvItemNode* source);
    // The item as stored now; false (with the message) when another user deleted it.
    bool ReadItem(const QString& nodeId, CSbvItemNode& item);
    // An item that overrides its measurements' traces hands its trace to them.
    void PassTraceOn(const CSbvItemNode& item);
    void EditProps(int record);
    void EditTrace(int record);
    void DeleteRecord(int record, bool shift);
    void ChangeDecimals(int step);
    void ChangeType(int index);
    void RefreshTypeCombo();
    void RefreshFmlaBar();
    void Announce(bool force);
    void OnGridNotify(int code, RGuiArg arg);
    int RecordOfArg(RGuiArg arg) const;
    CRGTNodeItem* ItemAt(int record) const;
    // The row of the item directly under the record's row; -1 when it is not shown there.
    int FindChildRecord(int record, const QString& nodeId) const;

    QPointer<QWidget> m_dwgWnd;
    QString m_projId;
    CRGuiRoot* m_root = nullptr;                // a child window
    CRGuiGrid* m_grid = nullptr;                // owned by the root
    CRGuiGRecMgrGTree* m_recMgr = nullptr;      // owned by the grid
    CRFmlaEditINode* m_fmlaBar = nullptr;       // a child window
    QToolBar* m_bar = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_dragType = nullptr;
    QCheckBox* m_auditBox = nullptr;
    QCheckBox* m_hideBox = nullptr;
    QLabel* m_recalcLabel = nullptr;
    std::map<int, QAction*> m_actions;
    QSet<QString> m_hidden;
    QString m_lastFocus;
    bool m_audit = false;
    bool m_separators = false;
    bool m_floating = false;
    bool m_hideUnused = false;
    bool m_ready = false;
    bool m_modalOpen = false;
    bool m_recalcNeeded = false;
    bool m_fillingType = false;
};
