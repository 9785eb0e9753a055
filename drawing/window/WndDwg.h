// The main drawing window: the one drawing window of the main frame's view. It adds the
// drawing-level commands, the wider key map, the tool windows of the open drawing (reached
// through its hooks), the double-click on links and the Delete key on a drawing.
#pragma once

#include "drawing/window/WndDwgLt.h"
#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/ServiceSlot.h"

#include <QPointer>

class CDlgBirdVw;
class CDlgDoxList;
class CDlgImgEnh;
class CDlgItemTree;
class CRWndDwg;
class CSbvDropTarget;
class CStdScaleStoreDB;

// The tool windows of the main drawing window that other subsystems own: the bird's-eye view,
// the measurement list, the quantity worksheet, the issue list, the download queue and the
// extra drawing windows, installed by the program's composition root. An empty slot stands
// for a window that does not exist.
struct RDwgToolWndHooks {
    // The bird's-eye dialog: closed, refreshed after the view moved, and whether it shows.
    RSlot<void()> closeBirdsEye{"RDwgToolWndHooks.closeBirdsEye"};
    RSlot<void()> refreshBirdsEye{"RDwgToolWndHooks.refreshBirdsEye"};
    // The tool windows finish their pending edits, each unless it is the window to skip; false
    // at the first refusal (the worksheet's cell edit, the issue list, an extra window).
    RSlot<bool(QWidget* skip)> finishEdits{"RDwgToolWndHooks.finishEdits"};
    // The tool windows follow the project of the drawing now shown (the measurement list is
    // destroyed and the worksheet and issue list closed when they show another one).
    RSlot<void(const QString& projId)> followProject{"RDwgToolWndHooks.followProject"};
    // Commands of those windows (33202, 33203, 33023, 33080, 33085, 33092, 33129, 32775, the
    // tool bars, the dialogs of other subsystems); false when nobody handles the id.
    RSlot<BOOL(UINT id, int code, RCmdUI* ui)> commands{"RDwgToolWndHooks.commands"};
    // Escape while the drawing-comparison point picker is the top tool: the comparison dialog
    // ends the pick.
    RSlot<void()> endDwgCmpPick{"RDwgToolWndHooks.endDwgCmpPick"};
    // The document's close permission, cleared when the window refuses to be left.
    RSlot<void()> refuseDocClose{"RDwgToolWndHooks.refuseDocClose"};
    // The measurement list and the quantity worksheet of the window, made by their own
    // subsystem on the first 33080 and 33023; null while the window has none.
    RSlot<CDlgDoxList*(const CRWndDwg& wnd)> doxListDlg{"RDwgToolWndHooks.doxListDlg"};
    RSlot<CDlgItemTree*(const CRWndDwg& wnd)> itemTreeDlg{"RDwgToolWndHooks.itemTreeDlg"};
    RSlot<bool(const CRWndDwg& wnd)> doxListShown{"RDwgToolWndHooks.doxListShown"};
    RSlot<bool(const CRWndDwg& wnd)> itemTreeShown{"RDwgToolWndHooks.itemTreeShown"};
    // Commands 33080 and 33023: the window made for the project of the drawing, hidden when
    // it shows (once its pending edit ends) or shown again.
    RSlot<void(CRWndDwg& wnd)> toggleDoxList{"RDwgToolWndHooks.toggleDoxList"};
    RSlot<void(CRWndDwg& wnd)> toggleItemTree{"RDwgToolWndHooks.toggleItemTree"};
    // The shown window ends its pending edit and is then posted the command that shows the
    // editor's measurement in it (33081, 33076); false when it refused or does not show.
    RSlot<bool(CRWndDwg& wnd)> syncDoxList{"RDwgToolWndHooks.syncDoxList"};
    RSlot<bool(CRWndDwg& wnd)> syncItemTree{"RDwgToolWndHooks.syncItemTree"};
};

void SetDwgToolWndHooks(RDwgToolWndHooks hooks);
RDwgToolWndHooks& GetDwgToolWndHooks();

