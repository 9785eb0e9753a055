// The trace a new measurement starts with, the trace editor, the standard trace list and the
// short trace editor on a measurement's trace, and the check that a trace change keeps the
// extension an assigned item shares.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "drawing/fields/TraceDSrc.h"
#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/KindTrace.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"
#include "model/records/Trace.h"
#include "model/projects/SbvItemNode.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/SelectStdTrace.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// Picks the trace for a new takeoff and changes the trace of existing ones. The commands that set
// one trace let a dialog work on it, ask CheckTraceExt whether assigned items allow the change,
// and only then pass an action to DoAction; the multiple edit passes on the edits its hook
// returns. Standard traces are loaded by name into a temporary, so a failed lookup leaves the
// caller's trace untouched and callers can try one name after another.
bool LoadNamedTrace(const QString& name, CRTrace& trace)
{
    if (name.isEmpty())
        return false;
    CRTrace loaded;
    if (!CSbvStdsDBMgr::Get().LoadStdTrace(name, loaded))
        return false;
    trace.Copy(loaded);
    return true;
}

// Extension IDs match whatever their case, so "ab1" and "AB1" count as the same extension.
bool SameExt(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The doxel's trace may become the new one: true unless it is assigned to an item that uses
// the extension the change would drop and the user keeps it.
bool CheckOneTraceExt(const CSbvDox& dox, const CRTrace& trace, QWidget* owner)
{
    const CRTrace* now = dox.GetTrace();
    const QString ext = now ? now->GetExtID() : QString();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // The node query below is needed only when an extension is really being dropped from a stored
    // doxel in an open project. A doxel without a trace has an empty ext and passes here too.
    if (ext.isEmpty() || SameExt(trace.GetExtID(), ext) || !db || !db->IsOpen() || dox.GetID().isEmpty())
        return true;
    QStringList nodes;
    db->ListDoxAsnNodeIds(dox.GetID(), &nodes);
    for (const QString& node : nodes) {
        CSbvItemNode item;
        // Nodes that cannot be read, or whose item uses another extension, do not stand in the way
        // of the change.
        if (!db->GetItemNode(node, 0, &item) || !SameExt(item.StdExtID, ext))
            continue;
        const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(ext);
        // now cannot be null here, because a null trace gives an empty ext and has already
        // returned.
        const QString text =
            QStringLiteral("WARNING, measurement \"%1\" used extension \"%2\"\nand is assigned to worksheet item "
                           "\"%3\"\nwhich uses the same extension.\n\nDo you still want to change the measurement trace?")
                .arg(dox.GetDesc().isEmpty() ? now->Desc : dox.GetDesc(), std ? std->Desc : ext,
                     item.Desc.isEmpty() ? item.BidCode : item.Desc);
        // The first matching item settles it: the user is asked at most once per doxel, however
        // many items share the extension.
        return RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, owner) == IDYES;
    }
    return true;
}

// The doxel whose trace a trace choice starts from: the working doxel, else the first selected
// doxel with a trace.
const CSbvDox* TraceSource(const CSbvDoxEd& ed)
{
    // A working doxel without a trace gives null; the selection is not tried in its place.
    if (const CSbvDox* work = ed.GetEditDox())
        return work->HasTrace() ? work : nullptr;
    const CSorbelDwg* dwg = ed.GetDwg();
    return dwg ? dwg->FirstSelectedWithTrace() : nullptr;
}

void NotifyTracesChanged()
{
    if (const auto& hook = GetDoxEdHooks().tracesChanged)
        hook();
}

}  // namespace

// Leaves trace filled in every case, from the standard or with defaults, and returns true only for
// a standard. name is written only on success and gets the spelling that was found, so an older
// length trace keeps its trailing blank.
bool LoadKindTrace(int kind, CRTrace& trace, QString* name)
{
    static const char* const names[] = {"Area", "Count", "Length", "Perimeter"};
    static const char* const quick[] = {"A", "C", "L", "P"};
    // kind indexes both tables above, so it must be checked first, and the tables must stay in the
    // order of the kind constants.
    if (kind < TraceKindArea || kind > TraceKindPerimeter) {
        trace.SetDefaults();
        return false;
    }
    QString loaded = QLatin1String(names[kind]);
    bool found = LoadNamedTrace(loaded, trace);
    // Older standards keep the length trace with a trailing blank.
    if (!found && kind == TraceKindLength) {
        loaded = QStringLiteral("Length ");
        found = LoadNamedTrace(loaded, trace);
    }
    if (!found) {
        trace.SetDefaults();
        trace.SetQuickDefaults(QLatin1String(quick[kind]));
        return false;
    }
    if (name)
        *name = loaded;
    return true;
}

