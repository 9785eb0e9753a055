// The Pattern Search panel: the project's search patterns, each with the searches made with it
// on drawing pages, their progress and state; a finished search opens its review from here.
#pragma once

#include "guikit/GuiLRow.h"
#include "panels/bar/GuiCPnl.h"

#include <set>
#include <vector>

class CPSrchPatDef;
class CPSrchSearch;
class CRGuiCPnlPSrch;
class CRGuiList;

class CRGuiLRowPSrch : public CRGuiLRow {
public:
    enum : int { BtnCheck = 19, BtnExpand = 22 };
    // The row commands the panel runs once the click is over.
    enum : int {
        CmdOpen = 200, CmdReview = 201, CmdDelete = 202, CmdDeleteEmpty = 203, CmdSearchCurrent = 204,
        CmdSearchMultiple = 205, CmdEditDesc = 206, CmdEditTrace = 207, CmdSelectTrace = 208, CmdEditPattern = 209
    };
    // Skin images.
    enum : int { ImgCollapsed = 26, ImgExpanded = 27, ImgChecked = 4, ImgUnchecked = 5 };

    // A pattern row.
    CRGuiLRowPSrch(CRGuiCPnlPSrch& panel, CPSrchPatDef& pattern);
    // A search row of the pattern.
    CRGuiLRowPSrch(CRGuiCPnlPSrch& panel, CPSrchPatDef& pattern, CPSrchSearch& search);

    void Paint(const RECT& clip) override;
    void PaintFocus() override {}
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool GetToolTipText(int x, int y, QString& text) override;

    bool IsPattern() const { return m_search == nullptr; }
    CPSrchPatDef& GetPattern() const { return m_pattern; }
    CPSrchSearch* GetSearch() const { return m_search; }
    bool IsExpanded() const { return m_expanded; }
    bool IsChecked() const { return m_checked; }
    void SetExpanded(bool on);
    void SetChecked(bool on);

    // "Waiting to be searched" … "Ready for review"; the error text for a failed search.
    static QString StatusText(const CPSrchSearch& search);
    // The skin image of the search's state.
    static int StatusImage(const CPSrchSearch& search);

private:
    void ShowMenu(const POINT& at);

    CRGuiCPnlPSrch& m_panel;
    CPSrchPatDef& m_pattern;
    CPSrchSearch* m_search = nullptr;
    bool m_expanded = false;
    bool m_checked = false;
    int m_textLeft = 0;
};

class CRGuiCPnlPSrch : public CRGuiCPnl {
public:
    // The title button that searches the checked patterns, and its menu.
    enum : int { BtnSearch = 124, ImgSearch = 48 };
    enum : int { MenuSearchCurrent = 100, MenuSearchMultiple = 101 };

    explicit CRGuiCPnlPSrch(CRCPnlSet& set);
    ~CRGuiCPnlPSrch() override;

    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void Clear() override;
    bool OnButton(int id, int row, bool shift) override;

    // The manager's notices: 0 a pattern or search added, 1 a search about to go, 2 the project's
    // searches loaded, 4 progress, 5 nothing to show, 6 a pattern's searches added, 7 a change.
    void OnSearchEvent(int kind, CPSrchPatDef* pattern, CPSrchSearch* search);

    CRGuiList* GetList() const;
    CRGuiLRowPSrch* GetRow(int index) const;
    // The row of the search, else the pattern's row; -1 for none.
    int FindRow(const CPSrchPatDef* pattern, const CPSrchSearch* search) const;
    // The patterns of the checked rows, in row order.
    std::vector<CPSrchPatDef*> CheckedPatterns() const;
    // Expands or collapses the pattern row at that index.
    void Toggle(int index);
    void ExpandAll(bool expand);

private:
    // The rows again from the manager's lists, the expanded patterns (or all of them) open.
    void Rebuild(bool expandAll);
    void InsertSearchRows(int patternRow);
    void SetRowExpanded(int index, bool expand);
    void RemoveSearchRows(int patternRow);
    void Relayout();
    void OpenSearch(CPSrchSearch& search);
    void DeleteRow(int index);
    void SearchChecked();
    // Searches of the patterns: on the open drawing page, or on drawings the user picks.
    void SearchPatterns(const std::vector<CPSrchPatDef*>& patterns, bool current);
    void RunPatternCommand(int id, int index);

    std::set<const CPSrchPatDef*> m_expanded;
    std::set<const CPSrchPatDef*> m_checked;
};