class CRWndDwg : public CRWndDwgLt {
    Q_OBJECT
public:
    enum : UINT {
        CmdDeleteDwg = RCmd::DeleteCurDwg,
        CmdCopyView = RCmd::CopyView,
        CmdShareExport = RCmd::ShareExport,
        CmdFocus = RDoxEdCmd::BarFocus,
        CmdNewDox = 57600,
        CmdBack = RCmd::Back,
        CmdForward = RCmd::Forward,
        CmdDragValues = 33131,
        CmdDragLinks = 33132,
        CmdDragBdCd = 33133,
        CmdDwgScale = RCmd::DwgScale,
        CmdDetScales = RCmd::DetScales,
        CmdRename = RCmd::RenameDwg,
        CmdPSrchShow = RCmd::PSrchShow,
        CmdRotateProj0 = RCmd::RotateProj0,
        CmdRotateProj270 = RCmd::RotateProj270,
        CmdScaleText = 1130,
        CmdEdSelectTrace = RDoxEdCmd::SelectStdTrace,
        CmdPlaceFav = RCmd::PlaceFav,
        CmdImgEnh = RCmd::ImgEnh,
        CmdDoxList = RCmd::DoxListWnd,
        CmdItemTree = RCmd::ItemTreeWnd,
    };
    enum : UINT { MsgPanes = 1135 };

    explicit CRWndDwg(QWidget* parent = nullptr);
    ~CRWndDwg() override;

    void SetDwg(CSorbelDwg* dwg) override;
    bool CanLeave() override;
    // CanLeave, and the editor agrees that the drawing goes.
    bool CanLeaveDwg();
    int OnDblClk(int x, int y) override;
    void RefreshView() override;
    void OnDeleteKey() override;
    bool MapKey(int key, int& edCmd, int& wndCmd) override;
    void PostWndCommand(UINT id) override;
    // A window message other parts post; it runs on the window's message loop: 1135 hands a
    // code and the object it concerns to the command panes.
    void PostWndMsg(UINT message, int wParam, void* lParam);
    // Runs a posted message; 0 for each one the window knows, -1 for others.
    int OnWndMsg(UINT message, int wParam, void* lParam);
    // The window's table, then the tool windows' commands.
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;

    // Ends the editor's tool and the tool windows' pending edits before a dialog opens; false
    // at the first refusal.
    bool EndOtherEdits(QWidget* skip);
    // The measurement list and the quantity worksheet the window owns; null while it has none.
    CDlgDoxList* GetDoxListDlg() const;
    CDlgItemTree* GetItemTreeDlg() const;
    bool IsDoxListVisible() const;
    bool IsItemTreeVisible() const;
    // Commands 33080 and 33023: the window opened for the drawing's project, hidden when it
    // shows (once its pending edit ends), shown again when hidden.
    void ShowDoxList();
    void ShowItemTree();
    // The window shown when it is missing or hidden; once it has ended its pending edit it
    // shows the editor's measurement (the list's row; the row under the editor's worksheet
    // entry in the worksheet).
    void ShowInMeasList();
    void ShowInWorksheet();
    // Another part moved the view (true: the bird's-eye view did not move it).
    void AfterScrollBy(bool fromNavigator);
    // The window that asked for the navigation in progress; while set the window keeps away
    // from the keyboard focus.
    void SetNavigationSource(QWidget* source) { m_navSource = source; }
    QWidget* GetNavigationSource() const { return m_navSource; }
    const QString& GetProjID() const { return m_projId; }
    // Rotates every drawing of the project (33059 + angle / 90), asking whether the pages'
    // own rotations are forgotten.
    void RotateProject(UINT command);
    // The scale dialogs after the drawing's resolution check: the detail-scale list for its
    // command, else the page scale's dialog, which runs any other command again once the
    // scale is set.
    void OpenScaleDlg(UINT command);
    // Makes the window take favourites dragged from the control panel (once; the window
    // makes its own on construction).
    void RegisterDropTarget();
    CSbvDropTarget* GetDropTarget() const { return m_dropTarget.get(); }
    // Places the favourite the list chose: a detail scale opens the detail scale editor with
    // its description and scale, for the user to set its border.
    void PlacePendingFav();
    // The image enhancement window of a raster page, opened or raised; none for a PDF page.
    void OpenImgEnh();
    CDlgImgEnh* GetImgEnhDlg() const;
    // The bird's-eye navigator: shown, hidden or made by its command; closed when the drawing
    // or the view is replaced; following every scroll and zoom.
    void ToggleBirdsEye();
    void CloseBirdsEye();
    void RefreshBirdsEye();
    CDlgBirdVw* GetBirdsEye() const;

protected:
    void OnViewMoved() override;
    void RotatePage(int angle) override;
    void AddCommands(RCmdTable& table) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ZoomStep(bool in);

    QPointer<QWidget> m_navSource;
    QString m_projId;
    std::unique_ptr<CStdScaleStoreDB> m_scaleStore;
    QPointer<QWidget> m_scaleDlg;
    QPointer<CDlgImgEnh> m_imgEnhDlg;
    QPointer<CDlgBirdVw> m_birdVw;
    std::unique_ptr<CSbvDropTarget> m_dropTarget;
};
