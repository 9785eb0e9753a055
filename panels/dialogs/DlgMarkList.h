// What the list dialogs with marked rows share: "Select All", "Select Clear" and "Do
// Selected..." above the grid, a show-hidden check box at the right, "Press F1 for Help" below.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <cstddef>
#include <vector>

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
