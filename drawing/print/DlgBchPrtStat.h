// "Batch Printing Status Dialog": the batch-print queue in a grid (mark, state, drawing, page,
// file, project), with pausing, purging the finished jobs and commands on the marked jobs or on
// one job from its row menu. While it shows, the manager refreshes it as jobs end.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiGRecMgr.h"

#include <QDialog>

#include <memory>

class CRGuiGrid;
class CRGuiRoot;
class CSbvBchPrtDwg;
class CSbvBchPrtMgr;
class QPushButton;

namespace RBchPrtStatField {
enum : int { Sel = 1, Status = 2, Desc = 3, File = 4, Page = 5, Proj = 6 };
}

class CRGuiGRecMgrBPStat;

class CRGuiDSrcBPStat : public CRGuiDSrc {
public:
    explicit CRGuiDSrcBPStat(CRGuiGRecMgrBPStat& records) : m_records(records) {}

    bool OnContextMenu(CRGui* element, int x, int y) override;
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;
    void GetText(CRGui* element, QString& text) override;
    // Only the mark takes a text.
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CSbvBchPrtDwg* Current() const;

    CRGuiGRecMgrBPStat& m_records;
};

// The records are the manager's queue, in its order.
class CRGuiGRecMgrBPStat : public CRGuiGRecMgrArr {
public:
    explicit CRGuiGRecMgrBPStat(CSbvBchPrtMgr& mgr);
    ~CRGuiGRecMgrBPStat() override;

    int GetRecordCount() override;
    void DeleteRecord(int row) override {}
    // Job number record of the queue; null outside it.
    CSbvBchPrtDwg* At(int record) const;

    CSbvBchPrtMgr& m_mgr;

private:
    std::unique_ptr<CRGuiDSrcBPStat> m_pOwnDSrc;
};

class CDlgBchPrtStat : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 444, IdcPurge = 1031, IdcPause = 1208, IdcDoSelected = 1210, IdcGrid = 1438 };
    // Row commands and notifications the grid posts to the dialog.
    enum : int { CmdCancel = 1000, CmdRequeue = 1001, CmdEditCnfg = 1002, CmdPurge = 1003, NotifyMarks = 1004 };

    CDlgBchPrtStat(CSbvBchPrtMgr& mgr, QWidget* parent = nullptr);
    ~CDlgBchPrtStat() override;

    void Reload(bool relayout);
    // A job ended or started.
    void OnJobChange();
    void UpdatePauseText();
    void UpdateButtons();

    void OnPurgeCompleted();
    // The popup menu of the marked jobs; the command chosen (0 none) is carried out.
    void OnDoSelected();
    void RunSelectedCmd(int command);
    // A row command on the job with that queue index.
    void OnRowCmd(int command, int record);

    CRGuiGrid* GetGrid() const { return m_grid; }
    CRGuiRoot* GetRoot() const { return m_root; }
    QPushButton* GetButton(int id) const;

    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SavePlacement();

    bool m_initDone = false;
    CRGuiGRecMgrBPStat* m_recMgr = nullptr;  // owned by the grid
    CRGuiGrid* m_grid = nullptr;             // owned by the root
    CRGuiRoot* m_root;
    CSbvBchPrtMgr& m_mgr;
};
