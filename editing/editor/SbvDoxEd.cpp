// The document editor's members, lifecycle, tools, undo stack and settings cache.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "drawing/hints/DlgHintTools.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/PtEditMgr.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/actions/MeasEdit.h"
#include "editing/editor/SbvDoxAct.h"
#include "editing/snap/SnapMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/records/Trace.h"

#include <cmath>

// Holds the state of one window's editor: the working doxel, the current tool, the undo stack, the
// point editor and a cache of settings. Reset is the common way back to a known state; it empties
// the stack, drops the working doxel and sets the next tool, and StartTool installs a new doxel
// only after it. Actions arrive already done, and each change of the stack's top tells the panes
// which typed-value edit is current. The tolerance and colour getters refresh the settings cache
// before they answer.
CSbvDoxEd::CSbvDoxEd(RDoxEdHost& window, QWidget* anoBar) : m_window(window), m_anoBar(anoBar)
{
    // The main drawing window starts with the snap state kept for no particular drawing.
    if (m_window.IsFullWindow()) {
        int mode = 1;
        m_snapOn = ReadSnapState(QString(), mode) ? 1 : 0;
        m_snapMode = mode;
    }
}

CSbvDoxEd::~CSbvDoxEd()
{
    // The window is going: the point editor and the crawl go without repainting it. A shared
    // sub-editor stays with the other windows' editors and forgets this one.
    if (m_subEd && m_subEd != m_ptEditor.get())
        m_subEd->ForgetEditor(*this);
    // Cleared before the point editor is destroyed, since it may point to that very object.
    m_subEd = nullptr;
    m_ptEditor.reset();
    m_crawl.reset();
    // While this is set, ClearUndo returns at once and DropWorkDox keeps the selection copies;
    // here both must go.
    m_keep = 0;
    // The hints would tell an editor that is gone.
    CloseMultiPageHint();
    ClosePolarHint();
    ClearUndo();
    DropWorkDox();
}

void CSbvDoxEd::Attach()
{
    m_tracker = m_window.PushTracker(*this);
    Reset(false, ToolSelect);
}

void CSbvDoxEd::Restart()
{
    if (m_subEd)
        m_subEd->OnDwgChanged(*this);
    DropWorkDox();
    if (CSorbelDwg* dwg = GetDwg())
        dwg->SetEditDox(nullptr, nullptr);
    // Set directly, so the SetTool call inside Reset does not see point editing as the tool being
    // left.
    m_tool = ToolSelect;
    // An existing tracker is kept; pushing another would leave the first without a pointer to pop
    // it by.
    if (!m_tracker)
        m_tracker = m_window.PushTracker(*this);
    Reset(false, ToolSelect);
}

bool CSbvDoxEd::EndEdit()
{
    if (!m_workDox)
        return true;
    // An unchanged edit is dropped without a commit. When the commit fails, the working doxel and
    // the undo stack are left for the user to go on with.
    if (m_changed && !Commit(true, false, true, 1))
        return false;
    Reset(true, ToolSelect);
    return true;
}

bool CSbvDoxEd::Close()
{
    if (CSorbelDwg* dwg = GetDwg()) {
        // Nothing is taken down until the commit succeeds, so a false result leaves the editor
        // attached and its tracker in place.
        if (!Commit(true, false, true, 1))
            return false;
        InvalidateEditDox();
        DropWorkDox();
        m_keep = 0;
        ClearUndo();
        dwg->SetEditDox(nullptr, nullptr);
    } else {
        DropWorkDox();
    }
    UpdatePanes();
    if (m_tracker)
        m_window.PopTracker(m_tracker);
    m_tracker = nullptr;
    return true;
}

bool CSbvDoxEd::StartSearchArea()
{
    if (!Commit(true, true, false, 0))
        return false;
    Reset(true, ToolSearchArea);
    return true;
}

bool CSbvDoxEd::EndTool()
{
    // The answer is read from the tool afterwards, so a command that did not lead back to Select
    // gives false.
    if (m_tool != ToolSelect)
        OnCmd(RDoxEdCmd::Select, -1, false);
    return m_tool == ToolSelect;
}

CSbvDoxTko* CSbvDoxEd::GetEditTko() const
{
    return m_workDox && m_workDox->IsTko() ? static_cast<CSbvDoxTko*>(m_workDox.get()) : nullptr;
}

CSbvDoxAno* CSbvDoxEd::GetEditAno() const { return dynamic_cast<CSbvDoxAno*>(m_workDox.get()); }

CSorbelDwg* CSbvDoxEd::GetDwg() const { return m_window.GetDwg(); }

