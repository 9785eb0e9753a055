// What the list dialogs with marked rows share: "Select All", "Select Clear" and "Do
// Selected..." above the grid, a show-hidden check box at the right, "Press F1 for Help" below.
#pragma once

#include "guikit/Gui.h"
#include "guikit/GuiDlgMgr.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CRGui;
class CRGuiGRecMgr;
class CRGuiGrid;
class QCheckBox;
class QHBoxLayout;
class QPushButton;

// An entry of the "Do Selected..." menu; an empty text is a separator.
struct RMarkListEntry {
    QString text;
    int id = 0;
    bool enabled = true;
};

// The commands of those controls, which the dialog's manager carries out.
class RMarkListCmds {
public:
    virtual ~RMarkListCmds() = default;
    virtual void SelectAll(bool marked) = 0;
    virtual void ShowHidden(bool shown) = 0;
    virtual std::vector<RMarkListEntry> DoSelectedEntries() = 0;
    virtual void RunSelectedCmd(int command) = 0;
};

// The manager of such a dialog: one grid in the root, its layout kept under a key, the rows
// loaded with the show-hidden option, the buttons following the marks.
class CRGuiDlgMgrMarked : public CRGuiDlgMgr, public RMarkListCmds {
public:
    ~CRGuiDlgMgrMarked() override;

    void OnInitGui() override;
    void LoadContents() override;
    void SelectAll(bool marked) override;
    void ShowHidden(bool shown) override;

    // Loads the rows again.
    void Reload();
    // The grid shows the rows as they are now.
    void Refill();
    CRGuiGrid* GetGrid() const { return m_pGrid; }

    std::int32_t m_bShowHidden = 1;

protected:
    // The placement key, the caption, the key of the grid's layout and the column display the
    // layout starts with.
    CRGuiDlgMgrMarked(const QString& placeKey, const QString& caption, const QString& guiKey, const QString& colDsp);

    // The root with the grid of those records; the caller adds the columns, then restores.
    CRGuiGrid* MakeGrid(const QString& cnfgKey, std::unique_ptr<CRGuiGRecMgr> records);
    void RestoreLayout();
    static std::unique_ptr<CRGui> CheckCell(int field, bool editable);
    static std::unique_ptr<CRGui> TextCell(int field, bool editable, int justify = JUSTIFY_LEFT);

    virtual void LoadRows() = 0;
    virtual void MarkAll(bool marked) = 0;
    virtual int GetSelState() const = 0;
    void UpdateButtons();
    // Asks nothing: removes the rows of those indexes, from the last to the first, through
    // remove (false keeps the row, which then shows why), with the wait cursor; the focus stays
    // on its row.
    void RemoveRows(const std::vector<int>& indexes, const std::function<bool(int index)>& remove);
    // Puts the focus back on a row (not below 0) when it is still a record.
    void RestoreFocusRow(int col, int row);

private:
    QString m_strGuiKey;
    CRGuiGrid* m_pGrid = nullptr;  // owned by the root
};

class CRGuiDlgMarkList : public CRGuiDlg {
public:
    enum : int { IdSelectAll = 1105, IdSelectClear = 1106, IdDoSelected = 1107, IdShowHidden = 1155 };

    CRGuiDlgMarkList(CRGuiDlgMgr* manager, RMarkListCmds& cmds, const QString& hiddenText, bool showHidden,
                     int templateId, QWidget* parent);

    // A button after "Do Selected...".
    QPushButton* AddButton(const QString& text, int id);
    // selState: 0 no row marked, 1 some, 2 all.
    void UpdateButtons(int selState);
    void AddHelpText();
    QCheckBox* ShowHiddenBox() const { return m_pShowHidden; }
    QPushButton* Button(int id) const;

private:
    void OnDoSelected();

    RMarkListCmds& m_cmds;
    QHBoxLayout* m_pBar;
    QCheckBox* m_pShowHidden;
};

// A grid dialog's manager: its placement key, caption, settings and minimum size (in inches),
// and the column display of the grid under the layout key written when the settings have none.
void SetUpGridDlgMgr(CRGuiDlgMgr& mgr, const QString& placeKey, const QString& caption, const QString& guiKey,
                     const QString& colDsp, double minWidth, double minHeight);

// "Press F1 for Help" below the dialog's tree, which takes the height left; false when it is
// there already.
bool AddHelpTextBelow(CRGuiDlg& dlg);

// 0 when none is marked (or there are none), 2 when every one is, else 1.
int MarkSelState(std::size_t marked, std::size_t total);

// The wait cursor while it lives.
class RWaitCursor {
public:
    RWaitCursor();
    ~RWaitCursor();
    RWaitCursor(const RWaitCursor&) = delete;
    RWaitCursor& operator=(const RWaitCursor&) = delete;
};
