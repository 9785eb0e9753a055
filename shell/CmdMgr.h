// The command manager: the one object through which the program talks to the command surface
// of the main window (bars or ribbon, the four command panes) and to the open project. Its
// bar and ribbon variants fill in the slots that depend on how commands are shown.
#pragma once

#include "stores/SbvProjDBMgr.h"
#include "foundation/Layer.h"
#include "platform/app/CmdTarget.h"
#include "model/projects/SbvDwgTag.h"
#include "online/labels/SbvLabelMgr.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct RFtpInfo;
class CSbvFtpSite;
struct RProjFtpSite;
class CMainFrame;
class CRColorIcon;
class CRWndImgLst;
class CRTrace;
class CRTreeNode;
class CSbvCmdMgrPickers;
class CSbvDoxAno;
class CSbvDoxTko;
class CSbvProj;
class CSbvDnldDoc;
class CRLogSet;
class CSbvIssue;
class CSbvMemDnldRfi;
class CSbvMemDnldRfiSht;
struct RIssDwgRef;
class CSbvShrInfo;
class QMenu;
class QPoint;
class CXEditPage;
class QComboBox;
class QDockWidget;
class QSlider;
class QToolBar;
class QWidget;
class RCtrlPanel;
class CSbvDwgCmp;

// Lays the newer drawing of the record over the open one, to be aligned, and repaints the
// drawing window; the comparison subsystem's alignment dialog follows when it is installed.
bool StartDwgCmp(const CSbvDwgCmp& record);

class CSbvCmdMgr {
public:
    static constexpr int kPaneCount = 4;
    // The drop-down lists whose sizes "BarProj/Sizes" keeps, in its order.
    enum DropList : int { DropDwgList, DropProjList, DropDwgTree, DropProjTree, DropPageList, DropCount };
    struct RDropSize {
        int cx = 0;
        int cy = 0;
        friend bool operator==(const RDropSize&, const RDropSize&) = default;
    };

    // The instance, made on the first call: the ribbon variant when "Look/RibbonBar" is on,
    // else the bar variant.
    static CSbvCmdMgr* Get();
    // The instance when one exists, without making one.
    static CSbvCmdMgr* Find();
    static void Delete();

