// Quick takeoff.
#include "editing/tools/QckTkoMgr.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/KindTrace.h"
#include "editing/editor/QtyMenuList.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/snap/SnapDraw.h"
#include "editing/tools/DlgDoxSelect.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiSkin.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"

#include <QMenu>

namespace {

// Measures on a drawing for a waiting field, either by growing a scratch measurement or by picking
// a quantity of an existing one. Start shares the sub-editor with the drawing windows' editors
// through a hook; the first release binds m_editor and withdraws it from the others. From then on
// releases go to AddPoint or PickQuantity. Both write m_result before they post a code, since the
// code carries no value. m_scratch stays null before the binding and in the pick kind, so the
// methods test it.
void Share(CSbvDoxEdMgr* subEd, CSbvDoxEd* except)
{
    if (const auto& share = GetDoxEdHooks().shareSubEd)
        share(subEd, except);
}

// Two decimals, so 12.5 gives 12.50 and 0 gives 0.00.
QString FormatValue(double value) { return QString::asprintf("%4.2lf", value); }

}  // namespace

CSbvQckTkoMgr::CSbvQckTkoMgr(void* field, int kind) : CSbvDoxEdMgr(KindQckTko, nullptr), m_kind(kind), m_field(field) {}

CSbvQckTkoMgr::~CSbvQckTkoMgr()
{
    Share(nullptr, nullptr);
    // Without the program's windows the editor it worked in still lets it go.
    if (m_editor && m_editor->GetSubEd() == this)
        m_editor->SetSharedSubEd(nullptr);
}

void CSbvQckTkoMgr::Post(int code)
{
    if (const auto& post = GetDoxEdHooks().postPanesMsg)
        post(code, m_field);
}

void CSbvQckTkoMgr::Start() { Share(this, nullptr); }

int CSbvQckTkoMgr::GetCursorId() { return CRGuiSkin::CursorQckTko; }

void CSbvQckTkoMgr::End()
{
    Share(nullptr, nullptr);
    if (m_editor) {
        m_editor->ClearFeedback();
        InvalidateScratch();
    }
}

void CSbvQckTkoMgr::InvalidateScratch()
{
    if (m_scratch && m_editor)
        m_editor->GetWindow().InvalidateDox(m_scratch.get(), 0);
}

void CSbvQckTkoMgr::Draw(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip)
{
    if (m_scratch)
        DrawTkoPlus(*m_scratch, g, view, flags, clip);
}

void CSbvQckTkoMgr::CreateScratch()
{
    // In these cases m_scratch stays null, and later clicks add nothing.
    if (m_kind == KindPick || !m_editor || !m_editor->GetDwg())
        return;
    CRTrace trace;
    // Traces count from 0 and the measuring kinds from 1: KindArea loads trace 0, KindPerimeter
    // trace 3.
    LoadKindTrace(m_kind - 1, trace);
    m_scratch = std::make_unique<CSbvDoxTko>(m_editor->GetDwg());
    m_scratch->LoadDefaultProps();
    m_scratch->SetTrace(trace, nullptr);
}

void CSbvQckTkoMgr::OnLButtonUp(POINT dwg, CSbvDoxEd& editor)
{
    // The binding release also counts as a click: it goes on to set the first point or to pick.
    // m_editor must be set before CreateScratch, which takes the drawing from it.
    if (!m_editor) {
        m_editor = &editor;
        // From now on only this window measures.
        Share(nullptr, &editor);
        CreateScratch();
    }
    if (&editor != m_editor)
        return;
    if (m_kind == KindPick)
        PickQuantity(dwg);
    else
        AddPoint(dwg);
}

void CSbvQckTkoMgr::AddPoint(POINT dwg)
{
    if (!m_scratch)
        return;
    // The count before the add serves as the new point's index for SelectPt.
    const int n = m_scratch->GetPtCount();
    // Marks the old extent for repaint; UpdateResult marks the new one after the point is in.
    InvalidateScratch();
    if (m_newGroup) {
        // A new item is begun only when the last one has a point, so no empty item is left behind.
        if (m_scratch->GetLastPt(nullptr) > 0)
            m_scratch->NewItem();
        m_newGroup = 0;
    }
    m_scratch->AddPt(dwg.x, dwg.y, false);
    m_scratch->SelectPt(n, true);
    if (m_scratch->GetTotalPts() == 1)
        m_scratch->CheckDetailScale(true, 1);
    UpdateResult();
}

// Needs m_scratch; both callers have tested it. Without a quantity the result is 0.00.
void CSbvQckTkoMgr::UpdateResult()
{
    const std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, *m_scratch);
    m_result = FormatValue(qty ? qty->GetValue(*m_scratch) : 0.0);
    Post(CodeChanged);
    m_scratch->Recalc(3);
    RubberFromLast(m_newGroup != 0);
    InvalidateScratch();
}

void CSbvQckTkoMgr::RubberFromLast(bool dotted)
{
    RDoxEdTracker* tracker = m_editor ? m_editor->GetTracker() : nullptr;
    if (!tracker || !m_scratch)
        return;
    // Comes before the test for a last point, so that undoing the only point also takes its band
    // away.
    tracker->ResetTracking();
    POINT last{};
    if (m_scratch->GetLastPt(&last) <= 0)
        return;
    if (std::unique_ptr<CSbvSnapDrawPts> drawer = tracker->MakeDrawer(0, false)) {
        drawer->AddPt(last.x, last.y, dotted);
        tracker->SetDrawer(std::move(drawer));
    }
    tracker->SetKeepFeedback(m_editor->GetRBand());
    tracker->SetAnchor(last.x, last.y);
}

