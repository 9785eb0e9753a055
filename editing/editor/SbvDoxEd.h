// The document editor of one drawing window: turns tool commands and mouse points into doxels
// on the window's drawing through undoable edit actions, and stores what was drawn.
#pragma once

#include "editing/actions/ActKeys.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/Prefs.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CRGdipGraphics;
class CRTrace;
class CRVar;
class CDlgHintTool;
class CSbvPrefs;
class CSbvDox;
class CSbvDoxAct;
class CSbvDoxActTkoMPM;
class CSbvDoxAno;
class CSbvDoxEdMgr;
class CSbvDoxTko;
class CSbvFav;
class CSbvLineCrawl;
class CSbvPtEditMgr;
struct RDoxDescVals;
struct RNtsLen;
class CSbvMeasEdit;
class CSbvSnapDrawPts;
class CSorbelDwg;
class QMenu;
class QMimeData;
class QWidget;
class RDoxEdHost;
class RDoxEdTracker;
class RDoxViewMap;

class CSbvDoxEd {
public:
    // Descriptions are kept to this many characters.
    static constexpr int kMaxDescChars = 199;
    // Tools.
    enum : int { ToolSelect = 0, ToolMultSel = 1, ToolAnoHLnk = 2, ToolAnoLine = 3, ToolAnoOval = 4,
                 ToolAnoRect = 5, ToolAnoText = 6, ToolNewTko = 7, ToolAnoScrb = 8, ToolAnoCloud = 9,
                 ToolAnoHiLt = 10, ToolMove = 11, ToolAddPts = 12, ToolEditPts = 13, ToolDisconnect = 14,
                 Tool2PtLines = 15, Tool2PtRects = 16, ToolPSrchRect = 17, ToolPSrchPoly = 18,
                 ToolSearchArea = 19, ToolAnoDim = 20, ToolAnoPoly = 21, Tool1PtLines = 22 };
    // Selection flags of GetSelFlags.
    enum : int { SelBkColor = 1, SelColor = 2, SelFont = 4, SelLayer = 8, SelLineThk = 16, SelTrace = 32,
                 SelExt = 64, SelArrow = 128, SelTrans = 256 };

    // The window's annotation tool bar is its own (none for the main drawing window).
    CSbvDoxEd(RDoxEdHost& window, QWidget* anoBar);
    virtual ~CSbvDoxEd();
    CSbvDoxEd(const CSbvDoxEd&) = delete;
    CSbvDoxEd& operator=(const CSbvDoxEd&) = delete;

    // The commands RDoxEdCmd::First to Last: what each does and when it is enabled and
    // checked; the check.
    virtual int GetCmdState(UINT id, bool& enable, bool& check);
    int OnCmd(UINT id, int arg, bool fromMenu);
    // The Delete key: whether the editor took it.
    bool OnDeleteKey();

    // Pushes the measuring tool and starts with the select tool.
    void Attach();
    // The window shows another drawing or page.
    void Restart();
    // Before the window changes drawing or closes; false: the user kept editing.
    bool EndEdit();
    // False: the user kept editing and the window stays.
    bool Close();
    // Runs the select command unless selecting; whether the editor selects afterwards.
    bool EndTool();

