// The editor's commands 32801 to 32901 with their enable and check rules, the Delete key and
// the snap state the measuring tool reads.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActTkoArc.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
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

bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// Holds a flag for the length of a command and refuses re-entry.
class RGuard {
public:
    explicit RGuard(int& flag) : m_flag(flag) { m_flag = 1; }
    ~RGuard() { m_flag = 0; }
    RGuard(const RGuard&) = delete;
    RGuard& operator=(const RGuard&) = delete;

private:
    int& m_flag;
};

}  // namespace

bool CSbvDoxEd::CtrlHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

int CSbvDoxEd::OpenDlgBits()
{
    const auto& bits = GetDoxEdHooks().openDlgBits;
    return bits ? bits() : 0;
}

bool CSbvDoxEd::IsWorkDone() const { return !m_workDox || m_workDox->IsEmpty() || m_workDox->IsComplete(); }

// A waiting crawl holds the frame's open-dialog bit; a window without the frame knows it here.
bool CSbvDoxEd::IsReady() const { return OpenDlgBits() == 0 && !m_pendingMPM && !m_crawl; }

int CSbvDoxEd::GetCmdState(UINT id, bool& enable, bool& check)
{
    enable = false;
    check = false;
    if (id < 32801 || id > 32901)
        return 0;
    if (m_subEd && m_subEd->GetCmdState(id, enable, check))
        return check ? 1 : 0;
    if (GetAnoCmdState(id, enable, check) || GetEditCmdState(id, enable, check))
        return check ? 1 : 0;
    CSorbelDwg* dwg = GetDwg();
    const bool drawing = dwg != nullptr;
    const bool ready = IsReady();
    const bool selecting = m_tool == ToolSelect || m_tool == ToolMultSel;
    const CSbvDoxTko* tko = GetEditTko();
    const int lastGroupPts = tko ? tko->GetLastItemPtCount() : 0;
    switch (id) {
    case 32801:
    case 32802:
        // While a crawl waits, Undo and Cancel act on it, as its hint's buttons do: without the
        // hint nothing else could end it.
        enable = m_crawl || !m_undo.empty() || (id == 32802 && (OpenDlgBits() & (8 | 16)));
        break;
    case 32803:
    case 32874:
    case 32875:
    case 32876:
    case 32877:
        // The new measurement is what takes a pending continuation.
        enable = drawing && OpenDlgBits() == 0;
        check = m_tool == ToolNewTko && m_newTkoCmd == id;
        break;
    case 32805:
        enable = drawing && tko && m_tool != ToolNewTko && ready && !(selecting && !GetSourceDox());
        check = m_tool == ToolAddPts;
        break;
    case 32806:
    case 32893:
    case 32894:
        if (GetEditAno())
            enable = drawing;
        else
            enable = drawing && tko && m_tool != ToolNewTko && ready && (!selecting || GetSourceDox()) &&
                     tko->GetPtCount() > 0;
        check = m_tool == ToolEditPts;
        break;
    case 32885:
    case 32886:
        enable = drawing && ready && lastGroupPts >= 3;
        break;
    case 32891:
        enable = drawing && ready && lastGroupPts > 0;
        check = m_tool == Tool1PtLines;
        break;
    case 32807:
        if (drawing && ready) {
            if (m_tool == ToolSelect)
                enable = tko && GetSourceDox() && lastGroupPts > 0;
            else if (m_tool == ToolAddPts || m_tool == ToolEditPts)
                enable = tko && lastGroupPts > 0;
            else
                enable = m_tool == ToolDisconnect;
        }
        check = m_tool == ToolDisconnect;
        break;
    case 32811:
        enable = drawing && ready && IsWorkDone();
        check = m_tool == ToolSelect;
        break;
    case 32822:
        enable = drawing && (GetSourceDox() || (dwg && !dwg->GetSelection().empty()));
        break;
    case 32825:
        enable = true;
        break;
    case 32827:
        enable = drawing && ready;
        check = m_tool == Tool2PtLines || m_tkoSubMode == Tool2PtLines;
        break;
    case 32828:
        enable = drawing && ready;
        check = m_tool == Tool2PtRects || m_tkoSubMode == Tool2PtRects;
        break;
    case 32826:
        enable = drawing && ready && lastGroupPts >= 3;
        break;
    case 32857:
        enable = IsFullWindow() && tko && !tko->IsEmpty() && tko->IsComplete() && StoredDwg() && OpenDlgBits() == 0;
        break;
    case 32830:
    case 32889:
        enable = drawing && ready && IsWorkDone();
        check = m_tool == ToolMultSel;
        break;
    case 32831:
    case 32849:
    case 32855:
    case 32856:
        break;
    case 32896:
        enable = (OpenDlgBits() & ~(8 | 16)) == 0;
        check = m_snapOn != 0;
        break;
    case 32898:
        enable = true;
        check = m_snapMode == 1;
        break;
    case 32897:
    case 32899:
    case 32900:
        enable = dwg && dwg->HasVectorPaths();
        check = m_snapMode == SnapModeForCmd(int(id));
        break;
    default:
        enable = true;
        break;
    }
    return check ? 1 : 0;
}

