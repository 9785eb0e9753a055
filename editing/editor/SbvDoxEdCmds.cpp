// The editor's commands (RDoxEdCmd) with their enable and check rules, the Delete key and
// the snap state the measuring tool reads.
#include "editing/editor/SbvDoxEd.h"
#include "editing/actions/ActTkoProps.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActTkoArc.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "drawing/hints/DlgHintTools.h"
#include "editing/editor/DoxEdMgr.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/SbvDoxAct.h"
#include "editing/snap/SnapMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QGuiApplication>

namespace {

// Asks for the keys held now, not those of the last event, which can be out of date when a command
// arrives late. DeleteCmd takes Shift as leave to skip its question.
bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// Holds a flag for the length of a command and refuses re-entry.
class RGuard {
public:
    // Sets the flag without testing it: the caller has to check the flag before it makes the
    // guard, as NewMeasurement does.
    explicit RGuard(int& flag) : m_flag(flag) { m_flag = 1; }
    // Runs on every way out of the scope. It sets 0 and not the earlier value, so a nested guard
    // on the same flag would release it too early.
    ~RGuard() { m_flag = 0; }
    RGuard(const RGuard&) = delete;
    RGuard& operator=(const RGuard&) = delete;

private:
    int& m_flag;
};

}  // namespace

// NewAnnotation uses it to arm repeated drawing, GetSnapKind to turn the snap setting round while
// the key is held.
bool CSbvDoxEd::CtrlHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

// Without the hook it returns 0, the same as with no dialog open.
int CSbvDoxEd::OpenDlgBits()
{
    const auto& bits = GetDoxEdHooks().openDlgBits;
    return bits ? bits() : 0;
}

// An empty doxel counts as done, because leaving it loses no points.
bool CSbvDoxEd::IsWorkDone() const { return !m_workDox || m_workDox->IsEmpty() || m_workDox->IsComplete(); }

// A waiting crawl holds the frame's open-dialog bit; a window without the frame knows it here.
bool CSbvDoxEd::IsReady() const { return OpenDlgBits() == 0 && !m_pendingMPM && !m_crawl; }

