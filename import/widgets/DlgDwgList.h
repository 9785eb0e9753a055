// The drawing list of an import session: one read-only row per page of the collected sources,
// the commands that add files, folders, project drawings and scanned pages, and the start of
// naming.
#pragma once

#include "import/session/TwainMgr.h"
#include "platform/wintypes.h"

#include "import/widgets/VrnoDlg.h"

#include <memory>

class CVrnoImpMgr;
class CVrnoImpDwgTag;
class QTableWidget;
class QToolBar;
class QAction;

class CVrnoDlgDwgList : public CVrnoDlg, public RScanPageSink, public RScanSourceUi {
    Q_OBJECT

public:
    // The grid's columns, in order.
    enum Column : int {
        ColComplete, ColSequence, ColSourceFile, ColSourceSub, ColPage, ColPageDesc, ColSourcePath, ColDesc,
        ColOutputFile, ColOutputSub, ColRotation, ColError, ColUserInput, ColCount
    };

    CVrnoDlgDwgList(CVrnoImpMgr& mgr, QWidget* parent);
    ~CVrnoDlgDwgList() override;

    // The rows follow the session's records (added, changed, gone) and the caption the counts.
    void Refresh();
    void RefreshRecord(int number);
    QTableWidget* Grid() const { return m_grid; }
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

    // A scanned page: written as a new numbered TIFF in the output root and added.
    void OnScanPage(std::unique_ptr<RScanPage> page) override;
    // The scanner's source: the device list and the scan window.
    int SelectSource(const std::vector<RScanDevice>& devices, int defaultIndex) override;
    bool ShowSource(CRTwainMgr& mgr, bool modal) override;
    void HideSource() override;
    void OnTransfer(bool running, const QString& problem) override;
    bool IsScanning() const { return m_twain != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRow(int row, const CVrnoImpDwgTag& record);
    int RowOf(int number) const;
    int FocusRecord() const;
    void UpdateActions();
    void UpdateCaption();
    void EndScan();

    QToolBar* m_bar;
    QTableWidget* m_grid;
    std::unique_ptr<CRTwainMgrVrno> m_twain;
    QDialog* m_scanWnd = nullptr;
};