    // Undo stack: the action is already done. There is no redo.
    void PushAction(std::unique_ptr<CSbvDoxAct> action);
    void Undo();
    // Drops the top action without undoing it.
    void PopAction();
    void ClearUndo();
    // A typed length or radius waits for command MeasEdit, which runs it on the window's loop.
    void QueueMeasEdit(CSbvMeasEdit* edit);
    void ApplyMeasEdit();
    int GetUndoCount() const { return int(m_undo.size()); }
    CSbvDoxAct* GetTopAction() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }

    // new tool -1 keeps the current tool and the drawing's selection.
    void Reset(bool invalidate, int newTool);
    void SetTool(int tool, UINT command);
    // The doxel becomes the working doxel; with trace, a new measurement gets its trace.
    int StartTool(int tool, std::unique_ptr<CSbvDox> dox, bool withTrace);

    // Storing. Commit: false when the user refused (kept an incomplete or not-to-scale
    // measurement) or the working doxel could not be stored, which was told and keeps it here.
    // ntsMode 0 no not-to-scale check, 1 ask first, other values open the lengths dialog.
    bool Commit(bool ask, bool warnHidden, bool reselect, int ntsMode);
    bool SelectDox(CSbvDox* dox);
    // False when the rows could not be deleted (told) and the doxel stays.
    bool DeleteWorkDox(bool askMultiPage);
    // With ask the user chooses the whole measurement or this page; without, this page goes
    // (the second page becomes the root when this is the root). False when cancelled or the
    // rows could not be changed (told; nothing changed).
    bool DeleteMultiPage(bool ask);
    void DeleteSelected();
    // Writes the copies saved at selection back over the stored rows.
    void RevertSelection();
    // Measurements drawn or changed while the project database server did not answer stay on
    // the drawing, kept here; each store operation first stores them once the server answers
    // and tells the user which. False while some are still kept.
    bool StoreKept();
    // Before the drawing goes: true when nothing is kept or all of it is stored now, else the
    // user's answer to losing what is kept.
    bool AgreeToLeaveDwg();
    int GetKeptCount() const { return int(m_kept.size()); }
    // A new doxel the database did not take because the server does not answer: on the
    // drawing, kept to be stored later, and the user told. The doxel on the drawing.
    CSbvDox* KeepNewDox(std::unique_ptr<CSbvDox> dox);
    // A kept doxel that was never stored leaves the kept ones; false when it is not one.
    bool ForgetKeptNew(const CSbvDox& dox);
    // True when the project database server does not answer.
    bool ServerDown() const;
    // Multi-page measurements. A page of a group is stored as a member and the group's root
    // follows; false with the database's message when the page could not be written.
    bool StoreGroupMember(CSbvDoxTko& tko, QString& error);
    // Continues the working measurement on another drawing: its page is committed and the
    // next new measurement becomes the group's next page. False when refused.
    bool ContinueOnAnotherDwg();
    void FinishMultiPagePage();
    // Cancel: the pending continuation is forgotten, its action dropped without undoing it.
    void EndMultiPageContinuation(bool closeHint);
    // Undo of the continuation: the new page leaves its group and the window goes back to the
    // continued measurement on its drawing.
    void ContinueOnDwg(const QString& doxId, const QString& dwgId);
    CSbvDoxActTkoMPM* GetPendingMPM() const { return m_pendingMPM; }
    // Cancel of the multi-page hint: the pending continuation is undone (the window goes back to
    // the continued measurement) and a continuation below it becomes the pending one.
    void CancelMultiPageStep();
    // The open multi-page and polar hints; each hint forgets itself here as it closes.
    CDlgHintTool* GetMultiPageHint() const;
    CDlgHintTool* GetPolarHint() const;
    void ForgetMultiPageHint();
    void ForgetPolarHint();
    // Appends the point groups of the other selected measurements to the one nearest the
    // point; the joined one is written before the others are deleted. False when nothing was
    // joined (told when the write failed).
    bool JoinSelected(POINT dwg);

    // The right-click menu at the screen point; the chosen row runs before it returns.
    void OnContextMenu(POINT screen);
    // The doxels under the screen point, listed for the user to choose the one to edit.
    void SelectFromList(POINT screen);
    // "Move/Copy Measurements and Annotations" of the comparison menu, on the selection.
    void MoveCopyToCmp();
    // Texts of the menu's "Advanced Editing" rows for the working measurement's point (overall
    // number); false when the row is not offered.
    bool MakeCutoutText(int number, QString& text) const;
    bool MakeGroupDeleteText(int number, QString& text) const;
    bool MakeSplitText(int number, bool toEnd, QString& text) const;
    // The merge row of a multiple selection of measurements with a vertex near the point.
    bool MakeMergeText(POINT dwg, QString& text);
    // One-point lines from the anchor point to every point of the measurement.
    void Do1PtLineDox(const CSbvDoxTko& tko);

    // The description dialog over the working doxel or the selected measurements; OK with a
    // change pushes the description action.
    void EditDescription();
    // The trace editor on the doxel's trace; OK with another trace changes it.
    void EditTrace(const CSbvDox& dox);
    // The traces of the selected measurements in one properties list (multiple-select tool).
    void EditTraceMulti();
    // A standard trace picked from the list (SelectStdTrace), or the short trace editor
    // (EasyTrace), on the trace of the working doxel or the first selected one with a trace; OK
    // changes the trace of the working doxel and of the selection.
    void SelectTrace();
    void EditTraceEasy();
    // Whether the trace may replace the one of the working or selected measurements: a
    // measurement assigned to an item that shares the extension it would drop asks the user.
    bool CheckTraceExt(const CRTrace& trace);
    // A measurement or annotation starts from the favourite; with repeat every completed
    // annotation is followed by the next one from a kept copy (command RepeatFav). The link
    // target is kept only within the favourite's own project.
    void UseFavourite(const CSbvFav& fav, bool keepLinkTarget, bool repeat);
    void StartAnoFromFav(const CSbvFav& fav, bool keepLinkTarget);

    // Another window deleted or changed a doxel.
    void OnDoxDeleted(const QString& id);
    void OnDoxReloaded(const QString& id);

    // Checks. Page scale: whether a new measurement may start (the command runs again once a
    // scale is set). Not-to-scale: whether the working measurement may be stored now.
    bool CheckPageScale(UINT command);
    bool CheckNotToScale(int mode);
    // The lengths dialog's OK for the measurement it was opened on: one undoable action writes
    // the lengths into its point groups; with all valid, a drawing tool goes on to store it.
    // Nothing happens when that measurement is no longer the one being edited.
    void OnNTSDone(const CSbvDoxTko* tko, const std::vector<RNtsLen>& lengths, bool allValid);
    // Fills the trace of a new measurement by the new-measurement command; false when only
    // the defaults were set.
    bool PickNewTrace(CRTrace& trace, bool useItemTrace);

    // The control panels' requests. A trace for the working or selected measurements, only
    // while "Select Standard Trace" is enabled; false when nothing changed.
    bool SetTraceFromPanel(const CRTrace& trace);
    // A work-breakdown value for the working or selected measurements; false without one.
    bool SetBrkdnVal(int category, const QString& value);
    // An extension variable's value for the working measurement: kept, and applied by command
    // PnlValue on the window's loop (the text is a list row's description, else empty).
    void SetPnlValue(const QString& name, const CRVar& value, const QString& text);

    // Snap state the measuring tool reads: the effective mode (0 none) and whether polar
    // angles apply now.
    void SetPolar(bool on, bool showHint);
    void SetPolarMode(bool on, int mode, bool showHint);
    int GetSnapKind() const;
    bool IsPolarActive();
    int IsSnapOn() const { return m_snapOn; }
    int GetSnapMode() const { return m_snapMode; }

    // Calls of the edit actions.
    void AfterAction();
    void InvalidateEditDox();
    void RefreshLegend();
    void UpdatePanes();
    void ClearFeedback();
    void ShowRubberFromLast(int flags);

    // Pointer input of the measuring tool, in drawing pixels of the current page and already
    // snapped. Press: true asks the tool to track the drag; result is the tool result, which
    // only a sub-editor sets (it stays 2).
    bool OnLButtonDown(POINT dwg, int& result);
    int OnDrag(POINT dwg);
    int OnLButtonUp(POINT dwg);
    // The release when the snap collected several points at once.
    int AddPoints(const std::vector<POINT>& dwg);
    void OnModifierKey(bool pressed);
    // Selection by click and by the multiple-selection rectangle (drawing pixels).
    void SelectAt(POINT dwg);
    void ToggleMultiSel(POINT dwg);
    void SelectInRect(const RECT& dwgRect);
    // The doxel under the point within the pick tolerance; a light window picks annotations only.
    CSbvDox* HitTestAt(POINT dwg);
    // The drawer kind of the rubber band: 0 lines, 1 rectangle, 2 oval.
    int GetRubberShape() const;
    // The window skin's cursor slot of the current tool at the point (none: no point); 36
    // changes nothing. SetCursorForTool hands it to the measuring tool.
    int GetCursorSlot(const POINT* at);
    int SetCursorForTool(const POINT* at = nullptr);
    bool GetRBand();
    int GetSnapAlternate() const { return m_snapAlternate; }

    // Accessors.
    CSbvDox* GetEditDox() const { return m_workDox.get(); }
    CSbvDoxTko* GetEditTko() const;
    CSbvDoxAno* GetEditAno() const;
    CSorbelDwg* GetDwg() const;
    const RDoxViewMap* GetViewMap() const;
    RDoxEdHost& GetWindow() const { return m_window; }
    // The editor forgets its measuring tool and hands it over for removal.
    RDoxEdTracker* TakeTracker() { return std::exchange(m_tracker, nullptr); }
    QWidget* GetOwner() const;
    // The doxel of the drawing the working doxel was copied from; none for a new doxel, or when
    // it left the drawing meanwhile.
    CSbvDox* GetSourceDox() const;
    int GetTool() const { return m_tool; }
    int GetTkoSubMode() const { return m_tkoSubMode; }
    void SetTkoSubMode(int mode) { m_tkoSubMode = mode; }
    UINT GetNewTkoCmd() const { return m_newTkoCmd; }
    int IsNewTko() const { return m_newTko; }
    int GetAnchorPt() const { return m_anchorPt; }
    void SetAnchorPt(int index) { m_anchorPt = index; }
    int GetGrabbedPt() const { return m_grabbedPt; }
    void SetGrabbedPt(int index, int inserting);
    int IsInserting() const { return m_inserting; }
    int IsChanged() const { return m_changed; }
    void SetChanged(int flag) { m_changed = flag; }
    int IsBusy() const { return m_busy; }
    int GetKeep() const { return m_keep; }
    void SetKeep(int flag) { m_keep = flag; }
    bool IsDrawingTool() const { return m_tool != ToolSelect && m_tool != ToolMultSel; }
    bool IsFullWindow() const;
    // Idle: the select tool and no working doxel.
    bool IsIdle() const { return m_tool == ToolSelect && !m_workDox; }
    int GetSelFlags() const;
    const std::vector<std::unique_ptr<CSbvDox>>& GetSelCopies() const { return m_selCopies; }

    // Sub-editors and the line crawl. The sub-editor gets commands, their states, presses,
    // releases, the rectangle selection, the Delete key, the context menu and loss of focus
    // first: the editor's own point editor in tool 13, or a shared one (quick takeoff), which
    // ends the point editor first. The line crawl takes the releases while it runs.
    CSbvDoxEdMgr* GetSubEd() const { return m_subEd; }
    CSbvPtEditMgr* GetPtEditor() const { return m_ptEditor.get(); }
    void SetSharedSubEd(CSbvDoxEdMgr* subEd);
    void DrawSubEd(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip);
    // The sub-editor's own menu at the screen point; true when it took the right click.
    bool ShowSubEdMenu(POINT screen);
    void OnKillFocus(QWidget* gainer);
    CSbvLineCrawl* GetLineCrawl() const { return m_crawl.get(); }
    RDoxEdTracker* GetTracker() const { return m_tracker; }

    // Settings, read again when the settings store moved.
    void ReloadSettings();
    // Drawing pixels.
    int GetPickTol();
    int GetSnapTol();
    // The complement of the working measurement's trace colour, or the given colour.
    COLORREF GetRubberColor(COLORREF toolColor);
    const int* GetPolarAngles();
    const QString& GetEditTraceName();
    const QString& GetLastTraceName();
    // The worksheet item to show the working doxel under (command 33076); empty: none.
    const QString& GetWksEntry() const { return m_wksEntry; }