const RDoxViewMap* CSbvDoxEd::GetViewMap() const { return m_window.GetViewMap(); }

QWidget* CSbvDoxEd::GetOwner() const { return m_window.GetOwner(); }

bool CSbvDoxEd::IsFullWindow() const { return m_window.IsFullWindow(); }

CSbvDox* CSbvDoxEd::GetSourceDox() const
{
    // The source is held as a reference and looked up in the drawing on each call, so a caller
    // must expect null when it is no longer found.
    const CSorbelDwg* dwg = GetDwg();
    return dwg ? m_source.Find(*dwg) : nullptr;
}

void CSbvDoxEd::SetSource(CSbvDox* dox)
{
    m_source = dox ? RDoxRef(*dox) : RDoxRef();
}

void CSbvDoxEd::SetGrabbedPt(int index, int inserting)
{
    m_grabbedPt = index;
    m_inserting = inserting;
}

// Undo stack.

void CSbvDoxEd::PushAction(std::unique_ptr<CSbvDoxAct> action)
{
    if (!action)
        return;
    // Fetched before the move, after which the action pointer is null. The edit stays owned by the
    // action on the stack.
    CSbvMeasEdit* edit = action->GetMeasEdit();
    m_undo.push_back(std::move(action));
    if (const auto& pushed = GetDoxEdHooks().actionPushed)
        pushed();
    if (const auto& hook = GetDoxEdHooks().panesMeasEdit)
        hook(edit);
}

void CSbvDoxEd::TellPanesTop()
{
    if (const auto& hook = GetDoxEdHooks().panesMeasEdit)
        hook(m_undo.empty() ? nullptr : m_undo.back()->GetMeasEdit());
}

void CSbvDoxEd::Undo() { TakeBackTop(true); }

void CSbvDoxEd::PopAction() { TakeBackTop(false); }

void CSbvDoxEd::TakeBackTop(bool undo)
{
    m_pendingMPM = nullptr;
    if (m_undo.empty())
        return;
    // The panes let go of the edit first, because it dies with the action taken off below.
    if (const auto& hook = GetDoxEdHooks().panesMeasEdit)
        hook(nullptr);
    InvalidateEditDox();
    // Off the stack first: an Undo that reaches back into the editor sees the stack without it.
    std::unique_ptr<CSbvDoxAct> top = std::move(m_undo.back());
    m_undo.pop_back();
    if (undo)
        top->Undo();
    top.reset();
    // Repainted a second time because the undo may have changed the area the doxel covers; the
    // call above covered the old one.
    InvalidateEditDox();
    if (m_undo.empty())
        return;
    TellPanesTop();
    // Back at a continuation: the page is left again, waiting for the next drawing.
    if (auto* mpm = dynamic_cast<CSbvDoxActTkoMPM*>(m_undo.back().get())) {
        m_pendingMPM = mpm;
        FinishMultiPagePage();
    }
}

void CSbvDoxEd::QueueMeasEdit(CSbvMeasEdit* edit)
{
    // Only a plain pointer waits for the posted command. Its action may be undone before that
    // arrives, which is why ApplyMeasEdit compares it with the top action's edit.
    m_pendingMeasEdit = edit;
    m_window.PostCommand(RDoxEdCmd::MeasEdit);
}

void CSbvDoxEd::ApplyMeasEdit()
{
    CSbvMeasEdit* edit = m_pendingMeasEdit;
    // Cleared before the edit runs, so one queued edit is applied at most once and an Apply that
    // queues another is not overwritten.
    m_pendingMeasEdit = nullptr;
    // The edit belongs to an action: only the top action's edit is still alive and current.
    if (edit && !m_undo.empty() && m_undo.back()->GetMeasEdit() == edit)
        edit->Apply();
}

void CSbvDoxEd::ClearUndo()
{
    if (m_keep)
        return;
    if (const auto& hook = GetDoxEdHooks().panesMeasEdit)
        hook(nullptr);
    m_pendingMPM = nullptr;
    // Popped one by one to destroy the newest action first.
    while (!m_undo.empty())
        m_undo.pop_back();
}

// Tools and the working doxel.

void CSbvDoxEd::DropWorkDox()
{
    // Both work on the working measurement and go with it.
    EndPtEditor();
    m_crawl.reset();
    m_workDox.reset();
    SetSource(nullptr);
    m_changed = 0;
    // With the keep flag set, the selection copies outlive the working doxel, as the undo stack
    // does in ClearUndo.
    if (!m_keep)
        m_selCopies.clear();
}

