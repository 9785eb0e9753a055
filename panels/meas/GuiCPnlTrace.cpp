// The trace panel.
#include "panels/meas/GuiCPnlTrace.h"

#include "foundation/Font.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ServiceSlot.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"
#include "panels/meas/TraceList.h"

namespace {

// Shows the traces in a list and makes a new trace from a text dropped on one of them. The drop
// reaches OnBarNotify as a note, and NewTraceFromDrop then copies the trace dropped on, puts the
// text in as its description and passes the copy to a dialog. That dialog is a callback kept in a
// service slot and set through SetTraceDropDialog; while the slot is empty, a drop has no effect.
struct RTracePanelServices {
    RSlot<bool(bool easy, CRTrace& trace, bool& newMeas)> dropDialog{"RTracePanelServices.dropDialog"};
};

RSlot<bool(bool easy, CRTrace& trace, bool& newMeas)>& DropDialog()
{
    return RSlotTableOf<RTracePanelServices>::Get().dropDialog;
}

const QString kHint = QStringLiteral("(Double-click to measure)");

}  // namespace

void SetTraceDropDialog(RTraceDropDialog dialog)
{
    DropDialog() = std::move(dialog);
}

CRGuiCPnlTrace::CRGuiCPnlTrace(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::Trace, true, true)
{
    m_pList = AddNew<CRGuiListTrace>();
}

CRGuiCPnlTrace::~CRGuiCPnlTrace() = default;

QString CRGuiCPnlTrace::GetTitle() const
{
    return QStringLiteral("Traces");
}

bool CRGuiCPnlTrace::Reload(int flags)
{
    m_pList->LoadTraces(flags);
    return ReloadPanelList(*this, *m_pList, flags);
}

void CRGuiCPnlTrace::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceBody(GetCount() - 1);
}

void CRGuiCPnlTrace::Paint(const RECT& clip)
{
    CRGuiCPnl::Paint(clip);
    if (!m_pRoot)
        return;
    // The font is added on the first paint that has a root, and its index is reused afterwards.
    if (m_nHintFont < 0) {
        CRFont font;
        font.Set(QStringLiteral("Tahoma"), 9, false, false, false);
        m_nHintFont = m_pRoot->AddFont(font);
    }
    const RCPnlMetrics& m = CPnlMetrics();
    const int titleRight = m_x + m.spacing + TitleTextWidth(GetTitle());
    // With the panel at 0, a spacing of 4 and a title 40 wide, titleRight is 44 and the hint
    // starts at 52. It ends where the first title button after the base class's own children would
    // stand.
    const RECT hint{titleRight + 2 * m.spacing, m_y, GetChild(CanMinimize() ? 2 : 1)->m_x,
                    m_y + m.title};
    m_pRoot->DrawText(hint, JUSTIFY_LEFT, m_nHintFont, GetGuiSkin().m_colors[7], kHint, false);
}

void CRGuiCPnlTrace::OnBarNotify(int code, RGuiArg arg, const QString& text)
{
    if (code == RTraceNote::Dropped)
        NewTraceFromDrop();
}

void CRGuiCPnlTrace::NewTraceFromDrop()
{
    const auto& traces = m_pList->Traces();
    // The target is looked up by its description, so the first trace with that text is taken, and
    // one no longer in the list ends the drop.
    const auto it = std::find_if(traces.begin(), traces.end(),
                                 [&](const auto& t) { return t->Desc == m_pList->GetDropTrace(); });
    if (it == traces.end() || m_pList->GetDropText().isEmpty() || !DropDialog())
        return;
    CRTrace trace(**it);
    trace.Desc = m_pList->GetDropText();
    CSbvPrefs* prefs = GetAppPrefs();
    int easy = 1;
    int newMeas = 0;
    prefs->ReadBool(RPref::TraceDescDropUseEasy, easy);
    prefs->ReadBool(RPref::TraceDescDropNewMeas, newMeas);
    bool start = newMeas != 0;
    // The dialog gets the stored choice in start and returns the user's in it. A cancel leaves
    // before any preference is written.
    if (!DropDialog()(easy != 0, trace, start))
        return;
    // Written ahead of the broadcast, so that whoever answers it already reads the new
    // description.
    prefs->WriteStr(RPref::TraceLastSelect, trace.Desc);
    GetCPnlHost().Broadcast(10);
    prefs->WriteInt(RPref::TraceDescDropNewMeas, start ? 1 : 0);
    if (start) {
        RCPnlMeasHost& host = GetCPnlMeasHost();
        // Set before the command is posted, so the flag is in place when the measurement starts.
        host.SetAutoAssign(false);
        host.PostDwgCommand(RMeasCmd::NewMeas);
    }
}