void CSbvDoxEd::EditTrace(const CSbvDox& dox)
{
    const CRTrace* old = dox.GetTrace();
    if (!old)
        return;
    CDlgTrace dlg(CDlgTrace::ModeTko, GetOwner());
    dlg.SetTitle(QStringLiteral("Edit Takeoff Trace"));
    dlg.SetPlaceAtCursor(true);
    dlg.SetTrace(old);
    dlg.SetFreeze(dox.GetTrFreeze());
    const int answer = dlg.exec();
    // Tested before the answer, so that listeners hear of changed standard traces even when the
    // dialog is cancelled.
    if (dlg.StdTracesChanged())
        NotifyTracesChanged();
    // The freeze box is the measurement's own: a change of it alone is a change too.
    if (answer != QDialog::Accepted || (dlg.GetTrace().IsSame(*old, true) && dlg.GetFreeze() == dox.GetTrFreeze()))
        return;
    const CRTrace trace = dlg.GetTrace();
    // The last argument carries the freeze box: 0 when ticked, 1 when clear. SelectTrace and
    // EditTraceEasy read no freeze setting and pass 2.
    if (CheckTraceExt(trace))
        DoAction(std::make_unique<CSbvDoxActTkoTrace>(this, trace, dlg.GetFreeze() ? 0 : 1));
}

void CSbvDoxEd::EditTraceMulti()
{
    const CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    std::vector<const CRTrace*> traces;
    for (const CSbvDox* dox : dwg->GetSelection()) {
        if (const CRTrace* trace = dox->HasTrace() ? dox->GetTrace() : nullptr)
            traces.push_back(trace);
    }
    if (traces.empty())
        return;
    // The hook receives pointers to the doxels' own traces, not copies. A null result ends the
    // command without an action.
    std::unique_ptr<CRTraceDSrc> edits = GetDoxEdHooks().editTraces(GetOwner(), traces);
    if (edits)
        DoAction(std::make_unique<CSbvDoxActTkoTrMult>(this, std::move(edits)));
}

void CSbvDoxEd::SelectTrace()
{
    const CSbvDox* dox = TraceSource(*this);
    if (!dox || !dox->GetTrace())
        return;
    CRTrace trace;
    // The choice is made on a copy, so the doxel's own trace stays as it is if the user cancels or
    // declines the extension warning.
    trace.Copy(*dox->GetTrace());
    if (!SelectStdTrace(true, trace, -1, GetOwner()))
        return;
    // The lists show the trace picked last.
    NotifyTracesChanged();
    if (CheckTraceExt(trace))
        DoAction(std::make_unique<CSbvDoxActTkoTrace>(this, trace, 2));
}

void CSbvDoxEd::EditTraceEasy()
{
    const CSbvDox* dox = TraceSource(*this);
    if (!dox || !dox->GetTrace())
        return;
    // This copy is both what the dialog starts from and what its result is compared with, so
    // accepting without a change creates no action.
    CRTrace old;
    old.Copy(*dox->GetTrace());
    CDlgTraceEasy dlg(old, GetOwner());
    dlg.SetPlaceAtCursor(true);
    const int answer = dlg.exec();
    if (dlg.StdTracesChanged())
        NotifyTracesChanged();
    if (answer != QDialog::Accepted || dlg.GetTrace().IsSame(old, true))
        return;
    const CRTrace trace = dlg.GetTrace();
    if (CheckTraceExt(trace))
        DoAction(std::make_unique<CSbvDoxActTkoTrace>(this, trace, 2));
}

bool CSbvDoxEd::CheckTraceExt(const CRTrace& trace)
{
    // Outside multiple selection only the working doxel counts, and with none there is nothing to
    // object.
    if (m_tool != ToolMultSel)
        return !m_workDox || CheckOneTraceExt(*m_workDox, trace, GetOwner());
    const CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return true;
    // The first refusal rejects the change for the whole selection. If three doxels raise the
    // question and the user answers yes, then no, the third is never asked about.
    for (const CSbvDox* dox : dwg->GetSelection())
        if (dox->HasTrace() && !CheckOneTraceExt(*dox, trace, GetOwner()))
            return false;
    return true;
}

// A usable trace of the current item wins over the command's own choice. False is returned only
// when NewTko finds neither of its named traces; the four kind commands return true even if they
// fall back to defaults.
bool CSbvDoxEd::PickNewTrace(CRTrace& trace, bool useItemTrace)
{
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    if (useItemTrace && hooks.isAutoAssign && hooks.isAutoAssign(false) && hooks.curItemTrace) {
        CRTrace item;
        if (hooks.curItemTrace(item) && !item.IsUnset()) {
            trace.Copy(item);
            return true;
        }
    }
    switch (m_newTkoCmd) {
    case RDoxEdCmd::NewTko:
        ReloadSettings();
        // m_editTrace comes first and m_lastTrace is the fallback; an empty name simply counts as
        // not found.
        if (LoadNamedTrace(m_editTrace, trace) || LoadNamedTrace(m_lastTrace, trace))
            return true;
        trace.SetDefaults();
        return false;
    case RDoxEdCmd::NewArea:
    case RDoxEdCmd::NewCount:
    case RDoxEdCmd::NewLength:
    case RDoxEdCmd::NewPerimeter: {
        QString name;
        // The subtraction needs the four commands to be consecutive and in the order of the kinds:
        // NewLength must lie 2 above NewArea to reach "Length". Only a standard that was found is
        // stored as the last selection, so falling back to defaults leaves that preference alone.
        if (LoadKindTrace(int(m_newTkoCmd - RDoxEdCmd::NewArea), trace, &name)) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->WriteStr(RPref::TraceLastSelect, name);
            if (hooks.tracesChanged)
                hooks.tracesChanged();
        }
        return true;
    }
    default:
        trace.SetDefaults();
        return true;
    }
}