int CSbvDoxEd::OnCmd(UINT id, int /*arg*/, bool fromMenu)
{
    if (id < 32801 || id > 32901)
        return 0;
    if (m_subEd && m_subEd->OnCommand(id))
        return 1;
    if (OnAnoCmd(id, fromMenu) || OnEditCmd(id)) {
        SetCursorForTool();
        return 1;
    }
    switch (id) {
    case 32801:
        if (m_crawl)
            m_crawl->UndoPoint();
        else
            Undo();
        break;
    case 32802:
        if (m_crawl) {
            m_crawl->Cancel();
            m_crawl.reset();
        } else if (AgreeToDiscard()) {
            Cancel();
        }
        break;
    case 32803:
    case 32874:
    case 32875:
    case 32876:
    case 32877:
        NewMeasurement(id);
        break;
    case 32805:
        if (GetEditTko()) {
            SetTool(ToolAddPts, id);
            m_tkoSubMode = ToolAddPts;
            ShowRubberFromLast(0);
        }
        break;
    case 32806:
    case 32893:
    case 32894:
        EditPoints(id);
        break;
    case 32885:
    case 32886:
        StartCrawl(id == 32886);
        break;
    case 32887:
    case 32888:
        if (m_crawl)
            OnCmd(id == 32887 ? 32802 : 32801, -1, false);
        break;
    case 32891:
        OneLineTool();
        break;
    case 32807:
        if (GetEditTko()) {
            SetTool(ToolDisconnect, id);
            ShowRubberFromLast(1);
        } else {
            m_disconnected = !m_disconnected;
        }
        break;
    case 32811:
        SelectTool();
        break;
    case 32822:
        DeleteCmd();
        break;
    case 32825:
        RMessageBox(QStringLiteral("The measurement/annotation you've been working on belongs to a hidden layer.\n\n"
                                   "It will disappear when it is de-selected"),
                    MB_OK | MB_ICONINFORMATION, {}, GetOwner());
        break;
    case 32827:
    case 32828: {
        const int mode = id == 32827 ? Tool2PtLines : Tool2PtRects;
        m_tkoSubMode = m_tkoSubMode == mode ? ToolAddPts : mode;
        if (m_tool == mode)
            SetTool(ToolAddPts, id);
        else if (m_tool == ToolAddPts || m_tool == Tool2PtLines || m_tool == Tool2PtRects || m_tool == Tool1PtLines)
            SetTool(mode, id);
        else if (m_tool != ToolNewTko)
            m_window.PostCommand(32803);
        break;
    }
    case 32826: {
        auto arc = std::make_unique<CSbvDoxActTkoCircle>(this);
        QString message;
        if (arc->Prepare(message)) {
            arc->Do();
            PushAction(std::move(arc));
        } else if (!message.isEmpty()) {
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
        }
        break;
    }
    case 32845:
        ApplyPnlValue();
        break;
    case 32850:
        ApplyMeasEdit();
        break;
    case 32857:
        ContinueOnAnotherDwg();
        break;
    case 32830:
        if (Commit(true, true, false, 1))
            Reset(true, ToolMultSel);
        break;
    case 32889:
        SelectMarked();
        break;
    case 32896:
        SetPolar(!m_snapOn, true);
        break;
    case 32898:
        SetPolarMode(m_snapOn != 0, 1, false);
        break;
    case 32901:
        m_snapAlternate = !m_snapAlternate;
        if (m_tracker)
            m_tracker->SetSnapAlternate(m_snapAlternate);
        break;
    default:
        break;
    }
    SetCursorForTool();
    return 1;
}

