// The control panel's host: what it answers while the program has set none (no frame, no
// project, nothing open), and the one in force.
#include "panels/bar/CPnlHost.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDox.h"
#include "foundation/AppCmds.h"
#include "foundation/TreeNode.h"
#include "foundation/ObjSlot.h"
#include "model/projects/SbvProj.h"
#include "standards/SbvLayerLists.h"
#include "standards/SbvStdsDBMgr.h"

#include <QGuiApplication>

namespace {

// The host the program installs; it owns the host.
struct RCPnlHostServices {
    RObjSlot<RCPnlHost> host{"RCPnlHostServices.host"};
};

// GetCPnlHost and SetCPnlHost both go through this accessor, so they work on the same slot.
RObjSlot<RCPnlHost>& HostSlot() { return RSlotTableOf<RCPnlHostServices>::Get().host; }

}  // namespace

RCPnlHost::~RCPnlHost() = default;

bool RCPnlHost::HasFrame() const { return false; }

bool RCPnlHost::HasCmdMgr() const { return false; }

QString RCPnlHost::GetCurProjId() const { return {}; }

QString RCPnlHost::GetCurProjKey() const { return {}; }

const CSbvDwgTagArray& RCPnlHost::GetDwgTags() const
{
    // The command manager keeps no drawing list yet.
    static const CSbvDwgTagArray none;
    // The caller gets a reference, so the empty array has to be static; a local one would be gone
    // on return.
    return none;
}

int RCPnlHost::GetHiddenDwgCount() const { return 0; }

const CSbvDwgTag* RCPnlHost::GetCurDwgTag() const { return nullptr; }

CSorbelDwg* RCPnlHost::GetActiveDwg() const { return nullptr; }

QString RCPnlHost::GetActiveDwgId() const
{
    // The active drawing is asked through the virtual GetActiveDwg. A host that overrides only
    // that method gets working answers here, in GetActiveDwgPages, MarkUsedLayers, HasCurDox and
    // ReapplyDoxFilter.
    const CSorbelDwg* dwg = GetActiveDwg();
    return dwg ? dwg->GetID() : QString();
}

bool RCPnlHost::GetActiveDwgPages(RCPnlDwgPages& out) const
{
    // Reset before the first return, so a caller that reuses its structure sees no pages and
    // current -1 when the result is false, and names do not pile up from an earlier call.
    out = {};
    const CSorbelDwg* dwg = GetActiveDwg();
    if (!dwg)
        return false;
    out.count = dwg->GetPageCount();
    out.current = dwg->GetImgPage();
    out.hasNames = dwg->HasPageNames();
    // The count is held at 0 or above before the cast, since a negative int would turn into a huge
    // size_t.
    out.doxCounts.assign(size_t(std::max(0, out.count)), 0);
    for (int i = 0; i < out.count; ++i)
        out.names.push_back(dwg->GetPageName(i));
    for (const auto& dox : dwg->GetDoxs()) {
        // A measurement whose page lies outside the drawing is not counted; without the test the
        // increment would write past the vector. With three pages and measurements on pages 0, 2,
        // 2 and 5, the counts are 1, 0 and 2.
        if (dox->GetVals().Page >= 0 && dox->GetVals().Page < out.count)
            ++out.doxCounts[size_t(dox->GetVals().Page)];
    }
    return true;
}

bool RCPnlHost::DwgHasDoxes(const CSbvDwgTag& dwg) const
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // The order matters: the manager may be null, and it is queried only while its database is
    // open. In either case the answer is false.
    return db && db->IsOpen() && db->HasDoxes(dwg.DocID);
}

int RCPnlHost::GetDwgStatusImage(const CSbvDwgTag&) const { return -1; }

bool RCPnlHost::GetActiveView(RCPnlView&) const { return false; }

void RCPnlHost::ScrollViewBy(int, int) {}

QImage RCPnlHost::RenderThumbnail(const QSize&) const { return {}; }

QString RCPnlHost::GetActiveViewText() const { return {}; }

bool RCPnlHost::GotoDwgView(const QString&, const QString&) { return false; }

int RCPnlHost::GetExtraWndCount() const { return 0; }

bool RCPnlHost::ShowViewInExtraWnd(int, const QString&, const QString&) { return false; }

void RCPnlHost::ListLayers(CRLayerArray& out, const QString& docId) const
{
    // The ID goes on by address, so the pointer is never null here; an empty docId arrives as an
    // empty string.
    CSbvStdsDBMgr::Get().ListLayers(out, &docId);
}

void RCPnlHost::MarkUsedLayers(CRLayerArray& layers) const
{
    const CSorbelDwg* dwg = GetActiveDwg();
    if (!dwg)
        return;
    for (const auto& dox : dwg->GetDoxs()) {
        // Flags are only set, never cleared, so the caller must pass layers whose flags start out
        // as wanted. A measurement naming a layer that is not in the array is skipped.
        if (CRLayer* layer = FindLayerById(layers, dox->GetLayerID()))
            layer->Flag = 1;
    }
}

// The leading :: is needed: without it the name would find this member and the call would recurse
// without end.
void RCPnlHost::SaveDwgLayers(const CRLayerArray& layers, const QString& docId) { ::SaveDwgLayers(layers, docId); }

void RCPnlHost::QueueBatchPrint(const QStringList&)
{
    // A host without a batch-print queue of its own: the command offers the project's drawings.
    PostMainCommand(RCmd::BchPrtAddList);
}

void RCPnlHost::ShowObsoleteDwgMenu(CRGuiRoot&, const CSbvDwgTag&, POINT) {}

void RCPnlHost::BuildDwgTree(CRTreeNode& tree, bool) const { tree.Clear(); }

bool RCPnlHost::HasCurDox() const
{
    const CSorbelDwg* dwg = GetActiveDwg();
    // False both without an active drawing and when that drawing has no measurement in edit.
    return dwg && dwg->GetEditDox();
}

void RCPnlHost::Broadcast(int) {}

bool RCPnlHost::CanEdit() const { return true; }

bool RCPnlHost::IsShiftDown() const
{
    // Asks for the state of the keys at this moment, not the state as of the last input event.
    // Button notices are handled after the click was posted, so the two can differ.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool RCPnlHost::IsCtrlDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void RCPnlHost::OpenDwg(const QString&) {}

void RCPnlHost::OpenPage(int) {}

void RCPnlHost::PostMainCommand(int) {}

void RCPnlHost::PostFocusCommand(int id)
{
    // The frame routes a command through the active view first.
    PostMainCommand(id);
}

void RCPnlHost::FocusBack() {}

void RCPnlHost::OpenLabelMgrUrl() {}

void RCPnlHost::ReapplyDoxFilter()
{
    if (CSorbelDwg* dwg = GetActiveDwg())
        dwg->SetDoxFilter(0, QString());
}

RCPnlHost& GetCPnlHost()
{
    // Without the program's host the panel gets the answers of none, and the slot stays empty
    // for the start-up check.
    if (RCPnlHost* host = HostSlot().Get())
        return *host;
    // Returning a shared fallback object means callers never have to test for null.
    static RCPnlHost none;
    return none;
}

// Passing null empties the slot, after which GetCPnlHost answers with its fallback. Do not keep a
// reference from GetCPnlHost across this call, as the host behind it may have been replaced.
void SetCPnlHost(std::unique_ptr<RCPnlHost> host) { HostSlot().Own(std::move(host)); }