// The range check comes first, then the sub-editor, the annotation, edit and extended commands are
// asked in turn; the first that knows the ID decides, and the switch gets the rest. OnCmd asks in
// the same order, so the two have to be kept in step. The return value is the check state, while
// enable comes back through its reference.
int CSbvDoxEd::GetCmdState(UINT id, bool& enable, bool& check)
{
    enable = false;
    check = false;
    if (id < RDoxEdCmd::First || id > RDoxEdCmd::Last)
        return 0;
    if (m_subEd && m_subEd->GetCmdState(id, enable, check))
        return check ? 1 : 0;
    if (GetAnoCmdState(id, enable, check) || GetEditCmdState(id, enable, check) || GetExtCmdState(id, enable))
        return check ? 1 : 0;
    CSorbelDwg* dwg = GetDwg();
    const bool drawing = dwg != nullptr;
    const bool ready = IsReady();
    const bool selecting = m_tool == ToolSelect || m_tool == ToolMultSel;
    const CSbvDoxTko* tko = GetEditTko();
    // The points of the last item only, and 0 without a measurement. Earlier items do not help to
    // reach the 3 points that crawl and arc need.
    const int lastGroupPts = tko ? tko->GetLastItemPtCount() : 0;
    switch (id) {
    case RDoxEdCmd::Undo:
    case RDoxEdCmd::Cancel:
        // While a crawl waits, Undo and Cancel act on it, as its hint's buttons do: without the
        // hint nothing else could end it.
        enable = m_crawl || !m_undo.empty() || (id == RDoxEdCmd::Cancel && (OpenDlgBits() & (8 | 16)));
        break;
    case RDoxEdCmd::NewTko:
    case RDoxEdCmd::NewArea:
    case RDoxEdCmd::NewCount:
    case RDoxEdCmd::NewLength:
    case RDoxEdCmd::NewPerimeter:
        // The new measurement is what takes a pending continuation.
        enable = drawing && OpenDlgBits() == 0;
        check = m_tool == ToolNewTko && m_newTkoCmd == id;
        break;
    case RDoxEdCmd::AddPts:
        // While a selection tool is active, a measurement takes more points only if it has a
        // source doxel.
        enable = drawing && tko && m_tool != ToolNewTko && ready && !(selecting && !GetSourceDox());
        check = m_tool == ToolAddPts;
        break;
    case RDoxEdCmd::EditPts:
    case RDoxEdCmd::EditPtsRegular:
    case RDoxEdCmd::EditPtsAdvanced:
        // An annotation being edited needs nothing but the drawing. A measurement must also have
        // at least one point, and no dialog, crawl or continuation may be waiting.
        if (GetEditAno())
            enable = drawing;
        else
            enable = drawing && tko && m_tool != ToolNewTko && ready && (!selecting || GetSourceDox()) &&
                     tko->GetPtCount() > 0;
        check = m_tool == ToolEditPts;
        break;
    case RDoxEdCmd::Crawl:
    case RDoxEdCmd::CrawlAndBack:
        enable = drawing && ready && lastGroupPts >= 3;
        break;
    case RDoxEdCmd::OnePtLines:
        enable = drawing && ready && lastGroupPts > 0;
        check = m_tool == Tool1PtLines;
        break;
    case RDoxEdCmd::AddDisconnectedPt:
        if (drawing && ready) {
            // With the selection tool a source doxel is needed as well as a point to go on from.
            // Under tools not named here the command is enabled only while it is the active one
            // itself.
            if (m_tool == ToolSelect)
                enable = tko && GetSourceDox() && lastGroupPts > 0;
            else if (m_tool == ToolAddPts || m_tool == ToolEditPts)
                enable = tko && lastGroupPts > 0;
            else
                enable = m_tool == ToolDisconnect;
        }
        check = m_tool == ToolDisconnect;
        break;
    case RDoxEdCmd::Select:
        enable = drawing && ready && IsWorkDone();
        check = m_tool == ToolSelect;
        break;
    case RDoxEdCmd::Delete:
        enable = drawing && (GetSourceDox() || (dwg && !dwg->GetSelection().empty()));
        break;
    case RDoxEdCmd::HiddenLayerNotice:
        enable = true;
        break;
    case RDoxEdCmd::Add2PtLines:
        enable = drawing && ready;
        // The remembered sub-mode counts too, because OnCmd can set it while ToolNewTko stays the
        // tool; without it the button would not show the choice.
        check = m_tool == Tool2PtLines || m_tkoSubMode == Tool2PtLines;
        break;
    case RDoxEdCmd::Add2PtRects:
        enable = drawing && ready;
        check = m_tool == Tool2PtRects || m_tkoSubMode == Tool2PtRects;
        break;
    case RDoxEdCmd::CreateArc:
        enable = drawing && ready && lastGroupPts >= 3;
        break;
    case RDoxEdCmd::ContinueOnDwg:
        enable = IsFullWindow() && tko && !tko->IsEmpty() && tko->IsComplete() && StoredDwg() && OpenDlgBits() == 0;
        break;
    case RDoxEdCmd::MultSel:
    case RDoxEdCmd::SelectAll:
        enable = drawing && ready && IsWorkDone();
        check = m_tool == ToolMultSel;
        break;
    // These IDs have no action in OnCmd's switch, so enable stays false as set at the top.
    case RDoxEdCmd::NoCmdA:
    case RDoxEdCmd::NoCmdB:
    case RDoxEdCmd::PtUncounted:
    case RDoxEdCmd::NoCmdC:
        break;
    case RDoxEdCmd::AssignSel:
        enable = CanAssignSel();
        break;
    case RDoxEdCmd::ShowInMeasList:
        enable = tko && !tko->GetID().isEmpty();
        break;
    case RDoxEdCmd::PolarMode:
        // Bits 8 and 16 are those under which Cancel is offered to the pattern search. They do not
        // block this switch, other dialogs do: bits 24 leave 0 and enable it, bits 25 leave 1 and
        // disable it.
        enable = (OpenDlgBits() & ~(8 | 16)) == 0;
        check = m_snapOn != 0;
        break;
    case RDoxEdCmd::PolarAngles:
        enable = true;
        check = m_snapMode == 1;
        break;
    case RDoxEdCmd::SnapLineSeg:
    case RDoxEdCmd::SnapPolyline:
    case RDoxEdCmd::SnapPtLine:
        // SetPolarMode keeps the same rule and falls back to mode 1 on a drawing without vector
        // paths.
        enable = dwg && dwg->HasVectorPaths();
        check = m_snapMode == SnapModeForCmd(int(id));
        break;
    default:
        // An ID in the range without a case of its own is enabled, so a new command with a
        // condition needs a case here.
        enable = true;
        break;
    }
    return check ? 1 : 0;
}