protected:
    // The frame's open-dialog bits (0: none open), and whether Ctrl is held now.
    static int OpenDlgBits();
    static bool CtrlHeld();
    void DropWorkDox();
    void SetSource(CSbvDox* dox);
    // Undo (true) or drop (false) the top action.
    void TakeBackTop(bool undo);
    void TellPanesTop();
    // Commands.
    void NewMeasurement(UINT id);
    void SelectTool();
    void Cancel();
    // Before Cancel throws a new measurement away: asks whether its points may go; false keeps
    // them.
    bool AgreeToDiscard();
    void DeleteCmd();
    bool IsWorkDone() const;
    bool IsReady() const;
    void SaveSelCopies(const CSbvDox& dox);
    void DropPendingMPM();
    // Closing a hint from here tells the hint nothing back.
    void CloseMultiPageHint();
    void ClosePolarHint();
    // The doxel's rows deleted on a stored drawing (a failure's message collected and the
    // doxel kept), then the doxel off the drawing.
    bool DeleteDoxRows(CSbvDox& dox, QStringList& errors);
    void ShowErrors(QStringList errors) const;
    // The doxel of the drawing becomes the working doxel, its copy saved for a cancel.
    void TakeAsWorkDox(CSbvDox& dox);
    bool StoredDwg() const;
    // The doxels a new issue is made of: the multiple selection's, or the complete source
    // doxel of the select tool; empty when neither (or the drawing is not stored).
    QString IssueDoxIds() const;
    void ShowStoreError(const QString& error) const;
    // A doxel of the drawing waiting for the server: a new one to add, or a changed one to rewrite.
    struct RKeptDox {
        RDoxRef ref;
        bool added = false;
    };
    // The drawing's doxel joins the kept ones (once) and the user is told.
    void KeepUnstored(CSbvDox& dox, bool added);
    const RKeptDox* FindKept(const CSbvDox& dox) const;
    void DropKept(const CSbvDox& dox);
    bool StoreKeptDox(CSbvDox& dox, bool added, QString& error);
    // Input steps.
    void DoAction(std::unique_ptr<CSbvDoxAct> action);
    bool AddTkoPoint(POINT p, bool uncounted);
    void AddAnoPoint(POINT p);
    void CompleteAno();
    void AddStrokePoint(POINT p);
    // A press on the trace legend's box starts its drag, whose release moves it.
    bool StartLegendDrag(POINT dwg);
    // The drag data of the drawing's selection; none when no selected doxel is stored.
    std::unique_ptr<QMimeData> MakeSelectionDrag(POINT press) const;
    // Drags the data out of the window from the press; done runs with whether something took
    // the drop.
    void DragOutFrom(std::unique_ptr<QMimeData> data, POINT press, std::function<void(bool)> done);
    bool GrabTkoPoint(POINT p);
    bool GrabAnoPoint(POINT p);
    void ArmMove(POINT p);
    void EditPtRelease(POINT p, bool uncounted);
    void AddRubberPt(CSbvSnapDrawPts& drawer, int number, bool dotted) const;
    // Window pixels to drawing pixels, halves up.
    int WndToDwgLen(int pixels) const;
    // Command SelectAll: the doxels the drawing marked (the filter panel's matches) become the
    // multiple selection.
    void SelectMarked();
    // Command PnlValue: the kept panel value goes to the working measurement's extension.
    void ApplyPnlValue();
    // The extension commands (SbvDoxEdExt.cpp): EditExt and ExtFirst to ExtLast go to the
    // working measurement's instance; EditExt without one edits the selected measurements'
    // extensions together. False for another command.
    bool GetExtCmdState(UINT id, bool& enable);
    // point: the measurement's point under the menu click, or -1.
    bool OnExtCmd(UINT id, int point = -1);
    void EditExtMulti();
    // The instance's own context-menu rows, or the multiple edit with a multiple selection.
    void AddExtMenuItems(QMenu& menu);
    // The working measurement or a selected one.
    bool HasTkoToEdit() const;
    // Command 32824 has a doxel to give the current worksheet item.
    bool CanAssignSel();
    // Sub-editor and crawl commands (SbvDoxEdSubEd.cpp).
    void EditPoints(UINT id);
    void EndPtEditor();
    void StartCrawl(bool closed);
    void OneLineTool();
    // Moving, descriptions, traces, the crosshair, not-to-scale lengths and the favourite
    // repeat (SbvDoxEdEdit.cpp): false for another command.
    bool GetEditCmdState(UINT id, bool& enable, bool& check);
    bool OnEditCmd(UINT id);
    // Context menu pieces: a row with its command's state, the submenus of point groups and
    // generated dimensions, and the one-point-lines row (the measurement it names, or none).
    void AddMenuItem(QMenu& menu, UINT id, const QString& text);
    void AddAdvancedMenu(QMenu& menu, int number);
    void AddDimGenMenu(QMenu& menu, int segment);
    const CSbvDoxTko* Add1PtLinesMenu(QMenu& menu, POINT dwg);
    // The choice of the menu: the editor's own rows, else the command with the point under
    // the click.
    struct RMenuState;
    void BuildMenu(QMenu& menu, RMenuState& state);
    // A submenu per worksheet item the working doxel is assigned to.
    void AddItemAsnMenu(QMenu& menu, RMenuState& state);
    void RunMenuChoice(int id, const RMenuState& state);
    // Copies a quantity of the working measurement, as text and its quantity record.
    void CopyQtyToClip(int row, const RMenuState& state);
    // Annotation commands (SbvDoxEdAno.cpp): false for another command.
    bool GetAnoCmdState(UINT id, bool& enable, bool& check);
    bool OnAnoCmd(UINT id, bool fromMenu);
    void NewAnnotation(UINT id);
    // The working annotation, else (cap not 0) the first selected annotation with the
    // capability; none without one.
    CSbvDoxAno* FindAnoToEdit(int cap) const;
    // The command's property may change: a working annotation (with the capability when one is
    // given), else selected doxels.
    bool HasAnoTarget(int cap) const;
    void ChangeAnoColor(int which, bool fromMenu);
    void ChangeAnoFont();
    void ToggleAnoFontSz();
    void ChangeAnoLineThk();
    void ChangeAnoLayer();
    void ChangeAnoArrows();
    void ChangeAnoTrans();
    // The next annotation of the working annotation's kind starts with the value.
    void WriteAnoDefault(QLatin1String pattern, const std::function<void(CSbvPrefs&, const QString&)>& write);
    RDoxDescVals DescValsOf(const CSbvDoxAno& ano) const;
    // The description dialog over the working annotation, and what its answer changes: the
    // defaults of the kind and the description action.
    void EditAnoDesc(const CSbvDoxAno& ano);
    // The name of a new pattern-search area, asked before its first point; false when the user
    // cancelled (the area is dropped).
    bool SearchAreaDesc();
    void ApplyAnoDesc(const CSbvDoxAno& ano, const RDoxDescVals& vals);
    // The text tool's point: the first one asks for the text.
    void AddTextPoint(POINT p);
    // The link tool's point: the first one lets the user choose the link's target.
    void AddLinkPoint(POINT p);

    RDoxEdHost& m_window;
    QWidget* m_anoBar = nullptr;  // not owned
    RDoxEdTracker* m_tracker = nullptr;  // the window's
    int m_anchorPt = 0;
    int m_grabbedPt = -1;
    int m_tool = ToolSelect;
    int m_tkoSubMode = ToolAddPts;
    UINT m_newTkoCmd = RDoxEdCmd::NewTko;
    // The settings ReloadSettings reads (defaults and values) were read from this state.
    CRPrefsStamp m_prefsGen;
    int m_pickSense = 0;
    int m_snapSense = 0;
    int m_snapMode = 1;
    int m_repeatCmd = 0;
    int m_disconnected = 0;
    int m_newTko = 0;
    int m_menuOpen = 0;
    // The worksheet item the menu's "Show in Quantity Worksheet" chose last.
    QString m_wksEntry;
    int m_copyOnDrop = 0;
    int m_busy = 0;
    int m_changed = 0;
    int m_inserting = 0;
    int m_keep = 0;
    int m_legendDrag = 0;
    int m_moveArmed = 0;
    int m_newTkoGuard = 0;
    int m_polarCntOff = 0;
    int m_rband = 0;
    int m_rbandCnt = 0;
    int m_rbandTrace = 0;
    int m_polarAngles[5] = {};
    int m_repeatRunning = 0;
    int m_snapAlternate = 0;
    int m_snapOn = 0;
    POINT m_press{};
    QString m_editTrace;
    QString m_lastTrace;
    QString m_itemEntry;
    // The doxel the working doxel was copied from: one deleted meanwhile is not found.
    RDoxRef m_source;
    std::vector<std::unique_ptr<CSbvDox>> m_selCopies;
    std::vector<RKeptDox> m_kept;
    std::unique_ptr<CSbvDox> m_workDox;
    std::vector<std::unique_ptr<CSbvDoxAct>> m_undo;
    CSbvMeasEdit* m_pendingMeasEdit = nullptr;  // the top action's, not owned
    CSbvDoxActTkoMPM* m_pendingMPM = nullptr;  // on the undo stack, not owned
    QPointer<CDlgHintTool> m_mpHint;
    QPointer<CDlgHintTool> m_polarHint;
    // The sub-editor: the own point editor, or a shared one that is not owned.
    CSbvDoxEdMgr* m_subEd = nullptr;
    std::unique_ptr<CSbvPtEditMgr> m_ptEditor;
    std::unique_ptr<CSbvLineCrawl> m_crawl;
    // The favourite an annotation repeats from (command RepeatFav).
    std::unique_ptr<CSbvFav> m_favCopy;
    int m_favKeepLink = 0;
    // The control-panel value waiting for command PnlValue.
    QString m_pnlName;
    QString m_pnlText;
    std::unique_ptr<CRVar> m_pnlValue;
};