    // Slots, in their order.
    virtual ~CSbvCmdMgr();
    // The annotation colours: which 1 is the text/line colour, 0 the background colour, of the
    // given tool bar or, without one, of the variant's own controls. Set: 1 when it changed
    // (the bars are repainted).
    virtual int SetColorIcon(QToolBar* bar, int which, COLORREF colour);
    virtual int SetAnoColor(QToolBar* bar, int which, COLORREF colour);
    // 0 without a colour icon.
    virtual COLORREF GetAnoColor(QToolBar* bar, int which);
    // Values the annotation controls show; without a given tool bar the variant's own ones.
    virtual QString GetAnoLayer(QToolBar* bar);
    virtual int GetAnoLineThickness(QToolBar* bar);
    virtual int GetAnoTransparency(QToolBar* bar);
    // The bar variant's tool bars by resource id; none in the ribbon variant.
    virtual QToolBar* GetBar(int id);
    virtual void LoadCustomize() {}
    virtual void SaveCustomize() {}
    // Gives the frame its bars or ribbon and the four panes; 0 on failure.
    virtual int CreateBars(CMainFrame& frame) { return 1; }
    // Docks everything in its default place when no saved layout could be loaded.
    virtual int DockDefault(CMainFrame& frame) { return 1; }
    virtual void DestroyBars() {}
    // The layer list refilled from the standards, no current measurement; 1.
    virtual int ResetBarState(CMainFrame& frame);
    // Screen rectangle under which the drawing lists open.
    virtual RECT GetDwgCtlRect() = 0;
    // Commands that the item tool bar or the ribbon's own controls handle, once the bars
    // exist; false when not handled.
    virtual BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) { return FALSE; }
    virtual void ClearCurItem();
    virtual void SetAssignMode(int mode, int exceptPane) = 0;
    virtual void SetCurItem(const QString& itemId, int exceptPane);
    virtual RECT GetPageCtlRect() = 0;
    // Writes the drop-down list sizes to "BarProj/Sizes".
    virtual void SaveDropSizes();
    virtual RECT GetProjCtlRect() = 0;
    virtual void SetScaleText(const QString& scale, const QString& scope) = 0;
    virtual void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                              const QString& thickness) = 0;
    // The annotation (none: the defaults) shown in the given bar, else in the variant's own
    // controls: its text/line colour, background colour (white for kinds without one) and
    // transparency, and its layer and line thickness when the editor's selection flags ask.
    // A dimension is remembered for the scale display.
    virtual void ShowAnoOf(QToolBar* bar, const CSbvDoxAno* ano, int selFlags);
    virtual bool IsWksShown();
    virtual void SetAnoBarMode(int value) = 0;
    virtual CRWndImgLst* GetDwgCombo() = 0;
    virtual CXEditPage* GetPageEdit() = 0;
    virtual CRWndImgLst* GetProjCtl() = 0;
    // which 1: the text/line colour's icon, 0: the background colour's; none without one.
    virtual CRColorIcon* GetColorIcon(QToolBar* bar, int which) { return nullptr; }
    virtual QComboBox* GetLayerCombo(QToolBar* bar) = 0;
    virtual QComboBox* GetThicknessCombo(QToolBar* bar) = 0;
    virtual QSlider* GetTransparencySlider(QToolBar* bar) = 0;
    virtual QWidget* GetTkoInfoCtl() { return nullptr; }
    virtual void SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record) = 0;
    virtual void InvalidateBars() = 0;
    virtual void SetPageInfo(int page, int count) = 0;
    virtual void ShowRotateDwgMenu() {}
    virtual void ShowRotateGroupMenu() {}

    // Frame set-up: the change stamp to the project database, bars, saved or default layout,
    // bar state; 0 fails the frame.
    int OnFrameCreate(CMainFrame& frame);
    // The frame's window is going: its bars go with it.
    void OnFrameDestroy();
    bool AreBarsCreated() const { return m_barsCreated != 0; }
    CMainFrame* GetFrame() const { return m_frame; }

    // Command panes.
    int CreatePanes(CMainFrame& frame);
    QDockWidget* GetPane(int n) const;
    bool IsPaneVisible(int n) const;
    // Shows or hides a pane when its visibility differs; whether it now is as asked (0 for a
    // pane that does not exist).
    int ShowPane(int n, bool show);
    RCtrlPanel* GetPanel(int n) const;
    void RefreshPanes();
    void KeepPanesOnScreen();

    // Tool bars by id: visibility, shown or hidden through the frame, the new state written to
    // the setting when a key is given.
    bool IsBarVisible(int id);
    int ShowBar(int id, bool show, const QString& settingKey = {});

    // The commands of the range 33350 to 33449, routed here by the frame.
    RCmdTable& RangeCmds() { return m_rangeCmds; }

    // The standard layers the bars offer. Without a tool bar the list is first read again from
    // the standards; then the layer combo (of that bar, else the variant's own) lists
    // " <none>" and the layers, keeping the chosen layer when it is still there.
    void FillLayerCombo(QToolBar* bar);
    const CRLayerArray& GetLayers() const { return m_layers; }
    // The description of the standard layer with that ID; empty for none.
    QString FindLayerDesc(const QString& layerId) const;

    // The title followed by " - Project:" and the description while a project is open.
    QString MakeTitle(const QString& title) const;
    // A new empty file in the user's private temporary folder, named by a new GUID and the
    // extension (".TMP" for none), deleted at exit; empty when it could not be made.
    QString MakeTempFile(const QString& ext = {});
    // Deletes the listed temporary files, the last one first.
    void DeleteTempFiles();
    const QStringList& GetTempFiles() const { return m_tempFiles; }

    const RDropSize& GetDropSize(DropList list) const { return m_dropSizes[list]; }
    void SetDropSize(DropList list, const RDropSize& size) { m_dropSizes[list] = size; }
    const QString& GetCurItemId() const { return m_curItemId; }
    bool HasCurItem() const { return !m_curItemId.isEmpty(); }
    // The assign mode or the one-shot switch; with clear the switch is reset.
    bool IsAutoAssign(bool clear);
    // Switching on needs the worksheet shown and a current item.
    void SetAutoAssign(bool on);
    // The worksheet shows, an item is current and the measurement (none: any new one) is not
    // assigned to it yet.
    bool CanAssignTo(const QString& doxId);
    // The takeoff measurement the bars describe (not owned; none: cleared).
    virtual void SetCurTko(const CSbvDoxTko* tko, bool force);
    const CSbvDoxTko* GetCurTko() const { return m_curTko; }
    // Forgets the current takeoff measurement and dimension without telling anyone: their
    // drawing is going.
    void ClearCurTko();
    // The scale and its scope ("Drawing", "Page %d" or a detail scale) to the bars.
    void UpdateScaleText();
    // The current item's trace while assigning, else the last standard trace, else defaults.
    void ChooseNewTrace(CRTrace& trace);
    // The colour dialog with the 16 custom colours of "CustomColors"; true when the user picked
    // another colour (which replaces the given one).
    bool PickColor(COLORREF& color, bool fullOpen, bool atCursor, QWidget* owner);
    // The editor asks for an annotation colour (which as for GetAnoColor): the colour dialog
    // opens on the colour icon (at the cursor for the context menu) and the chosen colour
    // becomes the icon's; false when the user chose nothing. Without an icon the colour held
    // is ready at once, except from the context menu, where the dialog opens on it.
    bool PickAnoColor(QToolBar* bar, int which, bool fromMenu, QWidget* owner);
    const QString& GetCurItemText() const { return m_curItemText; }
    int GetAssignMode() const { return m_assignMode; }

    // The open project (CmdMgrProj.cpp).
    int OpenProject(const QString& projId, bool reloadDwgs, bool openDwg, bool reserved, bool refreshPlanroom);
    // RCmd::Startup: the project opened last, or the start page when there is no project.
    void ReopenLastProject();
    void LeaveProject(bool runBackup);
    void CloseProject();
    void RefreshProjList();
    void SetProjLabel(const QString& text);
    // The open project's record; an empty record when none is open.
    const CSbvProj& GetCurProj() const { return *m_proj; }
    QString GetCurProjId() const;
    QString GetCurProjDesc() const;
    bool IsProjOpen() const { return m_projOpen != 0; }
    const CSbvProjPtrArray& GetProjList() const { return m_projs; }
    CSbvProjChgStamp& GetChgStamp() { return m_chgStamp; }
    // Recently opened projects, newest first, at most 16.
    int GetRecentCount();
    const QStringList& GetRecent();
    void AddRecent(const QString& projId);
    QString GetRecentDesc(int n);
    bool IsRecentCurrent(int n);
    // A popup whose first item is the recent-projects placeholder gets one item per entry;
    // true when it was filled.
    bool FillRecentMenu(QMenu& popup);
    void OnRecentProj(int n);

    // Project commands (CmdMgrProjCmds.cpp).
    void NewProject();
    // The project dialog for a new project prefilled with the description, the GUID (a new
    // one when empty) and the FTP site; 1 when the project was made and opened.
    int NewProjectFor(const QString& desc, const QString& guid, const CSbvFtpSite* site, bool openDwg);
    void EditProjectProps();
    // 1 when the project and its rows were deleted.
    int DeleteProject(const CSbvProj& proj);
    void CloseProjectAndDwg(bool refreshList);
    void RefreshAll();
    // Brings the project in line with a drawing record just opened (none: no drawing shown).
    void OnDwgOpened(const CSbvDwgTag* record);
    // A project for a drawing viewed outside any project (CmdMgrProjWz.cpp): the new-project
    // wizard asks for it (skipped under "AutoProj" while the plan room's folder does not exist
    // yet), its folder is made, it is added and becomes the open project; with a project open
    // only its folder is made. 1 when a project now exists.
    int MakeProjForDwg(CSbvDwgTag& record);
    // A drawing is shown that is no project's drawing, and no project is open.
    bool IsDwgOutsideProj() const;
    // A new project for the drawing shown outside any project, with the drawing stored in it.
    void SaveViewedDwgToNewProj();
    // Around a move of the open project's files (CmdMgrProjMove.cpp): the open drawing (none:
    // empty) and its view are handed out and the project closes; then the drawing opens again
    // at that view, or the project when no drawing was open.
    void SuspendProject(QString& docId, QString& view);
    void ResumeProject(const QString& docId, const QString& view, const QString& projId);

    // Drawings of the open project (CmdMgrDwgs.cpp): the records, sorted by description, and
    // the current one, which points into the list.
    const CSbvDwgTagArray& GetDwgs() const { return m_dwgs; }
    int GetHiddenDwgCount() const { return m_hiddenDwgCount; }
    CSbvDwgTag* GetCurDwgRec() const { return m_curDwg; }
    bool IsDwgShown() const { return m_dwgShown != 0; }
    CSbvDwgTag* FindDwgByFile(const QString& path) const;
    CSbvDwgTag* FindDwgById(const QString& docId) const;
    // The record of the plan room's drawing ID (its RemoteURL); the version links name their
    // versions so.
    CSbvDwgTag* FindDwgByRemoteId(const QString& remoteId) const;
    int IndexOfCurDwg() const;
    void SetDwgFileById(const QString& docId, const QString& file);
    void SetDwgFileAndUrl(const QString& docId, const QString& file, const QString& url);
    // The record (one of the list, or none) becomes current and is shown by the drawing
    // control; the page display follows and the panes hear of it.
    void SetCurDwgRec(CSbvDwgTag* record);
    void SetCurDwgRecByFile(const QString& path);
    void ClearCurDwgRec();
    void RefreshCurDwgText();
    // The record's assignments counted again (CmdMgrItem.cpp); true when the count changed.
    bool RefreshDwgTag(const QString& docId);
    // The open project's records read again; the folders and the current record follow them.
    // keepUnstored: the plan room's drawings without a row stay (the same project read again).
    void ReloadDwgList(bool keepUnstored = true);
    // 1 when the record's drawing opened in the program (0 also for a file handed to the
    // desktop).
    int OpenDwgTag(CSbvDwgTag& record, bool copyIntoProj);
    int OpenDwgRecord(CSbvDwgTag& record);
    int OpenDwgFromList(CSbvDwgTag& record);
    void CloseCurDwg();
    void DeleteCurDwg(bool deleteFile);
    // Deletes the drawing of that ID from the project (the open one or another); 1 when done.
    int DeleteDwg(const QString& docId, bool deleteFile);
    // A drawing record changes or goes: the pattern search drops what it holds of it.
    void OnDwgTagChanged(const QString& docId);
    // The next page, else the next visible drawing; 1 when it moved.
    int StepToNextPage();
    // The next visible drawing in the direction; nothing past either end.
    void StepDwg(int direction);
    // The record RCmd::OpenKeptDwg opens, the page RCmd::GoToPage goes to.
    void SetKeptDwg(const CSbvDwgTag& record);
    void SetRequestedPage(int page) { m_reqPage = page; }
    // The standards file an opened ".tsx" record asked to import.
    const QString& GetStdsFile() const { return m_stdsFile; }
    void UpdatePageInfo();
    void PageChanged();
    // Before a drawing file from outside opens: the open-drawing hint, while it is on; false
    // when the user stopped there (or chose a new project instead).
    bool MayOpenDwgFile();
    // 1 when the page changed.
    int GoToPage(int page);
    void NextPage(bool shift);
    void PrevPage(bool shift);

    // The drop-down pickers of the bars (CmdMgrPickers.cpp), made on first use.
    CSbvCmdMgrPickers& GetPickers();
    void ClearTreeCaches(bool dwgTree, bool projTree);
    // The listed drawings (doxOnly: those with measurements) as folders split at '/': files of
    // the project folder under " Project Folder", others under their own folder, records without
    // a file under "Planroom Folders"; each item's kind is its list icon. With the open
    // project's synchroniser the plan room's drawings sit in its folders instead, a node of
    // their own after the files' (the whole tree without files). The current record's name and
    // folder path go out when asked.
    void BuildDwgTree(CRTreeNode& node, bool doxOnly, QString* outName, QString* outPath) const;
    int GetHiddenProjCount() const { return m_hiddenProjCount; }
    // Hides or shows again the measurements assigned to an estimate, for every drawing.
    void ToggleHideAssigned();
    // Commands 33362, 33372 and 33373. The drawing list's "Compare to latest version" keeps the
    // pair (copies) that CompareToLatest compares and then drops in any case.
    void SetPendingCmp(const CSbvDwgTag& record, const CSbvDwgTag& newest);
    // The newest listed version of the record, following its newer-version links by remote ID;
    // none when no newer version is listed.
    CSbvDwgTag* FindNewestVersion(const CSbvDwgTag& record) const;
    // The drawing list's menu on an obsolete drawing at a screen point: "Compare to latest
    // version", greyed without a newer version; choosing it keeps the pair and posts 33362.
    void ShowCompareMenu(const CSbvDwgTag& record, const QPoint& at);
    bool HasPendingCmp() const { return m_cmpOld != nullptr; }
    void CompareToLatest();
    void RefreshFromPlanroom();
    void GenerateGridDwg();
    // Commands 33360 and 33354 (CmdMgrDwgProps.cpp): a new drawing of a project through the
    // drawing properties window, and the properties of the open drawing.
    void NewDwg();
    void EditDwgProps();
    // RCmd::OpenLinkFile (CmdMgrLinks.cpp): a file handed to the running program; a project transfer
    // file (".tpx", ".tpxzip") is imported and its project opened.
    void OpenLinkFile(const QString& path);
    void ImportProjectFile(const QString& path);
    // A plan-room download link (CmdMgrPlanroom.cpp): its drawings become records of the
    // project that carries the plan room's project ID, to be fetched by the download queue;
    // false with the reason when the link cannot be read or no project carries that ID.
    bool OpenDnldLink(const QString& path, QString& error);
    // A PlanLink link file: its folder synchroniser brings the project's folders and drawings.
    bool OpenPlanLinkFile(const QString& path, QString& error);
    // A Pantera launch file (".vnxptr"): its folder synchroniser brings the project's folders
    // and drawings from the project document it names.
    bool OpenPntraLink(const QString& path, QString& error);
    // The open project's page at its plan room in the browser, when its synchroniser has one.
    void OpenLabelMgrUrl();
    // An MHC launch file (".mhctl"): its drawing room's project is synchronised by the MHC
    // folder synchroniser; false with the reason (empty when the user stopped).
    bool OpenMhcLaunch(const QString& path, QString& error);
    // Synchronises the new synchroniser; on success it replaces the installed one and its start
    // drawing (else the first record) opens. On failure the installed one stays.
    bool InstallLabelMgr(std::unique_ptr<CSbvLabelMgr> mgr, QString& error);
    // The open project's synchroniser, made from the project's preferences (with the folders
    // of its drawings) when needed.
    CSbvLabelMgr* GetLabelMgr();
    // The installed synchroniser when it belongs to the open project; none otherwise.
    const CSbvLabelMgr* TreeLabelMgr() const;
    bool SyncLabelMgr(QString& error);
    void RebuildLabelFolders();
    // The tree and the new records go into the project database.
    void CompleteLabelUpdate();
    // The synchroniser's new drawings and folders stored in the open project.
    void StoreLabelTree(CSbvLabelMgr& mgr);
    // The closed project's synchroniser goes, and the panels let go of its folders.
    void DetachLabelMgr();
    // The scrambled FTP information of a link file opened with OpenFtpInfo; false with
    // "Invalid data in ..." when it does not read.
    bool OpenFtpInfoText(const QString& path, const QString& hex, QString& error);
    // An RFI of the open project's web site (CmdMgrRfi.cpp): fetched with the download texts of
    // the first plan-room drawing, then imported; the site's error is shown when it fails.
    void ImportRfiFromLink(const QString& rfiId, bool projectKnown);
    // The issue (overwriting the one of the same GUID when the user agrees), the measurements
    // and detail scales of its drawings and its assignments; the log is offered at the end.
    void ImportRfi(CSbvMemDnldRfi& rfi);
    // True when a measurement was rewritten through its GUID or took a sent detail scale.
    bool ImportRfiDwgStream(CSbvIssue& issue, const CSbvMemDnldRfiSht& sheet,
                            const std::vector<RIssDwgRef>& dwgs, CRLogSet& log);
    // The FTP site set up in the project dialog becomes the project's (CmdMgrPlanroom.cpp).
    static bool SaveFtpSite(const QString& projId, const RProjFtpSite& site);
    // The open project's FTP site listed into its drawing records (new files added, files
    // gone from the site marked or, without a local file, dropped); with force also when the
    // project does not refresh on opening. 1 when the list was refreshed.
    int RefreshFromFtp(bool force, bool openFirst);
    // FTP information from a link: the project with its GUID is updated, opened and refreshed
    // as the user chooses in "Project Already Exists"; without one a new project is made.
    void OpenFtpInfo(const RFtpInfo& info);
    // The open project's records with a plan-room source and no file: their count, and copies
    // of their sources with the record's ID and the folder the file goes to.
    int ListDwgsToDownload(std::vector<std::unique_ptr<CSbvDnldDoc>>* docs) const;
    // A fetched drawing was stored: the open project's list takes it.
    void DnldDwgRegistered(const CSbvDwgTag& record);
    // Plan-room drawings fetched on demand (CmdMgrDnldDwgs.cpp). The record's file is fetched
    // into a temporary file on a worker under a progress window; 1 when it became the record's
    // (temporary) file. The error is shown, a cancel is not.
    int DownloadDwg(CSbvDwgTag& record);
    // A record with a source and no file is downloaded first (and, asked and with its row, copied
    // into the project); 0 when that failed.
    int FetchPlanroomDwg(CSbvDwgTag& record, bool copyIntoProj);
    // The fetched file copied into the project folder (the source's sub-folder, a free name):
    // the record names it, takes the source's name, keeps no source and is written back.
    int CopyDwgIntoProj(CSbvDwgTag& record);
    // A fetched plan-room drawing the project does not hold yet (no DocID; the plan room lets
    // it be kept) becomes a drawing of the open project: copied in as above and given its row.
    // 1 when stored; 0 otherwise, with a message when a step failed and the record as it was.
    int SyncDwgWithProj(CSbvDwgTag& record);
    // A stored plan-room drawing the plan room posted again (a new post date, its file, its
    // download): the re-posted drawing dialog keeps both posts, the new one is fetched into the
    // project, the chosen one opened and, when asked, compared with the new one.
    static bool IsRepostedDwg(const CSbvDwgTag& record);
    int OpenRepostedDwg(CSbvDwgTag& record);
    // 1 when the project of that remote ID is (now) open, with its folder; else the open
    // project becomes a new unsaved one of that remote ID and description, without drawings.
    int SelectProjForRemoteId(const QString& remoteId, const QString& desc, QString* folder);
    // A shown plan-room drawing that is not yet a drawing of the project; hasProj says whether
    // its record names a project.
    bool CanSaveCurDwg(bool* hasProj) const;
    int SaveCurDwgToProj();
    // The project made first when it is new (the wizard), then the shown download saved.
    int AddDnldDwgToProj(CSbvDwgTag& record);
    int SaveDnldDwgToProj(CSbvDwgTag& record);
    // A shared-information file (".vnxxml", CmdMgrShare.cpp): read, then OpenShareInfo; false
    // with the reader's error when it cannot be read.
    bool OpenShareFile(const QString& path, QString& error);
    // Opens the shared information's project and its first drawing at the shared view, then
    // the share import on it; every failure tells the user.
    void OpenShareInfo(const CSbvShrInfo& share);
    // After a manual backup (CmdMgrBackup.cpp): the backup-complete hint while it is on; when
    // the user asks for it there, a link to the file goes to the clipboard as text and HTML.
    void ShowBackupDoneHint(const QString& backupFile);
    // Commands 3400 to 3402 and 3411 of other programs. A quantity request keeps its
    // connection; the picked quantity's text goes back on it once (0 when none is pending or
    // the requester is gone).
    void GrabQuantity(long requester, long replyCode, const QString& projGuid, quint64 connection);
    int ReplyToRequester(const QString& text);
    long GetRequester() const { return m_requester; }
    void DrillDown(const QString& key);
    void RefreshDoxAsnCnt(const QString& text);
    void ImportBrkdnXml(const QString& text);