// Returns 1 for every ID in the range, even one that no case handles. GetCmdState is not asked, so
// a command can arrive while its button is disabled, and handlers repeat the checks they depend
// on.
int CSbvDoxEd::OnCmd(UINT id, int arg, bool fromMenu)
{
    if (id < RDoxEdCmd::First || id > RDoxEdCmd::Last)
        return 0;
    if (m_subEd && m_subEd->OnCommand(id))
        return 1;
    // arg gets through only when the command came from a menu; otherwise OnExtCmd receives -1.
    if (OnAnoCmd(id, fromMenu) || OnEditCmd(id) || OnExtCmd(id, fromMenu ? arg : -1)) {
        SetCursorForTool();
        return 1;
    }
    switch (id) {
    case RDoxEdCmd::AssignSel:
        if (CanAssignSel()) {
            Commit(false, false, false, 0);
            DoAction(std::make_unique<CSbvDoxActAsnItem>(this));
            m_window.PostCommand(RDoxEdCmd::Select);
        }
        break;
    case RDoxEdCmd::Undo:
        if (m_crawl)
            m_crawl->UndoPoint();
        else
            Undo();
        break;
    case RDoxEdCmd::Cancel:
        // The crawl comes before the measurement: this Cancel ends the crawl alone and keeps the
        // points, and a second one reaches the measurement. Resetting m_crawl is what lets IsReady
        // become true again.
        if (m_crawl) {
            m_crawl->Cancel();
            m_crawl.reset();
        } else if ((OpenDlgBits() & (8 | 16)) && GetDoxEdHooks().psrchCancel && GetDoxEdHooks().psrchCancel()) {
            // The pattern search's pick or review ended.
        } else if (AgreeToDiscard()) {
            Cancel();
        }
        break;
    case RDoxEdCmd::NewTko:
    case RDoxEdCmd::NewArea:
    case RDoxEdCmd::NewCount:
    case RDoxEdCmd::NewLength:
    case RDoxEdCmd::NewPerimeter:
        NewMeasurement(id);
        break;
    case RDoxEdCmd::AddPts:
        if (GetEditTko()) {
            SetTool(ToolAddPts, id);
            // Also forgets a two-point sub-mode, whose button would otherwise stay checked.
            m_tkoSubMode = ToolAddPts;
            ShowRubberFromLast(0);
        }
        break;
    case RDoxEdCmd::EditPts:
    case RDoxEdCmd::EditPtsRegular:
    case RDoxEdCmd::EditPtsAdvanced:
        EditPoints(id);
        break;
    case RDoxEdCmd::Crawl:
    case RDoxEdCmd::CrawlAndBack:
        StartCrawl(id == RDoxEdCmd::CrawlAndBack);
        break;
    case RDoxEdCmd::CrawlCancel:
    case RDoxEdCmd::CrawlUndoPt:
        // The hint's buttons go the same way as the ordinary Cancel and Undo. Without a crawl they
        // must do nothing, or a late click would cancel or undo the measurement itself.
        if (m_crawl)
            OnCmd(id == RDoxEdCmd::CrawlCancel ? RDoxEdCmd::Cancel : RDoxEdCmd::Undo, -1, false);
        break;
    case RDoxEdCmd::OnePtLines:
        OneLineTool();
        break;
    case RDoxEdCmd::AddDisconnectedPt:
        if (GetEditTko()) {
            SetTool(ToolDisconnect, id);
            ShowRubberFromLast(1);
        } else {
            // Without a measurement there is nothing to disconnect from yet, so the command flips
            // a flag and leaves the tool alone.
            m_disconnected = !m_disconnected;
        }
        break;
    case RDoxEdCmd::Select:
        SelectTool();
        break;
    case RDoxEdCmd::Delete:
        DeleteCmd();
        break;
    case RDoxEdCmd::HiddenLayerNotice:
        RMessageBox(QStringLiteral("The measurement/annotation you've been working on belongs to a hidden layer.\n\n"
                                   "It will disappear when it is de-selected"),
                    MB_OK | MB_ICONINFORMATION, {}, GetOwner());
        break;
    case RDoxEdCmd::Add2PtLines:
    case RDoxEdCmd::Add2PtRects: {
        const int mode = id == RDoxEdCmd::Add2PtLines ? Tool2PtLines : Tool2PtRects;
        // Choosing the same mode twice goes back to plain points. The tool then follows: the
        // active mode returns to ToolAddPts, another point tool switches over directly, ToolNewTko
        // only keeps the sub-mode for later, and any other tool leads to a new measurement.
        m_tkoSubMode = m_tkoSubMode == mode ? ToolAddPts : mode;
        if (m_tool == mode)
            SetTool(ToolAddPts, id);
        else if (m_tool == ToolAddPts || m_tool == Tool2PtLines || m_tool == Tool2PtRects || m_tool == Tool1PtLines)
            SetTool(mode, id);
        else if (m_tool != ToolNewTko)
            m_window.PostCommand(RDoxEdCmd::NewTko);
        break;
    }
    case RDoxEdCmd::CreateArc: {
        auto arc = std::make_unique<CSbvDoxActTkoCircle>(this);
        QString message;
        // Prepare can refuse, so the action is done by hand and handed to PushAction only after
        // Do. A refusal without a message is silent.
        if (arc->Prepare(message)) {
            arc->Do();
            PushAction(std::move(arc));
        } else if (!message.isEmpty()) {
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
        }
        break;
    }
    case RDoxEdCmd::PnlValue:
        ApplyPnlValue();
        break;
    case RDoxEdCmd::MeasEdit:
        ApplyMeasEdit();
        break;
    case RDoxEdCmd::ContinueOnDwg:
        ContinueOnAnotherDwg();
        break;
    case RDoxEdCmd::MultSel:
        if (Commit(true, true, false, 1))
            Reset(true, ToolMultSel);
        break;
    case RDoxEdCmd::SelectAll:
        SelectMarked();
        break;
    case RDoxEdCmd::PolarMode:
        SetPolar(!m_snapOn, true);
        break;
    case RDoxEdCmd::PolarAngles:
        // Changes the mode and passes the present on or off state through unchanged.
        SetPolarMode(m_snapOn != 0, 1, false);
        break;
    case RDoxEdCmd::SnapAlternate:
        m_snapAlternate = !m_snapAlternate;
        // The tracker holds a state of its own, so a running one has to be told at once.
        if (m_tracker)
            m_tracker->SetSnapAlternate(m_snapAlternate);
        break;
    default:
        break;
    }
    SetCursorForTool();
    return 1;
}