bool CSbvQckTkoMgr::OnCommand(UINT id)
{
    switch (id) {
    case RDoxEdCmd::Undo:
        if (!m_scratch)
            return false;
        // A pending new group is undone before any point. With three points and a group pending,
        // the first Undo drops the group and the second deletes the third point. With nothing left
        // the command still counts as handled.
        if (m_newGroup) {
            m_newGroup = 0;
            RubberFromLast(false);
        } else if (m_scratch->GetPtCount() > 0) {
            InvalidateScratch();
            m_scratch->DeleteLastPt();
            UpdateResult();
        }
        return true;
    case RDoxEdCmd::Cancel:
        InvalidateScratch();
        Post(CodeCancel);
        return true;
    case RDoxEdCmd::AddDisconnectedPt:
        if (m_scratch) {
            m_newGroup = !m_newGroup;
            RubberFromLast(m_newGroup != 0);
        }
        return true;
    case RDoxEdCmd::Select:
        if (!m_scratch)
            return false;
        InvalidateScratch();
        Post(CodeDone);
        return true;
    default:
        return false;
    }
}

bool CSbvQckTkoMgr::GetCmdState(UINT id, bool& enabled, bool& checked)
{
    // Every id is answered, so a command not listed here comes back disabled and unchecked.
    enabled = false;
    checked = false;
    switch (id) {
    case RDoxEdCmd::Undo:
    case RDoxEdCmd::Select:
        enabled = m_scratch != nullptr;
        break;
    case RDoxEdCmd::Cancel:
        enabled = true;
        break;
    case RDoxEdCmd::AddDisconnectedPt:
        // A disconnected point needs a last item that already has points to be disconnected from.
        enabled = m_kind != KindPick && m_scratch && m_scratch->GetLastItemPtCount() > 0;
        checked = m_newGroup != 0;
        break;
    default:
        break;
    }
    return true;
}

// Leaving the window finishes the takeoff: with points the value is taken, without any it is
// cancelled. Before the first release nothing is bound and the loss is ignored.
void CSbvQckTkoMgr::OnKillFocus(QWidget*)
{
    if (!m_editor || m_busy)
        return;
    InvalidateScratch();
    Post(m_scratch && m_scratch->GetPtCount() > 0 ? CodeDone : CodeCancel);
}

void CSbvQckTkoMgr::OnDwgChanged(CSbvDoxEd& editor)
{
    if (&editor != m_editor)
        return;
    // Dropped before the cancel is posted, so that a later End finds no scratch to invalidate.
    m_scratch.reset();
    editor.ClearFeedback();
    Post(CodeCancel);
}

void CSbvQckTkoMgr::PickQuantity(POINT dwg)
{
    Share(nullptr, nullptr);
    // The message box, dialog and menu below take the focus; without this flag OnKillFocus would
    // post a cancel in the middle of the pick.
    m_busy = 1;
    CSorbelDwg* sheet = m_editor->GetDwg();
    const RDoxViewMap* view = m_editor->GetViewMap();
    const POINT screen = m_editor->GetWindow().WndToScreen(view ? view->DwgToWnd(dwg) : dwg);
    QWidget* owner = m_editor->GetOwner();
    CSbvDoxPtrList hits;
    if (sheet)
        sheet->HitTestAllDox(dwg, m_editor->GetPickTol(), view, hits);
    std::vector<CSbvDox*> found;
    for (CSbvDox* dox : hits)
        if (dox->IsTko() || dynamic_cast<CSbvDoxAnoDim*>(dox))
            found.push_back(dox);
    // A single hit is taken without asking; several go to the selection dialog, opened at the
    // click.
    CSbvDox* picked = found.size() == 1 ? found.front() : nullptr;
    if (found.empty()) {
        RMessageBox(QStringLiteral("Select a measurement or dimension annotation"), MB_OK | MB_ICONINFORMATION, {}, owner);
    } else if (found.size() > 1) {
        CDlgDoxSelect dlg(owner);
        dlg.SetCandidates(found, false);
        dlg.SetPos(screen.x, screen.y);
        if (dlg.exec() == QDialog::Accepted)
            picked = dlg.GetChosen();
    }
    // Stays the answer on every path that yields no value: nothing hit, a dialog or menu
    // dismissed, or a measurement without quantities. A null picked fails both tests below, as
    // dynamic_cast of null gives null.
    int code = CodeCancel;
    if (picked && picked->IsTko()) {
        const auto& tko = static_cast<const CSbvDoxTko&>(*picked);
        CSbvTkoQtyArray list;
        BuildQtyMenuList(list, tko);
        if (!list.empty()) {
            QMenu menu(owner);
            menu.setObjectName(QStringLiteral("QckTkoMenu"));
            for (int i = 0; i < int(list.size()); ++i) {
                // The value shows as the item's second text.
                QAction* item = menu.addAction(QStringLiteral("Copy %1\t%2").arg(list[size_t(i)]->GetLabel(),
                                                                                 list[size_t(i)]->Format(&tko)));
                // The item carries its place in list, so choosing the third item reads entry 2
                // back.
                item->setData(i);
            }
            if (const QAction* chosen = menu.exec(QPoint(screen.x, screen.y))) {
                m_result = list[size_t(chosen->data().toInt())]->Format(&tko);
                code = CodeDone;
            }
        }
    } else if (auto* dim = dynamic_cast<const CSbvDoxAnoDim*>(picked)) {
        m_result = FormatValue(dim->GetLength());
        code = CodeDone;
    }
    Post(code);
    m_busy = 0;
}
