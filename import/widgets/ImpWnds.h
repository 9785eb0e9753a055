// The session's windows: what the import session asks of its wizard, main window, drawing
// list, naming dialog and exit questions, with the real windows behind it.
#pragma once

#include "import/session/ImpWnds.h"

#include <QPointer>

class CVrnoDlgDwgList;
class CVrnoDlgImpMain;
class CVrnoDlgRename;
class QWidget;

class CVrnoImpWnds : public RVrnoImpWnds {
public:
    // The wizard and the exit questions belong to the owner window (the program's frame).
    explicit CVrnoImpWnds(QWidget* owner);
    ~CVrnoImpWnds() override;
    // The session these windows show; set once, before any window is made.
    void SetMgr(CVrnoImpMgr* mgr) { m_mgr = mgr; }

    bool RunWizard() override;
    void CreateMainWnd() override;
    bool HasMainWnd() const override { return m_main != nullptr; }
    void HideMainWnd() override;
    void DestroyWnds() override;

    void ShowDwgList() override;
    void HideDwgList() override;
    bool IsDwgListVisible() const override;
    void RecordChanged(int record) override;

    void ShowRename() override;
    void HideRename() override;
    bool HasRename() const override { return m_rename != nullptr; }
    void RefreshRename() override;
    bool GetOutputFollowsView() const override;
    void SetOutputFollowsView(bool on) override;
    void OnOpenDone(std::unique_ptr<RVrnoImpReport> report) override;

    void ViewImage(CSorbelImg* image, const QString& viewState) override;
    void RotateView(int degrees) override;

    int RunExit(int mode, const RVrnoImpCounts& counts, bool& purge) override;
    int AskPurgeSkipped(const QString& path, int page) override;
    void SetWaiting(bool on) override;

    CVrnoDlgImpMain* MainWnd() const { return m_main; }
    CVrnoDlgDwgList* DwgList() const { return m_list; }
    CVrnoDlgRename* Rename() const { return m_rename; }

private:
    QWidget* TopWnd() const;

    QPointer<QWidget> m_owner;
    CVrnoImpMgr* m_mgr = nullptr;
    CVrnoDlgImpMain* m_main = nullptr;
    CVrnoDlgDwgList* m_list = nullptr;
    CVrnoDlgRename* m_rename = nullptr;
    bool m_link = true;
};