// Commits the old work, makes sure of a page scale, starts the tool and at the end may post a
// command for choosing the trace. A refusal in the first two steps returns before a new
// measurement is made.
void CSbvDoxEd::NewMeasurement(UINT id)
{
    // The questions below run their own event loops, in which the same command can arrive again.
    // The flag turns that second call into nothing.
    if (m_newTkoGuard)
        return;
    RGuard guard(m_newTkoGuard);
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !Commit(true, true, false, 1) || !CheckPageScale(RDoxEdCmd::NewTko))
        return;
    auto tko = std::make_unique<CSbvDoxTko>(dwg);
    // A pending continuation makes the new measurement the next page of its group.
    const bool continued = m_pendingMPM && m_pendingMPM->PrepareNext(*tko);
    // Lets GetCmdState check the one of the five commands that started the tool, since they share
    // ToolNewTko.
    m_newTkoCmd = id;
    StartTool(ToolNewTko, std::move(tko), true);
    ShowRubberFromLast(0);
    UpdatePanes();
    // Dropped whether or not it took the measurement; while it is set, IsReady stays false and
    // most editing commands with it.
    m_pendingMPM = nullptr;
    m_keep = 0;
    if (continued)
        return;
    CSbvPrefs* prefs = GetAppPrefs();
    int traceLst = 0;
    int traceEasy = 0;
    if (prefs) {
        prefs->ReadBool(RPref::Takeoff_TraceLst, traceLst);
        // For the plain NewTko command traceEasy stays 0, so only the list can follow. With both
        // settings on the easy trace wins, and automatic assignment suppresses both.
        if (id != RDoxEdCmd::NewTko)
            prefs->ReadBool(RPref::Takeoff_TraceEasy, traceEasy);
    }
    const auto& autoAssign = GetDoxEdHooks().isAutoAssign;
    const bool assigning = autoAssign && autoAssign(false);
    if (traceEasy && !assigning)
        m_window.PostCommand(RDoxEdCmd::EasyTrace);
    else if (traceLst && !assigning)
        m_window.PostCommand(RDoxEdCmd::SelectStdTrace);
}