void CSbvDoxEd::Reset(bool invalidate, int newTool)
{
    // Must come before the drop below: without a working doxel InvalidateEditDox does nothing.
    if (invalidate)
        InvalidateEditDox();
    m_disconnected = 0;
    ClearUndo();
    // The drawing lets go of the working doxel before DropWorkDox frees it.
    if (CSorbelDwg* dwg = GetDwg())
        dwg->SetEditDox(nullptr, nullptr);
    DropWorkDox();
    ClearFeedback();
    if (CSorbelDwg* dwg = GetDwg()) {
        // A negative tool ends the edit but leaves the current tool and the drawing's selection as
        // they are.
        if (newTool < 0) {
            SetCursorForTool();
            UpdatePanes();
            return;
        }
        if (!dwg->GetSelection().empty()) {
            dwg->ClearSelection();
            m_window.InvalidateAll();
        }
    }
    if (newTool >= 0)
        SetTool(newTool, 0);
    SetCursorForTool();
    UpdatePanes();
}

void CSbvDoxEd::SetTool(int tool, UINT command)
{
    if (m_tool == ToolEditPts)
        EndPtEditor();
    m_tool = tool;
    if (tool == ToolSelect) {
        // A running repeat keeps its command through one return to Select. The flag is then used
        // up, so the next return forgets the command.
        if (!m_repeatRunning)
            m_repeatCmd = 0;
        m_repeatRunning = 0;
    } else if (tool != ToolAnoOval && tool != ToolAnoRect && tool != ToolAnoText && tool != ToolAnoDim) {
        m_repeatCmd = 0;
    }
    if (tool != ToolEditPts || !GetEditTko())
        return;
    int advanced = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::EditPt_UseAdvanced, advanced);
    // The advanced command starts the point editor whatever the setting says; the plain command
    // does so only with the setting on.
    if (command == RDoxEdCmd::EditPtsAdvanced || (command == RDoxEdCmd::EditPts && advanced)) {
        if (m_subEd)
            return;
        m_ptEditor = std::make_unique<CSbvPtEditMgr>(*this);
        // A second, non-owning pointer to the same object; m_ptEditor keeps the ownership.
        m_subEd = m_ptEditor.get();
        m_ptEditor->Start();
    }
}

int CSbvDoxEd::StartTool(int tool, std::unique_ptr<CSbvDox> dox, bool withTrace)
{
    // Comes before the doxel is stored, since Reset drops whatever working doxel there is.
    Reset(true, tool);
    m_newTko = tool == ToolNewTko ? 1 : 0;
    if (!dox)
        return 0;
    dox->LoadDefaultProps();
    CSorbelDwg* dwg = GetDwg();
    if (dwg && !dox->GetDwg())
        dox->SetDwg(dwg);
    m_workDox = std::move(dox);
    SetSource(nullptr);
    if (dwg)
        dwg->SetEditDox(m_workDox.get(), nullptr);
    ClearFeedback();
    m_snapAlternate = 0;
    if (m_tracker)
        m_tracker->SetSnapAlternate(0);
    if (withTrace && tool == ToolNewTko && m_workDox->IsTko() && !m_workDox->IsMultiPage()) {
        CRTrace trace;
        PickNewTrace(trace, true);
        m_workDox->SetTrace(trace, nullptr);
    }
    UpdatePanes();
    m_selCopies.clear();
    return 1;
}

// Calls of the edit actions.

void CSbvDoxEd::InvalidateEditDox()
{
    if (m_workDox)
        m_window.InvalidateDox(m_workDox.get(), 0);
}

// The rows follow what the edit changed: a new, changed or deleted measurement.
void CSbvDoxEd::RefreshLegend()
{
    CSorbelDwg* dwg = GetDwg();
    // The legend is rebuilt only in a window that shows it, and the repaint follows only when
    // ResetLgnd returns true.
    if (m_window.ShowsLegend() && dwg && dwg->ResetLgnd())
        m_window.InvalidateAll();
}

void CSbvDoxEd::ClearFeedback()
{
    if (m_tracker)
        m_tracker->ResetTracking();
}

