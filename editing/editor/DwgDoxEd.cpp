// The document editor inside a drawing window.
#include "editing/editor/DwgDoxEd.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/model/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/WndDwgLt.h"
#include "editing/editor/SbvDoxEd.h"

CSbvDwgDoxEd::CSbvDwgDoxEd(CRWndDwgLt& wnd) : m_wnd(wnd), m_editor(std::make_unique<CSbvDoxEd>(*this, nullptr))
{
    m_editor->Attach();
}

CSbvDwgDoxEd::~CSbvDwgDoxEd() = default;

RDwgCmdState CSbvDwgDoxEd::UpdateCmd(int command)
{
    bool enable = false;
    bool check = false;
    RDwgCmdState state;
    state.checked = m_editor->GetCmdState(UINT(command), enable, check);
    state.enabled = enable;
    return state;
}

void CSbvDwgDoxEd::OnCmd(int command, int a, int b) { m_editor->OnCmd(UINT(command), a, b != 0); }

void CSbvDwgDoxEd::OnDwgChanged(CSorbelDwg* /*dwg*/) { m_editor->Restart(); }

void CSbvDwgDoxEd::OnViewChanged() { m_editor->ClearFeedback(); }

bool CSbvDwgDoxEd::FinishSubEditor() { return true; }

bool CSbvDwgDoxEd::AgreeToClose() { return m_editor->Close(); }

bool CSbvDwgDoxEd::EndTool() { return m_editor->EndTool(); }

bool CSbvDwgDoxEd::DeleteSelection() { return m_editor->OnDeleteKey(); }

int CSbvDwgDoxEd::SelectDox(const QString& doxId)
{
    CSorbelDwg* dwg = m_wnd.GetDwg();
    CSbvDox* dox = dwg ? dwg->FindDoxById(doxId) : nullptr;
    return dox && m_editor->SelectDox(dox) ? 1 : 0;
}

void CSbvDwgDoxEd::SetModifierKey(bool /*down*/) {}

void CSbvDwgDoxEd::OnKillFocus(QWidget* /*gainer*/) {}

CSbvDoxTko* CSbvDwgDoxEd::GetEditTko() const { return m_editor->GetEditTko(); }

void CSbvDwgDoxEd::DrawOverlay(QPainter& /*dc*/, const CRDwgVwMap& /*view*/, int /*flags*/, const RECT& /*clip*/) {}

CSorbelDwg* CSbvDwgDoxEd::GetDwg() const { return m_wnd.GetDwg(); }

const RDoxViewMap* CSbvDwgDoxEd::GetViewMap() const { return &m_wnd.GetVwMgr(); }

void CSbvDwgDoxEd::InvalidateDox(const CSbvDox* dox, int /*flags*/)
{
    if (dox)
        m_wnd.InvalidateDox(*dox);
}

void CSbvDwgDoxEd::InvalidateDwgRect(const RECT& rect) { m_wnd.InvalidateDwgRect(rect); }

void CSbvDwgDoxEd::InvalidateAll() { m_wnd.viewport()->update(); }

QWidget* CSbvDwgDoxEd::GetOwner() const { return m_wnd.window(); }

bool CSbvDwgDoxEd::IsFullWindow() const { return dynamic_cast<const CRWndDwg*>(&m_wnd) != nullptr; }

RDoxEdTracker* CSbvDwgDoxEd::PushTracker(CSbvDoxEd& /*editor*/) { return nullptr; }

void CSbvDwgDoxEd::PopTracker(RDoxEdTracker* /*tracker*/) {}

void CSbvDwgDoxEd::PostCommand(int command) { m_wnd.PostWndCommand(UINT(command)); }

void CSbvDwgDoxEd::OpenScaleDlg(UINT /*command*/)
{
    // The window's own scale command opens the dialog on its message loop.
    if (IsFullWindow())
        m_wnd.PostWndCommand(CRWndDwg::CmdDwgScale);
}

bool CSbvDwgDoxEd::ShowsLegend() const
{
    CSorbelDwg* dwg = m_wnd.GetDwg();
    return dwg && dwg->GetLegend();
}

void InstallDoxEdWndHooks()
{
    GetDwgWndHooks().createDoxEd = [](CRWndDwgLt& wnd, RDwgCmdPane*) -> std::unique_ptr<RDwgEditor> {
        return std::make_unique<CSbvDwgDoxEd>(wnd);
    };
}