void CSbvDoxEd::SelectTool()
{
    if (!Commit(true, true, false, 1))
        return;
    if (const auto& clear = GetDoxEdHooks().clearAutoAssign)
        clear();
    // Has to happen while the edit doxel is still there; once it is dropped, its place on the
    // screen is no longer known.
    InvalidateEditDox();
    CSorbelDwg* dwg = GetDwg();
    // A working doxel without a source is a new one. The drawing lets go of it before it is
    // dropped, so that it does not keep a pointer to a doxel that is gone.
    if (m_workDox && !GetSourceDox()) {
        if (dwg)
            dwg->SetEditDox(nullptr, nullptr);
        DropWorkDox();
    }
    ClearUndo();
    if (dwg && !dwg->GetSelection().empty()) {
        dwg->ClearSelection();
        m_window.InvalidateAll();
    }
    ClearFeedback();
    SetTool(ToolSelect, RDoxEdCmd::Select);
    m_tkoSubMode = ToolAddPts;
    UpdatePanes();
}

// True means go on. A question comes only for a measurement without an own ID that has points;
// annotations and the multiple selection pass without one.
bool CSbvDoxEd::AgreeToDiscard()
{
    // A stored measurement only loses the changes of this edit; a new one loses every point.
    const CSbvDoxTko* tko = m_tool == ToolMultSel ? nullptr : GetEditTko();
    if (!tko || !tko->GetOwnID().isEmpty() || tko->GetPtCount() == 0)
        return true;
    const QString text = QStringLiteral("Discard the %1 point(s) of this new %2?")
                             .arg(tko->GetPtCount())
                             .arg(tko->GetKindName(false));
    return RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) == IDYES;
}

void CSbvDoxEd::Cancel()
{
    if (const auto& clear = GetDoxEdHooks().clearAutoAssign)
        clear();
    if (const auto& hook = GetDoxEdHooks().panesMeasEdit)
        hook(nullptr);
    EndMultiPageContinuation(true);
    m_keep = 0;
    // Newest first: the multiple selection takes each change back, a working doxel is thrown
    // away, so only the actions that wrote to the database undo.
    while (!m_undo.empty()) {
        // Taken off the list before it runs, so the list no longer holds the action while it
        // works.
        std::unique_ptr<CSbvDoxAct> top = std::move(m_undo.back());
        m_undo.pop_back();
        if (m_tool == ToolMultSel)
            top->Undo();
        else if (m_workDox)
            top->Revert();
    }
    // The multiple selection keeps its tool after Cancel; in every other case the editor ends in
    // ToolSelect.
    if (m_tool == ToolMultSel) {
        m_window.InvalidateAll();
        UpdatePanes();
    } else {
        // An own ID marks a stored doxel, which has an earlier state to return to; a new one has
        // none.
        if (m_workDox && !m_workDox->GetOwnID().isEmpty())
            RevertSelection();
        if (m_workDox)
            m_selCopies.clear();
        Reset(true, ToolSelect);
    }
    RefreshLegend();
    ClearFeedback();
}

