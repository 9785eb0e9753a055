// The Named Views panel: the current project's named views sorted by description, added from
// the active drawing window's view, shown in the main or an extra drawing window, deleted.
#pragma once

#include "guikit/GuiLRow.h"
#include "panels/bar/GuiCPnl.h"

#include <memory>
#include <vector>

class CRGuiCPnlView;
class CRGuiList;
class CSbvDoxView;

class CRGuiLRowView : public CRGuiLRow {
public:
    // Entries of the row's context menu; 102 + n shows the view in extra window n.
    enum : int { CmdDelete = 100, CmdShowMain = 101, CmdShowNewExtra = 102 };

    CRGuiLRowView(CRGuiCPnlView& panel, CSbvDoxView& view);

    void Paint(const RECT& clip) override;
    void PaintFocus() override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;
    bool GetToolTipText(int x, int y, QString& text) override;

    CSbvDoxView& GetView() const { return m_view; }
    // Runs an entry of the context menu.
    void RunCommand(int id);

private:
    void ShowMenu(const POINT& at);

    CRGuiCPnlView& m_panel;
    CSbvDoxView& m_view;  // owned by the panel
};

class CRGuiCPnlView : public CRGuiCPnl {
public:
    enum : int { BtnAddView = 126 };
    // The bar's notification that deletes the view of a row.
    enum : int { CodeDeleteView = 43 };

    explicit CRGuiCPnlView(CRCPnlSet& set);
    ~CRGuiCPnlView() override;

    bool Reload(int flags) override;
    void Clear() override;
    void SetSize(int width, int height) override;
    bool OnButton(int id, int row, bool shift) override;
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override;

    CRGuiList* GetList() const;
    CRGuiLRowView* GetRow(int index) const;
    const std::vector<std::unique_ptr<CSbvDoxView>>& GetViews() const { return m_views; }

    // Asks for a description and stores the active drawing window's view under it; false when
    // nothing was added.
    bool AddView();
    // Removes the row's view from the list and the project; false for a row that is not there
    // or a view that could not be deleted.
    bool DeleteView(int row);

private:
    // After the last view whose description is lower or equal (with case); the index.
    int InsertSorted(std::unique_ptr<CSbvDoxView> view);
    void Refresh();

    std::vector<std::unique_ptr<CSbvDoxView>> m_views;
};