protected:
    CSbvCmdMgr();
    // Shared by both variants: panes 0 and 1 docked left and right and shown, the other two
    // floating and hidden.
    void DockPanesDefault(CMainFrame& frame);

    int m_assignMode = 0;

private:
    // The colour dialog on the colour; true when the user accepted it (the colour is then the
    // chosen one, which may be the same).
    bool RunColorDialog(COLORREF& color, bool fullOpen, bool atCursor, QWidget* owner);
    void LoadRecent();
    void AddDwgCommands();
    void AddProjCommands();
    void AddPickerCommands();
    void AddDwgPropCommands();
    // After a drawing was stored: its project's list (or that project opened) and the views.
    void FollowStoredDwg(const QString& projId, const QString& docId, bool projListChanged);
    void FreeDwgs();
    CSbvDwgTag* FindDwg(const std::function<bool(const CSbvDwgTag&)>& match) const;
    // "LastDwgID" of the open project, else its first drawing; none: the drawing closes.
    void OpenLastDwg();

    CSbvDwgTagArray m_dwgs;
    std::unique_ptr<CSbvLabelMgr> m_labelMgr;
    QString m_labelMgrAsked;  // the project whose preferences named no synchroniser
    QString m_labelMgrRemoteId;  // the plan room's project the synchroniser opened last
    void BindLabelMgr(CSbvLabelMgr& mgr);
    CSbvDwgTag* m_curDwg = nullptr;
    std::unique_ptr<CSbvDwgTag> m_keptDwg;
    std::unique_ptr<CSbvDwgTag> m_cmpOld;
    std::unique_ptr<CSbvDwgTag> m_cmpNew;
    int m_hiddenDwgCount = 0;
    int m_dwgShown = 0;
    int m_reqPage = -1;
    bool m_autoAssignOnce = false;
    const CSbvDoxTko* m_curTko = nullptr;
    // A copy of the dimension the annotation bar shows, for its scale: the editor may drop the
    // annotation itself at any time.
    std::unique_ptr<CSbvDoxAno> m_curDim;
    QString m_stdsFile;

    int m_hiddenProjCount = 0;
    int m_barsCreated = 0;
    int m_projOpen = 0;
    QString m_curItemText;
    QString m_curItemId;
    QStringList m_tempFiles;
    QStringList m_recent;
    bool m_recentLoaded = false;
    std::array<QDockWidget*, kPaneCount> m_panes{};  // owned by the frame
    std::array<std::unique_ptr<RCtrlPanel>, kPaneCount> m_panels;
    std::array<RDropSize, DropCount> m_dropSizes;
    std::unique_ptr<CSbvProj> m_proj;
    CRLayerArray m_layers;
    CSbvProjChgStamp m_chgStamp;
    CSbvProjPtrArray m_projs;
    CMainFrame* m_frame = nullptr;
    RCmdTable m_rangeCmds;
    std::unique_ptr<CSbvCmdMgrPickers> m_pickers;
    long m_requester = 0;
    long m_replyCode = 0;
    quint64 m_requesterConn = 0;
};

class CVrnoImpMgr;
// The program's import session; null until the first import starts.
CVrnoImpMgr* FindImpMgr();
// The shell's hooks of drawing import: its close check and shut-down, what it tells the open
// project.
void InstallImportServices();
// The pattern search's shell hooks and the tools' rectangles (MainFramePSrch.cpp).
void InstallPSrchServices();
// The alignment dialog of a comparison started on the drawing window, and its Escape.
void InstallDwgCmpServices();
