// What the issue list and the issue properties windows share: the tool bar with its "Audit
// Mode" check box above the tree, the help text under it, and Enter on the tree.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <functional>
#include <span>

class CRGuiRoot;
class QAction;
class QCheckBox;
class QToolBar;

// A button of the bar (id 0: a separator).
struct RIssueBarButton {
    int id;
    const char* tip;
};

// The window: the bar's buttons with the command pictures (24 pixels with the setting
// "Look/Toolbar24", else 16) and, in place of the check command, the check box (1.75 inch wide,
// Tahoma 11 or 9 pt); each runs its command. Enter on the tree itself (no field editor or
// drop-down open) runs onOK.
class CRGuiDlgIssBar : public CRGuiDlg {
public:
    CRGuiDlgIssBar(CRGuiDlgMgr* manager, int templateId, QWidget* parent, int barId,
                   std::span<const RIssueBarButton> buttons, int checkId, std::function<void(int id)> run,
                   std::function<void()> onOK);

    QAction* Action(int id) const;
    QCheckBox* AuditBox() const { return m_pAudit; }
    // Each button and the box enabled by the test; the box checked or not.
    void UpdateBar(const std::function<bool(int id)>& enabled, bool checked);
    // "Press F1 for Help" below the tree, which takes the height left; the window watches the
    // tree's keys from then on.
    void AddHelpText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* m_pBar;
    QCheckBox* m_pAudit = nullptr;
    int m_nCheckId;
    std::function<void()> m_onOK;
};
