// The panel set of one control-panel bar: owns the bar's root window and the column of panels,
// creates panels by kind, loads and saves the bar's configuration, shares the bar's height
// among its panels, and is the one entry point between the panels and the rest of the program
// (notifications from the panels, change broadcasts and idle updates towards them).
#pragma once

#include "panels/bar/CPnlKinds.h"
#include "platform/wintypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CSbvMeasEdit;
class CRGuiContCPnl;
class CRGuiCPnl;
class CRGuiMenuItem;
class CRGuiRoot;
class QWidget;

class CRCPnlSet {
public:
    // Command bases of the kind menus: the bar's context menu and the add-a-panel menu.
    enum : int { CmdBarKindBase = 30002, CmdAddKindBase = 100 };
    enum : int { RootCtrlId = 6000 };

    // bar: the window the root is placed in and the panels' notifications reach.
    CRCPnlSet(QWidget* bar, int barIndex);
    ~CRCPnlSet();
    CRCPnlSet(const CRCPnlSet&) = delete;
    CRCPnlSet& operator=(const CRCPnlSet&) = delete;

    int GetBarIndex() const { return m_nBar; }
    void SetBarIndex(int index) { m_nBar = index; }
    // Null until the bar first gets a size.
    CRGuiRoot* GetRoot() const { return m_pRoot.get(); }
    CRGuiContCPnl* GetCont() const { return m_pCont; }
    bool HasLayout() const { return m_pCont != nullptr; }
    // The panel the bar shows of a kind; null when none.
    CRGuiCPnl* GetPanel(int kind) const;
    template <class T>
    T* GetPanelAs(int kind) const
    {
        return dynamic_cast<T*>(GetPanel(kind));
    }
    int GetPanelCount() const;
    // The panel at a position of the column, 0 at the top; null outside.
    CRGuiCPnl* GetPanelAt(int position) const;
    CRGuiCPnl* FindPanelBySerial(std::uint32_t serial) const;
    int GetContHeight() const;

    // Places the root at the rectangle, making it and the panels the first time; null tears the
    // layout down (the configuration is saved first).
    void Layout(const RECT* rect);
    void LoadConfig();
    void SaveConfig();
    // Shares height among the panels from first down; favoured (or -1) gets its designed
    // height first.
    void Relayout(int height, int first, int favoured);
    // Adds a panel of the kind beneath the panel at position (-1: above all); a panel of the kind
    // the bar shows already moves there instead.
    void AddPanel(int position, int kind);
    // The same with a panel already made (its kind is the panel's).
    void AddPanel(int position, std::unique_ptr<CRGuiCPnl> panel);
    void RemovePanel(int position);
    void ToggleMinimize(int position);
    void ShowAddMenu(int position);
    // Appends one entry per kind offered (never the heading): checked when the bar shows it,
    // disabled when that panel sits at position or position + 1.
    void AppendKindItems(std::unique_ptr<CRGuiMenuItem>& head, int position, int baseCommand) const;
    void RemoveFilterPanel();

    // --- notifications and change events ---
    // A notification an element of the bar's panels posted; text carries a record's identity.
    void OnNotify(int code, std::intptr_t arg, const QString& text = {});
    // One change event of the broadcast to the command panes.
    void OnEvent(int event);
    void OnViewMoved(int onlyRect);
    // The drawing window's deferred notice (code, element) for an element of the bar's
    // Quantity List panel; an element that is gone by then is not among the root's.
    void NotifyQtyElement(int code, void* element);
    void OnProjectChanged(const QString& projId);
    void IdleUpdate(int count);
    bool HasSearchPanel() const;
    bool HasWksAsnPanel() const;
    // Forwarded to the bar's Worksheet Assignment panel, when it shows one: its auto-assign
    // flag, and the item's branch opened and scrolled into view.
    void SetWksAsnAuto(bool on);
    void RevealItem(const QString& itemId);
    // The document editor's measurement-edit provider (none: detach) to the bar's Measurement
    // Edit panel, when it shows one; not owned.
    void AttachMeasEdit(CSbvMeasEdit* provider);
    // Appends a pattern-search panel at the bottom when the bar shows none.
    void ShowSearchPanel();
    void CloseDropDown();
    // Reloads every panel, in kind order.
    void ReloadAll(int flags);

    // Set while this bar's own trace panel reported a trace change.
    std::int32_t m_bSkipTraceReload = 0;

private:
    void ReloadKinds(std::initializer_list<int> kinds, int flags);
    void OnButton(std::intptr_t arg);
    void ClearRootFocus();

    int m_nBar;
    QWidget* m_pBar;
    std::unique_ptr<CRGuiRoot> m_pRoot;
    CRGuiContCPnl* m_pCont = nullptr;  // owned by the root
    std::array<CRGuiCPnl*, RCPnlKind::Count> m_panels{};  // owned by the column
};

// The factory: the panel class of a kind with the set as owner; null for a kind outside 0-15
// or one this program does not build.
std::unique_ptr<CRGuiCPnl> CreateCtrlPnl(CRCPnlSet& set, int kind);

// Parses a configuration text: numbers (an optional "-" and digits) separated by ";"; an empty
// number reads as 0; any other character ends the list (a number it ends still counts).
std::vector<int> ParseCPnlConfig(const QString& text);

// The panel sets of the bars that exist, by bar index (0 to 3); null where no bar is.
CRCPnlSet* GetBarCPnlSet(int barIndex);
void RegisterBarCPnlSet(int barIndex, CRCPnlSet* set);
// Removes the Filtering panel of every bar, so the program shows at most one.
void RemoveFilterPanelAllBars();
