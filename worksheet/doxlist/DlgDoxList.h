// "Measurement List": the modeless window of a drawing window that lists the measurements of
// the open drawing's project in a grid, with totals, number format, preferences, bulk edits of
// the selected measurements, CSV export and floating above other programs.
#pragma once

#include <QDialog>
#include <QPointer>

#include <map>

class CRGuiGRecMgrDox;
class CRGuiGridDox;
class CRGuiRoot;
class QAction;
class QComboBox;
class QToolBar;

class CDlgDoxList : public QDialog {
public:
    // The tool bar's commands.
    enum : int {
        CmdMoreDecimals = 33158, CmdFewerDecimals = 33159, CmdSeparators = 33157, CmdPrint = 33160,
        CmdDragType = 33161, CmdTotals = 33206, CmdDetail = 33339, CmdFloat = 33162, CmdFollow = 33333,
        CmdPrefs = 33340, CmdSetTraces = 33341, CmdSetBrkdns = 33342, CmdSetExtVars = 33472, CmdSaveCsv = 33343,
        CmdShowEditorDox = 33081,
    };

    // The window of the drawing window, made without a parent: it may float above the program.
    explicit CDlgDoxList(QWidget* dwgWnd);
    ~CDlgDoxList() override;

    // Builds the columns, restores the layout and loads the project's measurements.
    void Open(const QString& projId);
    void Load(const QString& projId);
    void Refresh();
    // False when the focused cell refuses to give up its input (it keeps the focus).
    bool EndEdit();
    void OnDoxAdded(const QString& doxId);
    void OnDoxDeleted(const QString& doxId);
    // Every row again for an empty ID.
    void RefreshDox(const QString& doxId);
    // Focuses the measurement's row; an empty ID only refreshes.
    void SelectDox(const QString& doxId);
    void ShowDragType();
    // The list sorted by a bid-code column shows the first row of the code.
    void ShowBidCode(const QString& bidCode);
    bool ToggleFloat();
    // Runs a tool-bar command; false for an unknown or disabled one.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    const QString& GetProjId() const { return m_projId; }
    CRGuiGridDox* GetGrid() const { return m_grid; }
    CRGuiGRecMgrDox* GetRecMgr() const { return m_recMgr; }
    CRGuiRoot* GetRoot() const { return m_root; }
    QToolBar* GetToolBar() const { return m_bar; }
    QAction* GetAction(int id) const;
    bool IsFloating() const { return m_floating; }
    bool IsFollowing() const { return m_follow; }

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void reject() override;
    bool event(QEvent* e) override;

private:
    void BuildColumns();
    void MigrateLayout();
    void UpdateCommands();
    void SavePlacement();
    void OnSetTotals(bool detail);
    void OnPrefs();
    void OnSaveCsv();
    void OnSetTraces();
    void OnSetBrkdns();
    void OnSetExtVars();
    void OnGridNotify(int code);
    void ShowInDrawing(const QString& doxId);
    void ReleaseSync();
    QAction* AddAction(int id, const char* texts, bool checkable);

    QPointer<QWidget> m_dwgWnd;
    QString m_projId;
    CRGuiRoot* m_root = nullptr;          // a child window
    CRGuiGridDox* m_grid = nullptr;       // owned by the root
    CRGuiGRecMgrDox* m_recMgr = nullptr;  // owned by the grid
    QToolBar* m_bar = nullptr;
    QComboBox* m_dragType = nullptr;
    std::map<int, QAction*> m_actions;
    bool m_floating = false;
    bool m_follow = false;
    bool m_initialised = false;
    // Set while rows change from outside, and until the focus notices those changes posted have
    // been handled: the focus moves they cause do not move the drawing.
    int m_syncHeld = 0;
};
