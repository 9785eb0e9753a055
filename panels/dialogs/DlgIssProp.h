// The issue properties dialog: one issue's heading (creator, status, post time, title, note),
// its activities and the drawings and measurements assigned to it, edited on a copy and saved
// to the project database; modeless for the issue list, or modal.
#pragma once

#include "guikit/GuiBtn.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiDlgMgr.h"
#include "model/online/SbvIssue.h"
#include "panels/dialogs/IssueBar.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CRGuiContVSB;
class CRGuiDlgMgrIssLst;
class CRGuiDlgMgrIssProp;

// The issue statuses in the order of their list.
namespace RIssueStatus {
enum : int { Open = 1, Critical = 2, Resolved = 3 };
}

// Field ids: the field in the low byte, the activity number plus one in the second (0 = the
// issue's heading).
namespace RIssPropField {
enum : int { CrName = 1, Desc = 2, Status = 3, PostTime = 4, Note = 5, ActCrName = 6, ActPostTime = 7, ActNote = 8 };
inline int Make(int field, int activity) { return field | ((activity + 1) << 8); }
inline int FieldOf(int id) { return id & 0xFF; }
inline int ActivityOf(int id) { return (id >> 8) - 1; }
}  // namespace RIssPropField

// "%m/%d/%y %H:%M:%S" of a post time (seconds since 1970, local time); empty for 0.
QString FormatIssueTime(std::int64_t time);
// The current time in seconds since 1970.
std::int64_t GetNowTime();

class CRGuiDSrcIssProp : public CRGuiDSrc {
public:
    explicit CRGuiDSrcIssProp(CRGuiDlgMgrIssProp& mgr) : m_mgr(mgr) {}

    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;
    int GetMaxLength(CRGui* element) override;
    void FillLookup(CRGui* element, CRLkupLst& list) override;

    // Whether the field of that id may not be edited now.
    bool IsFieldReadOnly(int id) const;

    std::int32_t m_bModified = 0;
    std::int32_t m_bAsnChanged = 0;

private:
    CRGuiDlgMgrIssProp& m_mgr;
};

// A button of an assigned drawing or measurement: its picture and underlined description; a
// click shows the target, the right button offers to delete the assignment.
class CRGuiBtnIssAsn : public CRGuiBtn {
public:
    enum : int { KindDwg = 0, KindDox = 1, KindTko = 2 };

    CRGuiBtnIssAsn(CRGuiDlgMgrIssProp& mgr, int kind, const QString& targetId, const QString& desc,
                   const QString& view);

    void Paint(const RECT& clip) override;
    void Click() override;
    int OnNotify(int code, RGuiArg arg) override;
    void SetSize(int width, int height) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    // The skin cell of the kind.
    int CellOfKind() const;

    std::int32_t m_nKind;
    std::int32_t m_bDeletable = 1;
    QString m_strDesc;
    QString m_strView;
    QString m_strTarget;
    QString m_strDwgId;  // a measurement's drawing

private:
    CRGuiDlgMgrIssProp& m_mgr;
};

// The heading (activity -1) or one activity: its fields, labels and assignment buttons, and the
// drop of measurements while it is not posted.
class CRGuiContIssPart : public CRGuiCont {
public:
    CRGuiContIssPart(CRGuiDlgMgrIssProp& mgr, int activity);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    bool OnDrop(int action, int x, int y) override;

    int GetActivity() const { return m_nActivity; }
    // The fields come first; the buttons follow them.
    int GetFieldCount() const { return m_nFields; }
    CRGui* GetNoteField() const;
    // Removes and builds the buttons again.
    void RebuildButtons();

private:
    void AddField(std::unique_ptr<CRGui> field);

    CRGuiDlgMgrIssProp& m_mgr;
    int m_nActivity;
    int m_nFields = 0;
    int m_nLabelWidth = 0;
    std::map<int, RECT> m_labels;  // field id -> rectangle of its label
};

