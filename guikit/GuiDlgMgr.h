// Dialog managers: plain objects that build an element tree once and show it inside a
// resizable dialog, modeless or modal, keeping the window placement and the caption; the
// manager outlives its dialog windows.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class CRGui;
class CRGuiDlg;
class CRGuiRoot;
class CRPrefs;

class CRGuiDlgMgr {
public:
    // What OnClose answers.
    enum : int { CloseNow = 0, CloseHide = 1, CloseStay = 2 };

    CRGuiDlgMgr();
    virtual ~CRGuiDlgMgr();
    CRGuiDlgMgr(const CRGuiDlgMgr&) = delete;
    CRGuiDlgMgr& operator=(const CRGuiDlgMgr&) = delete;

    virtual void ShowModeless(int templateId, QWidget* parent);
    virtual int DoModal(int templateId, QWidget* parent);
    virtual bool CanClose();
    // Builds the root and its element tree and restores their saved state.
    virtual void CreateRoot() {}
    // Fills the tree once the dialog window exists, lays it out and reloads it.
    virtual void LoadContents() = 0;
    virtual void OnInitGui() {}
    virtual int SetInitialFocus();
    virtual int OnClose();
    virtual void OnDialogDestroyed(CRGuiDlg* dialog);
    virtual bool CanLeave();
    // A notification posted to the dialog; nonzero ends a modal dialog with that result.
    virtual int OnGuiNotify(int code, std::intptr_t arg) { return 0; }
    virtual CRGuiDlg* CreateDlg(int templateId, QWidget* parent);
    virtual CRGuiDlg* Create(int templateId, QWidget* parent);

    void GetMinSize(int* width, int* height) const;
    CRGuiDlg* GetDialog() const { return m_pDlg; }
    CRGuiRoot* GetRoot() const { return m_pRoot.get(); }

    std::int32_t m_nMinHeight = 0;
    std::int32_t m_nMinWidth = 0;
    std::int32_t m_nInitFocusCode = 0;
    std::int32_t m_bModal = 0;
    QString m_strPlaceKey;
    QString m_strCaption;
    CRGui* m_pInitFocus = nullptr;   // not owned
    CRPrefs* m_pPrefs = nullptr;     // not owned; none: no placement is kept

protected:
    // The root the derived manager's CreateRoot builds the tree in.
    CRGuiRoot* MakeRoot();

private:
    CRGuiDlg* m_pDlg = nullptr;  // a modeless one deletes itself after its window closes
    std::unique_ptr<CRGuiRoot> m_pRoot;

    friend class CRGuiDlg;
};

// The resizable dialog that hosts a manager's root window in place of its placeholder.
class CRGuiDlg : public QDialog {
public:
    enum : int { PlaceholderId = 6000 };

    CRGuiDlg(CRGuiDlgMgr* manager, int templateId, QWidget* parent);
    ~CRGuiDlg() override;

    bool Create(int templateId, QWidget* parent);
    int DoModal();
    void InitGui();
    void EnforceMinSize();
    void SavePlacement();
    // The manager is going away: the dialog no longer calls it.
    void Detach();

    void accept() override;
    void reject() override;

    std::int32_t m_nTemplate;
    std::int32_t m_nPlaceholder = PlaceholderId;
    std::int32_t m_bInitialised = 0;
    std::int32_t m_bModal = 0;
    CRGuiDlgMgr* m_pMgr;  // not owned

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnInitDialog();
    // Gives the root back to the manager before the window goes.
    void ReleaseRoot();
};
