// The rows of the trace panel: every standard trace, in folders or as a flat list, the trace
// picked last marked, and a pick that remembers the trace, starts a measurement with it or
// gives it to the selected measurements.
#pragma once

#include "guikit/GuiList.h"
#include "guikit/GuiLRow.h"

#include <memory>
#include <vector>

class CRTrace;
class CRTreeItem;
class CRTreeNode;

// Notifications the trace rows post to their bar.
namespace RTraceNote {
enum : int { Dropped = 35, Picked = 36 };
}

class CRGuiLRowTrace : public CRGuiLRowTree {
public:
    enum : int { CmdAssign = 100 };

    // owned: the item of a flat-list row, deleted with the row.
    CRGuiLRowTrace(CRTreeNode* node, CRTreeItem* item, int level, std::unique_ptr<CRTreeItem> owned = {});
    ~CRGuiLRowTrace() override;

    COLORREF GetRowColor() const override;
    int GetTreeFlags() const override { return TREE_ITEMS_SORTED; }
    RGuiRowFactory GetRowFactory() const override;
    void PaintLeaf(const RECT& rect) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnKeyDown(int vk) override;
    bool OnDrop(int action, int x, int y) override;

    // None for a folder row.
    CRTrace* GetTrace() const;
    bool IsLastSelected() const;
    // On a folder row toggles it; on a trace row remembers the trace and tells the bar, then
    // starts a measurement (start, when "CtrlPnl/TrNewMeas" is on) or gives the trace to the
    // selected measurements (start or assign).
    void PickTrace(bool start, bool assign);

private:
    std::unique_ptr<CRTreeItem> m_pOwned;
};

class CRGuiListTrace : public CRGuiList {
public:
    CRGuiListTrace();
    ~CRGuiListTrace() override;

    // Bit 0 throws the traces away and reads them again; while traces are loaded the rows stay.
    void LoadTraces(int flags);
    // Opens the folders down to the trace picked last.
    void RestoreLastPath();
    // Every row of the trace picked last comes into view.
    void ScrollToLastSelect();
    bool IsLoaded() const { return !m_traces.empty(); }
    const std::vector<std::unique_ptr<CRTrace>>& Traces() const { return m_traces; }
    // The row of a trace by its description (case counts); null when no row shows it.
    CRGuiLRowTrace* FindTraceRow(const QString& desc) const;
    // The text dropped last and the trace it was dropped on (by description, so that a reload
    // before the bar handles the drop cannot leave it pointing at a deleted row).
    void SetDrop(const QString& traceDesc, const QString& text)
    {
        m_strDropTrace = traceDesc;
        m_strDropText = text;
    }
    const QString& GetDropTrace() const { return m_strDropTrace; }
    const QString& GetDropText() const { return m_strDropText; }

private:
    void Unload();

    std::unique_ptr<CRTreeNode> m_pTree;
    std::vector<std::unique_ptr<CRTrace>> m_traces;
    QString m_strDropTrace;
    QString m_strDropText;
};

// The description of the trace picked last ("TraceLastSelect"), read again only after the
// settings changed.
const QString& GetLastTraceSelect();
// Every standard trace in the order of the descriptions' index.
void LoadStdTraces(std::vector<std::unique_ptr<CRTrace>>& traces);