int CSbvDoxEd::GetSelFlags() const
{
    int flags = 0;
    // Flags add up over the working doxel and the selection, so one is set when at least one doxel
    // supports it. An annotation with only the font capability and no trace, next to a measurement
    // with a trace, gives colour, layer, transparency, font and trace.
    auto add = [&flags](const CSbvDox* dox) {
        if (!dox)
            return;
        if (auto* ano = dynamic_cast<const CSbvDoxAno*>(dox)) {
            const int caps = ano->GetAnoVals().Caps;
            flags |= SelColor | SelLayer | SelTrans;
            if (caps & CSbvDoxAno::CapBkColor)
                flags |= SelBkColor;
            if (caps & CSbvDoxAno::CapFont)
                flags |= SelFont;
            if (caps & CSbvDoxAno::CapLineThk)
                flags |= SelLineThk;
            if (caps & CSbvDoxAno::CapArrow)
                flags |= SelArrow;
        }
        if (dox->HasTrace()) {
            flags |= SelTrace;
            if (const CRTrace* trace = dox->GetTrace(); trace && !trace->GetExtID().isEmpty())
                flags |= SelExt;
        }
    };
    add(m_workDox.get());
    if (CSorbelDwg* dwg = GetDwg())
        for (const CSbvDox* dox : dwg->GetSelection())
            add(dox);
    return flags;
}

void CSbvDoxEd::UpdatePanes()
{
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    // Outside a full window the measurement is passed as null, while the annotation and the flags
    // still go out.
    const int flags = GetSelFlags();
    // The measurement first: the annotation's display reads the scale of the current one.
    if (hooks.showWorkDox)
        hooks.showWorkDox(GetEditAno(), IsFullWindow() ? GetEditTko() : nullptr, flags, IsFullWindow());
    if (hooks.showAno)
        hooks.showAno(m_anoBar, GetEditAno(), flags);
}

// Settings cache.

void CSbvDoxEd::ReloadSettings()
{
    CSbvPrefs* prefs = GetAppPrefs();
    // The getters call this every time; it reads the settings again only when the generation has
    // moved.
    if (!m_prefsGen.Moved(prefs))
        return;
    // Defaults first: a replaced settings object (another user's) may lack what the last one had.
    m_polarCntOff = 0;
    m_rband = 0;
    m_rbandCnt = 0;
    m_rbandTrace = 1;
    m_pickSense = 6;
    m_snapSense = 25;
    m_editTrace.clear();
    m_lastTrace.clear();
    prefs->ReadBool(RPref::DwgView_PolarCntOff, m_polarCntOff);
    prefs->ReadBool(RPref::DwgView_RBand, m_rband);
    prefs->ReadBool(RPref::DwgView_RBandCnt, m_rbandCnt);
    prefs->ReadBool(RPref::DwgView_RBandTrace, m_rbandTrace);
    prefs->ReadAngSnap(m_polarAngles);
    prefs->ReadInt(RPref::DwgView_Sensitivity, m_pickSense);
    prefs->ReadInt(RPref::DwgView_SnapSense, m_snapSense);
    prefs->ReadStr(RPref::DwgView_EditTrace, m_editTrace);
    prefs->ReadStr(RPref::TraceLastSelect, m_lastTrace);
}

int CSbvDoxEd::WndToDwgLen(int pixels) const
{
    const RDoxViewMap* view = GetViewMap();
    // A length of 10000 is mapped instead of 1 so that the whole-number result keeps the zoom's
    // fraction. At quarter size it gives 2500, and 6 window pixels become 24 drawing pixels.
    const int wnd = view ? view->ImgToWndDx(10000) : 0;
    // With no view or a zero scale the length is returned unscaled, which also avoids dividing by
    // zero.
    if (wnd <= 0)
        return pixels;
    return int(std::floor(double(pixels) * 10000.0 / double(wnd) + 0.5));
}

int CSbvDoxEd::GetPickTol()
{
    ReloadSettings();
    return WndToDwgLen(m_pickSense);
}

int CSbvDoxEd::GetSnapTol()
{
    ReloadSettings();
    return WndToDwgLen(m_snapSense);
}

const int* CSbvDoxEd::GetPolarAngles()
{
    ReloadSettings();
    return m_polarAngles;
}

// The reference is to the cached member, so a later reload changes the text behind it; copy it to
// keep it.
const QString& CSbvDoxEd::GetEditTraceName()
{
    ReloadSettings();
    return m_editTrace;
}

const QString& CSbvDoxEd::GetLastTraceName()
{
    ReloadSettings();
    return m_lastTrace;
}

COLORREF CSbvDoxEd::GetRubberColor(COLORREF toolColor)
{
    ReloadSettings();
    const CSbvDoxTko* tko = GetEditTko();
    const CRTrace* trace = tko ? tko->GetTrace() : nullptr;
    // White is among the exceptions because its complement would be black.
    if (!m_rbandTrace || !trace || m_legendDrag || trace->LineStyle == 5 || (trace->LineColor & 0xFFFFFF) == 0xFFFFFF)
        return toolColor;
    // The mask clears the top byte that the complement sets: 0x0000FF becomes 0xFFFF00.
    return ~trace->LineColor & 0xFFFFFF;
}