// A working doxel with a source is deleted alone, and the selection is looked at only when there
// is none. Holding Shift skips the question on either path.
void CSbvDoxEd::DeleteCmd()
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    if (m_workDox && GetSourceDox()) {
        // A multi-page measurement is not asked about here but goes straight to DeleteWorkDox.
        if (!ShiftHeld() && !m_workDox->IsMultiPage()) {
            const QString text = QStringLiteral("Are you sure you want to delete this %1?").arg(m_workDox->GetKindName(false));
            if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) != IDYES)
                return;
        }
        InvalidateEditDox();
        // The hook is told of the start and the end of the deletion. The result is kept and tested
        // only after the closing call, so that the bracket is closed after a failure too.
        const auto& bracket = GetDoxEdHooks().userDelete;
        if (bracket)
            bracket(true);
        const bool deleted = DeleteWorkDox(true);
        if (bracket)
            bracket(false);
        if (!deleted)
            return;
        Reset(false, ToolSelect);
        RefreshLegend();
        return;
    }
    if (dwg->GetSelection().empty())
        return;
    int others = 0;
    int annotations = 0;
    int multiPage = 0;
    dwg->CountSelection(&others, &annotations, &multiPage, nullptr);
    if (!ShiftHeld()) {
        // The first count includes the multi-page measurements, so they are taken off: 7
        // measurements with 2 multi-page ones show as 5, and the 2 are named in the added note.
        QString text = QString::asprintf("Are you sure you want to delete the \nselected %d measurement(s) and %d "
                                         "annotation(s)?",
                                         others - multiPage, annotations);
        if (multiPage)
            text += QString::asprintf("\n\nSelection includes %d multi-page\nmeasurement(s) that will NOT be deleted",
                                      multiPage);
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) != IDYES)
            return;
    }
    const auto& bracket = GetDoxEdHooks().userDelete;
    if (bracket)
        bracket(true);
    DeleteSelected();
    if (bracket)
        bracket(false);
    Reset(false, -1);
    m_window.InvalidateAll();
    UpdatePanes();
}

// True means that the key was used. The sub-editor comes first, then the working doxel, then a
// multiple selection.
bool CSbvDoxEd::OnDeleteKey()
{
    if (m_subEd && m_subEd->DeleteSelection())
        return true;
    CSorbelDwg* dwg = GetDwg();
    if (m_workDox) {
        // A new doxel has no stored form to delete, so the key cancels it, with the question from
        // AgreeToDiscard before points are lost.
        OnCmd(GetSourceDox() ? RDoxEdCmd::Delete : RDoxEdCmd::Cancel, -1, false);
        return true;
    }
    if (m_tool == ToolMultSel && dwg && !dwg->GetSelection().empty()) {
        OnCmd(RDoxEdCmd::Delete, -1, false);
        return true;
    }
    return false;
}

// Snap state.

void CSbvDoxEd::SetPolar(bool on, bool showHint)
{
    m_snapOn = on ? 1 : 0;
    CSorbelDwg* dwg = GetDwg();
    // Written on every call, also when the switch did not change: SetPolarMode sets m_snapMode
    // first and relies on this line to store it.
    WriteSnapState(dwg ? dwg->GetID() : QString(), on, m_snapMode);
    if (!on) {
        ClosePolarHint();
        return;
    }
    if (!showHint || m_polarHint || !CDlgHintPolar::IsOn())
        return;
    RToolHintOwner owner;
    // The editor holds the hint by a raw pointer, and forget is the hint's way to have it cleared.
    // Both lambdas capture this, so the hint must not call them after the editor is gone.
    owner.forget = [this] { ForgetPolarHint(); };
    owner.post = [this](UINT command) { m_window.PostCommand(int(command)); };
    auto* hint = new CDlgHintPolar(std::move(owner), m_window.GetOwner());
    m_polarHint = hint;
    hint->Open();
}

void CSbvDoxEd::SetPolarMode(bool on, int mode, bool showHint)
{
    CSorbelDwg* dwg = GetDwg();
    // Modes other than 1 work on vector paths. Asking for mode 3 on a drawing without them ends in
    // mode 1, switched off, and that is also what gets stored.
    if (mode != 1 && !(dwg && dwg->HasVectorPaths())) {
        mode = 1;
        on = false;
    }
    m_snapMode = mode;
    SetPolar(on, showHint);
}

