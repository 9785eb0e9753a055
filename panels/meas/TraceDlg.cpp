// The trace properties dialog of several measurements.
#include "panels/meas/TraceDlg.h"

#include "drawing/fields/TraceDSrc.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/records/Trace.h"
#include "panels/meas/BrkdnDlg.h"

namespace {

// Edits the properties of several traces in one modal list dialog. Install puts a callback into
// the editor hooks that copies the traces in, runs the dialog and, on a result of 1, hands its
// data source to the caller. CreateRoot builds a row for each usable field, and LoadContents loads
// the copies into the source before it reloads the list.
const QString kGuiKey = QStringLiteral("DlgGuiTrace/Gui");

}  // namespace

CRGuiDlgMgrTrace::CRGuiDlgMgrTrace() : m_pDSrc(std::make_unique<CRTraceDSrc>())
{
    m_strCaption = QStringLiteral("Trace Properties");
    m_strPlaceKey = QStringLiteral("DlgGuiTrace/WndPlace");
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 300;
    m_nMinHeight = 200;
}

// Saves the tree's state under the key that CreateRoot reads, whatever the dialog's result was;
// without a root there is nothing to save.
CRGuiDlgMgrTrace::~CRGuiDlgMgrTrace()
{
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

void CRGuiDlgMgrTrace::Install()
{
    // Starts from the hooks in force so that the others stay as they were.
    RDoxEdHooks hooks = GetDoxEdHooks();
    hooks.editTraces = [](QWidget* owner, const std::vector<const CRTrace*>& traces) -> std::unique_ptr<CRTraceDSrc> {
        CRGuiDlgMgrTrace mgr;
        for (const CRTrace* trace : traces)
            mgr.AddTrace(*trace);
        if (mgr.DoModal(TemplateId, owner) != 1)
            return nullptr;
        return mgr.TakeDSrc();
    };
    SetDoxEdHooks(std::move(hooks));
}

void CRGuiDlgMgrTrace::AddTrace(const CRTrace& trace)
{
    auto copy = std::make_unique<CRTrace>();
    copy->Copy(trace);
    m_traces.push_back(std::move(copy));
}

std::unique_ptr<CRTraceDSrc> CRGuiDlgMgrTrace::TakeDSrc()
{
    // The list holds a raw pointer to the source; it is cleared because the source now belongs to
    // the caller and may go before the list does.
    if (m_pList)
        m_pList->m_pDSrc = nullptr;
    return std::move(m_pDSrc);
}

void CRGuiDlgMgrTrace::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pList = root->AddNew<CRGuiListInp>();
    m_pList->m_strDescHeading = QStringLiteral("Trace Property  ");
    m_pList->m_strValueHeading = QStringLiteral("Value");
    m_pList->m_dDescShare = 0.5;
    m_pList->m_pDSrc = m_pDSrc.get();
    for (int field = 0; field < CRTraceDSrc::FieldCount; ++field) {
        QString label;
        if (!IsTraceGridField(field) || !CRTraceDSrc::GetFieldLabel(field, label))
            continue;
        std::unique_ptr<CRGui> value = CreateTraceFieldElem(field);
        if (!value)
            continue;
        auto row = std::make_unique<CRGuiLRowInp>(std::move(value));
        row->m_strDesc = label + QStringLiteral(": ");
        m_pList->AddChild(std::move(row));
    }
    // Restored only after the rows exist, so that the saved state meets a complete tree.
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *root, kGuiKey, false);
}

void CRGuiDlgMgrTrace::LoadContents()
{
    AddListDlgButtons(GetDialog());
    std::vector<const CRTrace*> traces;
    for (const auto& trace : m_traces)
        traces.push_back(trace.get());
    if (!traces.empty())
        m_pDSrc->LoadTraces(traces);
    m_pInitFocus = m_pList->GetCount() > 0 ? static_cast<CRGuiLRowInp*>(m_pList->GetChild(0))->GetValue() : nullptr;
    GetRoot()->Relayout();
    m_pList->Reload(0);
}
