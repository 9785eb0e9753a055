// "Trace Properties": the properties of the traces of several measurements as one list, a
// property whose traces differ shown as mixed; the caller applies the edits after OK.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <memory>
#include <vector>

class CRGuiListInp;
class CRTrace;
class CRTraceDSrc;

class CRGuiDlgMgrTrace : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 505 };

    CRGuiDlgMgrTrace();
    ~CRGuiDlgMgrTrace() override;

    // Opens the dialog for the document editor's multiple selections.
    static void Install();

    void AddTrace(const CRTrace& trace);

    void CreateRoot() override;
    void LoadContents() override;

    // The edited values (after OK the caller applies them to each trace).
    const CRTraceDSrc& GetDSrc() const { return *m_pDSrc; }
    // Hands the edited values over; the dialog must be closed.
    std::unique_ptr<CRTraceDSrc> TakeDSrc();
    CRGuiListInp* GetList() const { return m_pList; }

private:
    std::unique_ptr<CRTraceDSrc> m_pDSrc;
    CRGuiListInp* m_pList = nullptr;  // owned by the root
    std::vector<std::unique_ptr<CRTrace>> m_traces;
};