// Returns the mode to snap with now, 1 to 4, or 0 for none. The tool decides which modes are
// allowed, and the chosen mode counts only if it is among them.
int CSbvDoxEd::GetSnapKind() const
{
    // Ctrl turns the setting round while it is held: on becomes off, and off becomes on.
    const bool on = (m_snapOn != 0) != CtrlHeld();
    if (!on || m_legendDrag || m_crawl)
        return 0;
    // Bits of the modes a tool allows: 1 polar, 2 point or line, 4 and 8 the path modes.
    // The point editor snaps by angle or to a point or line, quick takeoff not at all.
    if (m_subEd)
        return m_subEd->GetKind() == CSbvDoxEdMgr::KindPtEdit && (m_snapMode == 1 || m_snapMode == 2) ? m_snapMode : 0;
    int allowed = 0;
    switch (m_tool) {
    case ToolAnoHLnk:
    case ToolAnoOval:
    case ToolAnoRect:
    case ToolAnoText:
    case Tool2PtRects:
    case ToolPSrchRect:
    case Tool1PtLines:
        allowed = 2;
        break;
    case ToolAnoScrb:
    case ToolMove:
    case ToolSearchArea:
    case ToolSelect:
    case ToolMultSel:
        allowed = 0;
        break;
    case ToolNewTko:
        allowed = 15;
        break;
    case ToolAddPts:
    case ToolDisconnect:
        if (const CSbvDoxAno* ano = GetEditAno()) {
            const int kind = ano->GetAnoVals().KindCode;
            // Kind 5 gets no snap, the five kinds listed first get mode 2 alone, and the remaining
            // ones modes 1 and 2.
            allowed = kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 8 ? 2 : kind == 5 ? 0 : 3;
        } else {
            allowed = 15;
        }
        break;
    default:
        allowed = 3;
        break;
    }
    // Mode 3 tests 1 << 2, which is 4: an allowed value of 15 has that bit, 3 does not and gives
    // 0. The range test comes first and keeps the shift between 0 and 3.
    return m_snapMode >= 1 && m_snapMode <= 4 && (allowed & (1 << (m_snapMode - 1))) ? m_snapMode : 0;
}

// Goes by the stored setting and the tool; Ctrl plays no part here, unlike in GetSnapKind.
bool CSbvDoxEd::IsPolarActive()
{
    if (!m_snapOn)
        return false;
    switch (m_tool) {
    case ToolAnoOval:
    case ToolAnoRect:
    case ToolAnoScrb:
    case ToolDisconnect:
    case Tool2PtRects:
    case ToolPSrchRect:
        return false;
    default:
        break;
    }
    if (m_snapMode == 1) {
        // Comes before m_polarCntOff is read, so that a changed setting counts at once.
        ReloadSettings();
        const CSbvDoxTko* tko = GetEditTko();
        if (m_polarCntOff) {
            if (!tko)
                return true;
            const CRTrace* trace = tko->GetTrace();
            if (trace && trace->GetKind() == CRTrace::Count)
                return false;
        }
        // A line is full at 2 points. The next point begins another line and has no start from
        // which an angle could be taken.
        if (tko && m_tool == Tool2PtLines && tko->GetLastItemPtCount() >= 2)
            return false;
    }
    return true;
}

// Enables the command in GetCmdState and is asked again in OnCmd before anything is committed. A
// working doxel decides alone, even if it is not stored yet and the selection would qualify; in a
// selection one fitting doxel is enough.
bool CSbvDoxEd::CanAssignSel()
{
    const auto& canAssign = GetDoxEdHooks().canAssignTo;
    const CSorbelDwg* dwg = GetDwg();
    if (!canAssign || !dwg)
        return false;
    // The working doxel once stored, else any selected one not yet on the current item.
    if (const CSbvDox* work = GetEditDox())
        return !work->GetOwnID().isEmpty() && canAssign(work->GetOwnID());
    for (const CSbvDox* dox : dwg->GetSelection()) {
        if (!dox->GetOwnID().isEmpty() && canAssign(dox->GetOwnID()))
            return true;
    }
    return false;
}