void CSbvDoxEd::NewMeasurement(UINT id)
{
    if (m_newTkoGuard)
        return;
    RGuard guard(m_newTkoGuard);
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !Commit(true, true, false, 1) || !CheckPageScale(32803))
        return;
    auto tko = std::make_unique<CSbvDoxTko>(dwg);
    // A pending continuation makes the new measurement the next page of its group.
    const bool continued = m_pendingMPM && m_pendingMPM->PrepareNext(*tko);
    m_newTkoCmd = id;
    StartTool(ToolNewTko, std::move(tko), true);
    ShowRubberFromLast(0);
    UpdatePanes();
    m_pendingMPM = nullptr;
    m_keep = 0;
    if (continued)
        return;
    CSbvPrefs* prefs = GetAppPrefs();
    int traceLst = 0;
    int traceEasy = 0;
    if (prefs) {
        prefs->ReadBool(RPref::Takeoff_TraceLst, traceLst);
        if (id != 32803)
            prefs->ReadBool(RPref::Takeoff_TraceEasy, traceEasy);
    }
    const auto& autoAssign = GetDoxEdHooks().isAutoAssign;
    const bool assigning = autoAssign && autoAssign(false);
    if (traceEasy && !assigning)
        m_window.PostCommand(32878);
    else if (traceLst && !assigning)
        m_window.PostCommand(32809);
}

void CSbvDoxEd::SelectTool()
{
    if (!Commit(true, true, false, 1))
        return;
    if (const auto& clear = GetDoxEdHooks().clearAutoAssign)
        clear();
    InvalidateEditDox();
    CSorbelDwg* dwg = GetDwg();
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
    SetTool(ToolSelect, 32811);
    m_tkoSubMode = ToolAddPts;
    UpdatePanes();
}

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
        std::unique_ptr<CSbvDoxAct> top = std::move(m_undo.back());
        m_undo.pop_back();
        if (m_tool == ToolMultSel)
            top->Undo();
        else if (m_workDox)
            top->Revert();
    }
    if (m_tool == ToolMultSel) {
        m_window.InvalidateAll();
        UpdatePanes();
    } else {
        if (m_workDox && !m_workDox->GetOwnID().isEmpty())
            RevertSelection();
        if (m_workDox)
            m_selCopies.clear();
        Reset(true, ToolSelect);
    }
    RefreshLegend();
    ClearFeedback();
}

void CSbvDoxEd::DeleteCmd()
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    if (m_workDox && GetSourceDox()) {
        if (!ShiftHeld() && !m_workDox->IsMultiPage()) {
            const QString text = QStringLiteral("Are you sure you want to delete this %1?").arg(m_workDox->GetKindName(false));
            if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) != IDYES)
                return;
        }
        InvalidateEditDox();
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

bool CSbvDoxEd::OnDeleteKey()
{
    if (m_subEd && m_subEd->DeleteSelection())
        return true;
    CSorbelDwg* dwg = GetDwg();
    if (m_workDox) {
        OnCmd(GetSourceDox() ? 32822 : 32802, -1, false);
        return true;
    }
    if (m_tool == ToolMultSel && dwg && !dwg->GetSelection().empty()) {
        OnCmd(32822, -1, false);
        return true;
    }
    return false;
}

// Snap state.

void CSbvDoxEd::SetPolar(bool on, bool /*showHint*/)
{
    m_snapOn = on ? 1 : 0;
    CSorbelDwg* dwg = GetDwg();
    WriteSnapState(dwg ? dwg->GetID() : QString(), on, m_snapMode);
}

void CSbvDoxEd::SetPolarMode(bool on, int mode, bool showHint)
{
    CSorbelDwg* dwg = GetDwg();
    if (mode != 1 && !(dwg && dwg->HasVectorPaths())) {
        mode = 1;
        on = false;
    }
    m_snapMode = mode;
    SetPolar(on, showHint);
}

int CSbvDoxEd::GetSnapKind() const
{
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
            allowed = kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 8 ? 2 : kind == 5 ? 0 : 3;
        } else {
            allowed = 15;
        }
        break;
    default:
        allowed = 3;
        break;
    }
    return m_snapMode >= 1 && m_snapMode <= 4 && (allowed & (1 << (m_snapMode - 1))) ? m_snapMode : 0;
}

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
        ReloadSettings();
        const CSbvDoxTko* tko = GetEditTko();
        if (m_polarCntOff) {
            if (!tko)
                return true;
            const CRTrace* trace = tko->GetTrace();
            if (trace && trace->GetKind() == CRTrace::Count)
                return false;
        }
        if (tko && m_tool == Tool2PtLines && tko->GetLastItemPtCount() >= 2)
            return false;
    }
    return true;
}