class CRGuiDlgMgrIssProp : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 335 };
    // The commands of the tool bar.
    enum : int {
        CmdSaveAndPost = 33190,
        CmdSave = 33191,
        CmdCancel = 33192,
        CmdAuditMode = 33193,
        CmdAssignDwg = 33194,
        CmdAddActivity = 33195,
    };
    // Notifications of the dialog to itself: a drop, a removed assignment, a status change
    // that needs an activity.
    enum : int { NotifyDropped = 30, NotifyRemoveAsn = 31, NotifyStatusAct = 32 };
    // What a modal run ends with.
    enum : int { ResultSaved = 1, ResultCancelled = 2 };

    // A copy of the issue, or a new issue of the project when none is given.
    CRGuiDlgMgrIssProp(const QString& projId, const CSbvIssue* issue, CRGuiDlgMgrIssLst* list);
    ~CRGuiDlgMgrIssProp() override;

    void CreateRoot() override;
    void LoadContents() override;
    void OnInitGui() override;
    int OnClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

    // Commits the current edit, then asks "Save Issue?" when the issue changed: 1 when it may
    // go (saved or not wanted), 0 to stay.
    int QuerySave();
    // Adds or rewrites the issue; 1 when stored or nothing was to store. A refusal is shown.
    int Save();
    // Enter: never closes directly; asks about unsaved changes and posts Save or Cancel.
    void OnOK();
    void OnTargetDeleted(const QString& id);
    void ReloadButtons();
    // Adds the assignment (activity -1: the issue itself); a hyperlink annotation brings its
    // target drawing too. True when anything was added.
    bool AddAsn(const QString& targetId, int kind, const QString& view, int activity);
    // The tool bar commands, as the buttons run them.
    void RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    void UpdateCommands();

    // What the buttons and the fields ask.
    void ShowTarget(const CRGuiBtnIssAsn& button);
    void RequestRemoveAsn(const QString& targetId);
    void SetDropped(const QString& ids, int activity);
    // Whether that part (activity -1: the heading) is posted.
    bool IsPartPosted(int activity) const;
    // The status was stored through its combo.
    void OnStatusChanged(int status);

    CSbvIssue& Issue() { return *m_pIssue; }
    const CSbvIssue& Issue() const { return *m_pIssue; }
    CRGuiDSrcIssProp& DSrc() { return *m_pDSrc; }
    const QString& GetProjId() const { return m_strProjId; }
    bool IsNew() const { return m_bNew != 0; }
    // The dialog was opened for a new issue (it stays so after the issue was added).
    bool WasNew() const { return m_bWasNew != 0; }
    bool IsLinked() const { return m_bLinked != 0; }
    CRGuiDlgMgrIssLst* GetList() const { return m_pList; }
    CRGuiContIssPart* GetPart(int activity) const;
    // The window the list hears from; null when none.
    QWidget* GetWindow() const;

    std::int32_t m_nDropAct = -1;
    QString m_strRemoveId;
    QString m_strDropIds;

private:
    // AddAsn without the buttons' rebuild and the flags.
    bool AddToIssue(const QString& targetId, int kind, const QString& view, int activity);
    // Saves, then sends or marks the issue as posted.
    void SaveAndPost();
    // Ends the run or tells the list: saved (true) or cancelled.
    void Finish(bool saved);
    void AddActivity(const QString& note);
    void AssignOpenDwg();
    void SetAuditMode(bool on);
    // The open drawing's ID and name; false without one.
    bool GetOpenDwg(QString& id, QString& desc) const;

    QString m_strProjId;
    std::int32_t m_bNew = 0;
    std::int32_t m_bWasNew = 0;
    std::int32_t m_bLinked = 0;
    std::unique_ptr<CSbvIssue> m_pIssue;
    std::unique_ptr<CRGuiDSrcIssProp> m_pDSrc;
    CRGuiDlgMgrIssLst* m_pList;  // not owned
    CRGuiContVSB* m_pScroll = nullptr;  // owned by the root
};

// The window: the tool bar with its "Audit Mode" check box above the tree, the help text below.
class CRGuiDlgIssProp : public CRGuiDlgIssBar {
public:
    CRGuiDlgIssProp(CRGuiDlgMgrIssProp* manager, int templateId, QWidget* parent);

    void UpdateCommands();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CRGuiDlgMgrIssProp* m_pIssMgr;
};
