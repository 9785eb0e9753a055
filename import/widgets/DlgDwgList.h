// The drawing list of an import session: one read-only grid row per page of the collected
// sources, the commands that add files, folders, project drawings and scanned pages, and the
// start of naming.
#pragma once

#include "import/session/TwainMgr.h"
#include "platform/wintypes.h"

#include "import/widgets/VrnoDlg.h"

#include <memory>

class CRGuiGRecMgrImpDwg;
class CRGuiGridImpDwg;
class CRGuiRoot;
class CVrnoImpMgr;
class CVrnoImpDwgTag;
class QToolBar;
class QAction;

class CVrnoDlgDwgList : public CVrnoDlg, public RScanPageSink, public RScanSourceUi {
    Q_OBJECT

public:
    CVrnoDlgDwgList(CVrnoImpMgr& mgr, QWidget* parent);
    ~CVrnoDlgDwgList() override;

    // The rows follow the session's records (added, changed, gone) and the caption the counts.
    void Refresh();
    void RefreshRecord(int number);
    CRGuiGridImpDwg* Grid() const { return m_grid; }
    CRGuiGRecMgrImpDwg* Records() const { return m_records; }
    CRGuiRoot* Root() const { return m_root; }
    QAction* Action(UINT id) const;
    // The records of the rows, top to bottom.
    std::vector<int> RowRecords() const;
    // Opens into the way of adding drawings the settings name ("ImportAddInit").
    void RunAddInit();

    // Adding: a file's pages, without or with the folder it was found under.
    void AddSourceFile(const QString& path, const QString& scanRoot = {});

    void OnSelectFiles();
    void OnSelectFolder();
    void OnRenameProjectDrawings();
    void OnImportScanner();
    void OnDeleteDrawing();
    void OnDrawingProperties();
    void OnViewDrawing();
    void OnResequence();
    void OnBeginNaming();
    // The record of the row at the index leaves the session, without a question.
    void DeleteRow(int index);
    // The records of the marked rows leave the session; a row whose page is still on its way
    // stays, unmarked.
    void DeleteSelectedRows();

    // A scanned page: written as a new numbered TIFF in the output root and added.
    void OnScanPage(std::unique_ptr<RScanPage> page) override;
    // The scanner's source: the device list and the scan window.
    int SelectSource(const std::vector<RScanDevice>& devices, int defaultIndex) override;
    bool ShowSource(CRTwainMgr& mgr, bool modal) override;
    void HideSource() override;
    void OnTransfer(bool running, const QString& problem) override;
    bool IsScanning() const { return m_twain != nullptr; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;

private:
    int FocusRecord() const;
    void UpdateActions();
    void UpdateCaption();
    void EndScan();

    QToolBar* m_bar;
    CRGuiRoot* m_root;
    CRGuiGridImpDwg* m_grid = nullptr;            // owned by the root
    CRGuiGRecMgrImpDwg* m_records = nullptr;  // owned by the grid
    bool m_shown = false;
    std::unique_ptr<CRTwainMgrVrno> m_twain;
    QDialog* m_scanWnd = nullptr;
};
