// The trace panel: the standard traces in folders or as a flat list, picked for the next
// measurement, and new traces made from texts dropped on them.
#pragma once

#include "panels/bar/GuiCPnl.h"

#include <functional>

class CRGuiListTrace;
class CRTrace;

// The trace dialog a dropped text opens with the new trace: edits the trace and the
// new-measurement choice; false when cancelled. Set at start-up by the standards dialogs.
using RTraceDropDialog = std::function<bool(bool easy, CRTrace& trace, bool& newMeas)>;
void SetTraceDropDialog(RTraceDropDialog dialog);

class CRGuiCPnlTrace : public CRGuiCPnl {
public:
    explicit CRGuiCPnlTrace(CRCPnlSet& set);
    ~CRGuiCPnlTrace() override;

    QString GetTitle() const override;
    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override;

    // A new trace from the text dropped last, as a copy of the trace it was dropped on.
    void NewTraceFromDrop();
    CRGuiListTrace* GetList() const { return m_pList; }

private:
    int m_nHintFont = -1;
    CRGuiListTrace* m_pList;  // owned by the panel
};
