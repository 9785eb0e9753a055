// The issue list: a modeless grid of one project's issues (status, title, author, post time,
// assignments) from which issues are added, edited, deleted and posted, and whose audit mode
// makes the open drawing show what belongs to the focused issue. Each drawing window owns one.
#pragma once

#include "guikit/GuiDlgMgr.h"
#include "panels/dialogs/IssueBar.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class CRGuiDlgMgrIssProp;
class CRGuiGRecMgrIss;
class CRGuiGrid;
class CSbvIssue;

class CRGuiDlgMgrIssLst : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 332 };
    enum : int {
        CmdAdd = 33183,
        CmdProperties = 33184,
        CmdDelete = 33185,
        CmdPost = 33186,
        CmdAuditMode = 33187,
        // The drawing window's command that opens and closes the list.
        CmdIssuesWnd = 33092,
    };

    CRGuiDlgMgrIssLst();
    ~CRGuiDlgMgrIssLst() override;

    // Opens the list over the parent (nothing when open already) or closes it; 0 when closing
    // was refused.
    int Show(bool open);
    // The list's or the properties' window exists.
    bool IsOpen() const;
    // Asks the properties dialog to save, else the list to finish its edit; 1 when nothing is
    // open.
    int QueryClose();
    bool CanClose() override;
    // The properties' window, else the list's; null when neither exists.
    QWidget* GetOpenDlg() const;
    // Opens the list focused on that issue, with its properties open.
    void ShowIssue(const QString& projId, const QString& issueId);
    // A new issue of those measurements (IDs separated by ';'), each with the open drawing's
    // view, edited modally; the list is closed meanwhile.
    void NewIssueForDoxels(const QString& projId, const QString& idList);
    // The stored issue edited modally; nothing when it does not exist.
    void EditIssue(const QString& projId, const QString& issueId);
    // A drawing or measurement was deleted: its assignments leave every listed issue.
    void OnTargetDeleted(const QString& id);
    // A drawing or measurement changed: the properties' buttons show its new description.
    void OnTargetChanged(const QString& id);
    // An issue was imported into the project: an open list of that project reads its issues
    // again, the imported one in focus.
    void OnIssuesImported(const QString& projId, const QString& issueId);
    void AuditModeOff();

    void SetProjId(const QString& projId) { m_strProjId = projId; }
    const QString& GetProjId() const { return m_strProjId; }
    // The window over which the dialogs open.
    void SetParentWindow(QWidget* parent) { m_pParent = parent; }
    bool IsAuditMode() const { return m_bAuditMode != 0; }
    // Sets the flag without touching the filter (the properties set it for their issue).
    void SetAuditModeFlag(bool on);
    QWidget* GetListWindow() const;
    CRGuiDlgMgrIssProp* GetPropMgr() const { return m_pProp.get(); }
    CRGuiGRecMgrIss& Records() const { return *m_pRecMgr; }
    CRGuiGrid* GetGrid() const { return m_pGrid; }

    // Puts a copy of the saved issue into the list: a new one where the sort puts it, an edited
    // one over its row (row 0 when it is not listed); that row gets the focus.
    void StoreEditedIssue(const CSbvIssue& issue, bool isNew);

    void RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    void UpdateCommands();
    // Enter: the drawing window's "Issues Window" command closes the list.
    void OnOK();

    void CreateRoot() override;
    void OnInitGui() override;
    void LoadContents() override;
    int OnClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

private:
    // The focused row's issue; null without one.
    CSbvIssue* FocusedIssue() const;
    int FocusedRow() const;
    void FocusRow(int row);
    // The grid shows the rows as they are now.
    void Refill();
    void UpdateAuditFilter();
    void OpenProps(const CSbvIssue* issue);
    void DeleteFocused();
    void PostFocused();
    // What closing does once allowed: the layout kept, audit mode off, the properties gone.
    void FinishClose();
    void SaveLayout();
    // Runs the properties modally with the list closed meanwhile.
    void RunModal(CRGuiDlgMgrIssProp& prop);

    std::int32_t m_bAuditMode = 0;
    std::int32_t m_bLinked = 0;
    std::int32_t m_bClosing = 0;
    QString m_strProjId;
    QString m_strIssueToOpen;
    std::unique_ptr<CRGuiDlgMgrIssProp> m_pProp;
    CRGuiGRecMgrIss* m_pRecMgr = nullptr;  // owned by the grid
    CRGuiGrid* m_pGrid = nullptr;          // owned by the root
    QPointer<QWidget> m_pParent;
};

class CRGuiDlgIssLst : public CRGuiDlgIssBar {
public:
    CRGuiDlgIssLst(CRGuiDlgMgrIssLst* manager, int templateId, QWidget* parent);

    void UpdateCommands();

private:
    CRGuiDlgMgrIssLst* m_pIssMgr;
};

// Marks the issue as posted now and rewrites it, or sends it to the web site the project is
// linked to; false with the reason in error and the issue as it was.
bool PostIssue(const QString& projId, bool linked, CSbvIssue& issue, QString& error);
